/*
 * Shows the custom target pressure texts of a CCustomPressures page in a fixed-size dialog, one
 * numeric edit per entry laid out in columns of ten, and writes them back when OK is pressed.
 * Clear empties the page's pressures and refills the edits. Both accept and the destructor make
 * the page parse its texts into numbers, so the numbers match the texts however the dialog closes.
 */
#include "testinfo/ui/CCustomPressuresWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/Globals.h"
#include "common/ui/CFieldText.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CCustomPressures.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpCustomPressures;
} // namespace

// Maps an entry index to its control id in two runs per column: entry 5 gives 1154, entry 12 gives
// 1160. An index outside 0 to kMaxTargetPressures - 1 gives 0.
int CCustomPressuresWindow::EditId(int entry)
{
    if (entry == 0)
        return 1051;
    if (entry >= 1 && entry <= 9)
        return 1150 + entry - 1;
    if (entry == 10)
        return 1052;
    if (entry >= 11 && entry < kMaxTargetPressures)
        return 1159 + entry - 11;
    return 0;
}

CCustomPressuresWindow::CCustomPressuresWindow(CCustomPressures &page, QWidget *parent)
    : CFieldDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_Page(page)
{
    using namespace PageUi;
    setWindowTitle(QStringLiteral("Test Pressures"));
    setFixedSize(300, 388);
    AddControl(Group, new QGroupBox(QStringLiteral("Custom Pressures (Pa)")), QRect(10, 8, 280, 320));
    // Entries fill the first column top to bottom, then the next: entry 13 is column 1, row 3, so
    // its label sits at x 160, y 118 and its edit at x 206.
    for (int entry = 0; entry < kMaxTargetPressures; ++entry) {
        const int column = entry / 10, row = entry % 10;
        const int x = 24 + column * 136, y = 34 + row * 28;
        AddControl(0, MakeLabel(QStringLiteral("# %1:").arg(entry + 1), Qt::AlignRight | Qt::AlignVCenter),
            QRect(x, y, 40, 24));
        auto *edit = MakeEdit(6);
        AddControl(EditId(entry), edit, QRect(x + 46, y, 70, 24));
        AttachNumericFilter(edit, true, true);
        // Each edit is chained after the one before, so Tab walks the entries in number order
        // across the columns.
        if (entry > 0)
            setTabOrder(Edit(entry - 1), edit);
    }
    auto *help = AddControl(Help, MakeButton(QStringLiteral("Help")), QRect(10, 344, 80, 30));
    auto *clear = AddControl(Clear, MakeButton(QStringLiteral("Clear")), QRect(110, 344, 80, 30));
    auto *ok = AddControl(Ok, MakeButton(QStringLiteral("OK")), QRect(210, 344, 80, 30));
    // Every button is auto-default but none is the default, so Enter presses only a button that
    // has focus rather than always OK.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true), button->setDefault(false);
    connect(ok, &QPushButton::clicked, this, &CCustomPressuresWindow::accept);
    connect(clear, &QPushButton::clicked, this, &CCustomPressuresWindow::OnClear);
    SetHelpButton(help, [] { return kHelpTopic; });
    // The edits are filled from the page before the first entry takes focus.
    TransferData(false);
    TellCutTextsWhenShown();
    Edit(0)->setFocus(Qt::OtherFocusReason);
}

CCustomPressuresWindow::~CCustomPressuresWindow()
{
    // The numbers follow the texts however the dialog ends.
    m_Page.ParsePressures();
}

QLineEdit *CCustomPressuresWindow::Edit(int entry) const
{
    return static_cast<QLineEdit *>(Control(EditId(entry)));
}

void CCustomPressuresWindow::TransferData(bool save)
{
    for (int entry = 0; entry < kMaxTargetPressures; ++entry) {
        if (save)
            m_Page.m_strPressure[entry] = FieldText::Taken(Edit(entry));
        else
            FieldText::Show(Edit(entry), m_Page.m_strPressure[entry]);
    }
}

void CCustomPressuresWindow::OnClear()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    m_Page.ClearPressures();
    TransferData(false);
}

void CCustomPressuresWindow::accept()
{
    // The texts are saved before parsing, so the parsed numbers come from what the user typed.
    TransferData(true);
    m_Page.ParsePressures();
    QDialog::accept();
}

void CCustomPressuresWindow::FocusNextInput()
{
    // The entries in number order are the only inputs among which the next focus is chosen.
    QList<QWidget *> order;
    for (int entry = 0; entry < kMaxTargetPressures; ++entry)
        order.append(Edit(entry));
    PageUi::FocusNextEnabled(order);
}

