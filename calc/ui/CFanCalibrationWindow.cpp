/*
 * A dialog that edits the current fan's calibration, one coefficient C and one exponent n for each
 * of six rows, plus a custom calibration date, all held in the CFanCoefficients store. The
 * constructor builds the grid, then FillCoefficientGrid sets labels and visible rows for the fan,
 * LoadGridTexts copies the stored texts into m_strCoefficientEdit, and TransferToControls puts
 * them into the edits. Every keystroke writes through to the store's text, parsed value and custom
 * flag, and accept copies all edit texts back once more. m_bLoading stops programmatic date
 * changes from being stored, and m_bDateBlank marks a picker that shows no date.
 */
#include "calc/ui/CFanCalibrationWindow.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "common/CNumberText.h"
#include "common/ui/CDateTyping.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CEditFilters.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {

// The picker shows an empty field at its lowest date: no calibration date is stored.
const QDate kBlankDate(1752, 9, 14);
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// Longer numbers are no calibration; the limit also keeps the edits readable.
constexpr int kMaxCoefficientChars = 12;

// Exponent ids run on from NEditRow0. Row 0's coefficient has its own id, and rows 1–5 count from
// CEditRow1, so row 3's coefficient is CEditRow1 + 2.
int EditId(int row, bool exponent)
{
    if (exponent)
        return FanCalibCtl::NEditRow0 + row;
    return row == 0 ? FanCalibCtl::CEditRow0 : FanCalibCtl::CEditRow1 + row - 1;
}

// m_pEdits holds the coefficients at indexes 0–5 and the exponents at 6–11, so row 2's exponent
// sits at index 8.
int EditIndex(int row, bool exponent)
{
    return (exponent ? 6 : 0) + row;
}

QString IdName(int id)
{
    // These object names are what Control finds with findChild, so each id must map to exactly one
    // child.
    return QStringLiteral("c%1").arg(id);
}

} // namespace

CFanCalibrationWindow::CFanCalibrationWindow(CFanCoefficients &store, QWidget *parent)
    : CFieldDialog(parent), m_Store(store)
{
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);

    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(IdName(FanCalibCtl::Title));
    m_pTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_pTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_pTitle->setFont(titleFont);
    grid->addWidget(m_pTitle, 0, 0, 1, 3);

    auto addLabel = [this](int id) {
        auto *label = new QLabel(this);
        label->setObjectName(IdName(id));
        return label;
    };
    QLabel *cHead = addLabel(FanCalibCtl::CoefficientHead);
    QLabel *nHead = addLabel(FanCalibCtl::ExponentHead);
    cHead->setAlignment(Qt::AlignCenter);
    nHead->setAlignment(Qt::AlignCenter);
    grid->addWidget(cHead, 1, 1);
    grid->addWidget(nHead, 1, 2);

    // Row 0 is the fan opening and rows 1–5 are rings. FillCoefficientGrid later hides the rows a
    // fan does not have.
    for (int row = 0; row < 6; ++row) {
        m_pRowLabels[row] = addLabel(row == 0 ? FanCalibCtl::OpenLabel : FanCalibCtl::RowLabel1 + row - 1);
        grid->addWidget(m_pRowLabels[row], 2 + row, 0);
        for (bool exponent : {false, true}) {
            auto *edit = AddControl(EditId(row, exponent), new QLineEdit);
            edit->setObjectName(IdName(EditId(row, exponent)));
            edit->setMaxLength(kMaxCoefficientChars);
            CEditFilters::TakeFirstCell(edit);
            m_pEdits[EditIndex(row, exponent)] = edit;
            grid->addWidget(edit, 2 + row, exponent ? 2 : 1);
            // textEdited is emitted only for user typing, not for setText, so loading the edits
            // never writes back to the store.
            connect(edit, &QLineEdit::textEdited, this, [this, row, exponent] { OnCoefficientEdited(row, exponent); });
        }
    }

    QLabel *note = addLabel(FanCalibCtl::CustomNote);
    note->setAlignment(Qt::AlignCenter);
    grid->addWidget(note, 8, 0, 1, 3);

    grid->addWidget(addLabel(FanCalibCtl::DateLabel), 9, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    m_pDatePicker = new QDateEdit(this);
    m_pDatePicker->setObjectName(IdName(FanCalibCtl::DatePicker));
    m_pDatePicker->setCalendarPopup(true);
    m_pDatePicker->setDisplayFormat(kDateFormat);
    m_pDatePicker->setMinimumDate(kBlankDate);
    // QDateEdit shows the special value text when the date equals the minimum, so kBlankDate
    // appears as an empty field.
    m_pDatePicker->setSpecialValueText(QStringLiteral(" "));
    m_pDatePicker->installEventFilter(this);
    DateTyping::Attach(m_pDatePicker);
    connect(m_pDatePicker, &QDateEdit::dateChanged, this, [this] {
        // InitDatePicker and the focus-in handler set the date with m_bLoading raised, so those
        // changes are not stored as a calibration date.
        if (!m_bLoading)
            OnCalibrationDateChange();
    });
    grid->addWidget(m_pDatePicker, 9, 2);

    auto *buttons = new QHBoxLayout;
    auto addButton = [this, buttons](int id) {
        auto *button = new CDrawPushButton(QString(), this);
        button->setObjectName(IdName(id));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(FanCalibCtl::SetToDefaults), &QPushButton::clicked, this, &CFanCalibrationWindow::OnSetToDefaults);
    SetHelpButton(addButton(FanCalibCtl::Help), [] { return kFanCalibrationHelpTopic; });
    connect(addButton(FanCalibCtl::Ok), &QPushButton::clicked, this, &CFanCalibrationWindow::accept);
    grid->addLayout(buttons, 10, 0, 1, 3);

    // What the dialog shows when it opens.
    FillCoefficientGrid();
    LoadGridTexts();
    TransferToControls();
    InitDatePicker();
    setWindowTitle(CStringTable::Get(Str::FanCalibrationParameters));
    SetItemTextFromString(FanCalibCtl::Help, Str::Help);
    SetItemTextFromString(FanCalibCtl::CoefficientHead, Str::Coefficient);
    SetItemTextFromString(FanCalibCtl::ExponentHead, Str::Exponent);
    SetItemTextFromString(FanCalibCtl::OpenLabel, Str::Open);
    SetItemTextFromString(FanCalibCtl::CustomNote, Str::CustomValuesInRed);
    SetItemTextFromString(FanCalibCtl::SetToDefaults, Str::SetToDefaults);
    SetItemTextFromString(FanCalibCtl::DateLabel, Str::CustomCalibrationDate);
    SetItemTextFromString(FanCalibCtl::Ok, Str::Ok);
}

CFanCalibrationWindow::~CFanCalibrationWindow() = default;

int CFanCalibrationWindow::Fan() const
{
    const int fan = m_Store.m_nFanIndex;
    // An out-of-range fan index falls back to the last fan, keeping every per-fan array access in
    // bounds.
    return (fan >= 0 && fan < kFanCount) ? fan : kFanCount - 1;
}

QWidget *CFanCalibrationWindow::Control(int id) const
{
    return findChild<QWidget *>(IdName(id));
}

QLineEdit *CFanCalibrationWindow::CoefficientEdit(int row, bool exponent) const
{
    if (row < 0 || row >= 6)
        return nullptr;
    return m_pEdits[EditIndex(row, exponent)];
}

void CFanCalibrationWindow::ShowDialogItem(int id, bool show)
{
    if (QWidget *w = Control(id)) {
        // Hidden edits are also disabled, so OnNextCoefficientEdit skips them.
        w->setEnabled(show);
        w->setVisible(show);
    }
}

void CFanCalibrationWindow::SetItemTextFromString(int id, int stringId)
{
    QWidget *w = Control(id);
    if (!w)
        return;
    const QString text = CStringTable::Get(stringId);
    // Only labels and push buttons receive text; any other widget type is left unchanged.
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *button = qobject_cast<QPushButton *>(w))
        button->setText(text);
}

void CFanCalibrationWindow::FillCoefficientGrid()
{
    const int fan = Fan();
    const QString ring = CStringTable::Get(Str::Ring);
    // Fans 0–2 use rings A–E with all six rows shown. Fan 3 uses rings 1–3 and hides rows 4 and 5.
    // Fan 4 uses rings 1–4 and hides row 5. Only the first ring label carries the ring word.
    if (fan >= 0 && fan <= 2) {
        static const int kTitles[3] = {Str::ModelT110V, Str::ModelT230V, Str::ModelV230V};
        m_strRowLabel = {CStringTable::Get(kTitles[fan]), ring + QStringLiteral(" A"), QStringLiteral("B"),
                         QStringLiteral("C"),             QStringLiteral("D"),         QStringLiteral("E")};
    } else {
        m_strRowLabel = {CStringTable::Get(fan == 3 ? Str::SorvaneA : Str::SorvaneB),
                         ring + QStringLiteral(" 1"),
                         QStringLiteral("2"),
                         QStringLiteral("3"),
                         fan == 3 ? QString() : QStringLiteral("4"),
                         QString()};
    }
    const bool blower = fan >= 0 && fan <= 2;
    const bool row4 = blower || fan == 4;
    ShowDialogItem(EditId(4, false), row4);
    ShowDialogItem(EditId(4, true), row4);
    ShowDialogItem(EditId(5, false), blower);
    ShowDialogItem(EditId(5, true), blower);

    m_pTitle->setText(m_strRowLabel[0]);
    for (int row = 1; row < 6; ++row)
        m_pRowLabels[row]->setText(m_strRowLabel[row]);
}

void CFanCalibrationWindow::LoadGridTexts()
{
    const int fan = Fan();
    for (int row = 0; row < 6; ++row) {
        m_strCoefficientEdit[EditIndex(row, false)] = m_Store.m_strCText[fan][row];
        m_strCoefficientEdit[EditIndex(row, true)] = m_Store.m_strNText[fan][row];
    }
}

void CFanCalibrationWindow::StoreGridTexts()
{
    const int fan = Fan();
    for (int row = 0; row < 6; ++row) {
        m_Store.m_strCText[fan][row] = m_strCoefficientEdit[EditIndex(row, false)];
        m_Store.m_strNText[fan][row] = m_strCoefficientEdit[EditIndex(row, true)];
    }
}

void CFanCalibrationWindow::TransferToControls()
{
    m_bLoading = true;
    // Blocking signals keeps the edits' change signals quiet while all twelve texts are loaded.
    for (int i = 0; i < 12; ++i) {
        const QSignalBlocker block(m_pEdits[i]);
        m_pEdits[i]->setText(m_strCoefficientEdit[i]);
    }
    for (int row = 0; row < 6; ++row) {
        UpdateEditColour(row, false);
        UpdateEditColour(row, true);
    }
    m_bLoading = false;
}

void CFanCalibrationWindow::UpdateEditColour(int row, bool exponent)
{
    const int fan = Fan();
    const bool custom = exponent ? m_Store.m_bCustomN[fan][row] : m_Store.m_bCustomC[fan][row];
    QLineEdit *edit = m_pEdits[EditIndex(row, exponent)];
    QPalette palette = edit->palette();
    // Red marks a value flagged custom in the store; all others are black.
    palette.setColor(QPalette::Text, custom ? QColor(255, 0, 0) : QColor(0, 0, 0));
    edit->setPalette(palette);
    edit->update();
}

void CFanCalibrationWindow::OnCoefficientEdited(int row, bool exponent)
{
    if (row < 0 || row >= 6)
        return;
    QLineEdit *edit = m_pEdits[EditIndex(row, exponent)];

    // Only digits and one point: a removed comma is explained, anything else just goes.
    bool commaRemoved = false;
    // Filters until the text stops changing, for at most four passes. The caret is clamped to the
    // new length, and the warning is shown once, after all passes.
    for (int pass = 0; pass < 4; ++pass) {
        const CNumberText::FilterResult filtered = CNumberText::FilterNumericText(edit->text(), true, false);
        if (!filtered.changed)
            break;
        commaRemoved = commaRemoved || filtered.commaRemoved;
        const QSignalBlocker block(edit);
        edit->setText(filtered.text);
        edit->setCursorPosition(std::min<int>(filtered.caret, filtered.text.size()));
    }
    if (commaRemoved)
        zv::CMessageService::Show(CStringTable::Get(Str::WarnCommaInNumericField), zv::kIconCaution, zv::kButtonSetOk,
                                  zv::kNoHelpTopic, Str::WarnCommaInNumericField);

    const QString text = edit->text();
    m_strCoefficientEdit[EditIndex(row, exponent)] = text;
    const int fan = Fan();
    if (exponent) {
        m_Store.m_strNText[fan][row] = text;
        // Parsing on every keystroke keeps the custom flag, and with it the colour, in step with
        // the typed text.
        m_Store.m_dN[fan][row] = CNumberText::ParseDouble(text);
        m_Store.m_bCustomN[fan][row] = m_Store.IsCustomExponent(fan, row);
    } else {
        m_Store.m_strCText[fan][row] = text;
        m_Store.m_dC[fan][row] = CNumberText::ParseDouble(text);
        m_Store.m_bCustomC[fan][row] = m_Store.IsCustomCoefficient(fan, row);
    }
    UpdateEditColour(row, exponent);

    // Once no custom value remains, the stored date is cleared and the picker goes blank.
    if (!m_Store.HasCustomFanCalibration()) {
        m_Store.m_strCalibrationDate.clear();
        m_Store.m_strCalibrationDateLocal.clear();
        InitDatePicker();
    }
}

void CFanCalibrationWindow::OnSetToDefaults()
{
    // The date must be blanked before TransferToControls reloads the edits from the reset texts.
    m_Store.ResetFanCalibration(Fan());
    LoadGridTexts();
    m_Store.m_strCalibrationDate.clear();
    m_Store.m_strCalibrationDateLocal.clear();
    InitDatePicker();
    TransferToControls();
}

void CFanCalibrationWindow::InitDatePicker()
{
    m_bLoading = true;
    const QDate stored = CNumberText::DateFromStoredText(m_Store.m_strCalibrationDate);
    // A stored date that is missing, unreadable or at or before kBlankDate shows as blank.
    m_bDateBlank = !stored.isValid() || stored <= kBlankDate;
    m_pDatePicker->setDate(m_bDateBlank ? kBlankDate : stored);
    m_bLoading = false;
}

void CFanCalibrationWindow::OnCalibrationDateChange()
{
    // A blank picker stores nothing, so its placeholder date never reaches the store.
    if (m_bDateBlank)
        return;
    m_Store.m_strCalibrationDate = CNumberText::DateToStoredText(m_pDatePicker->date());
    m_Store.m_strCalibrationDateLocal = CNumberText::DateTextToDisplay(m_Store.m_strCalibrationDate);
}

void CFanCalibrationWindow::OnCalibrationDateKillFocus()
{
    // The focus-in handler fills in today's date with m_bLoading raised, so dateChanged did not
    // store it. Leaving the field stores that shown date if none is stored yet.
    if (m_Store.m_strCalibrationDate.isEmpty() && !m_bDateBlank)
        OnCalibrationDateChange();
}

bool CFanCalibrationWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pDatePicker) {
        if (event->type() == QEvent::FocusIn && m_bDateBlank) {
            // The empty field holds today's date as soon as the operator enters it.
            m_bLoading = true;
            m_bDateBlank = false;
            m_pDatePicker->setDate(QDate::currentDate());
            m_bLoading = false;
        } else if (event->type() == QEvent::FocusOut
                   && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            OnCalibrationDateKillFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFanCalibrationWindow::OnNextCoefficientEdit()
{
    QWidget *start = focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget *w = start->nextInFocusChain();
    // The guard of 200 steps ends the walk if the focus chain never returns to its start.
    for (int guard = 0; w && w != start && guard < 200; ++guard, w = w->nextInFocusChain()) {
        for (QLineEdit *edit : m_pEdits)
            if (w == edit && edit->isEnabled() && edit->isVisibleTo(this)) {
                edit->setFocus(Qt::TabFocusReason);
                edit->selectAll();
                return;
            }
    }
}

void CFanCalibrationWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc never closes the dialog.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks a focused button; otherwise it moves on to the next input instead of
        // triggering the default button.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            FocusNextInput();
        event->accept();
        return;
    default:
        CFieldDialog::keyPressEvent(event);
    }
}

void CFanCalibrationWindow::accept()
{
    // Re-reads all twelve edits, then StoreGridTexts writes the texts for the current fan. The
    // numeric values were already stored as each edit was typed.
    for (int i = 0; i < 12; ++i)
        m_strCoefficientEdit[i] = m_pEdits[i]->text();
    StoreGridTexts();
    QDialog::accept();
}
