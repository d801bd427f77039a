/*
 * Shows a read-only listing of the deviations from the test standard, which the
 * CDeviationsFromStandard page composes from the pair of counts returned by the completed-tests
 * callback. The page's m_bWindowExists flag is true from this window's construction until its
 * destruction. RefreshListing recomposes the text and shows it; Relabel picks the Previous label
 * from the zonal callback. The include-in-report check box stays hidden, so saving writes back the
 * value that was loaded.
 */
#include "testinfo/ui/CDeviationsWindow.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/ui/CommandIds.h"
#include "resources/StringIds.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpDeviations;
} // namespace

CDeviationsWindow::CDeviationsWindow(CDeviationsFromStandard &page, std::function<std::array<int, 2>()> completedTests,
                                     std::function<bool()> zonal, QWidget *parent)
    : CPageWindow(PageCode::Deviations, QSize(590, 380), parent), m_Page(page),
      m_CompletedTests(std::move(completedTests)), m_Zonal(std::move(zonal))
{
    using namespace PageUi;
    auto *title = Add(Title, MakeLabel(QString(), Qt::AlignCenter), QRect(10, 4, 570, 20));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *listing = Add(Listing, new QPlainTextEdit, QRect(10, 28, 570, 296));
    listing->setReadOnly(true);
    listing->setLineWrapMode(QPlainTextEdit::NoWrap); // the listing breaks its own lines
    Add(IncludeInReport, new QCheckBox(QStringLiteral("Include deviations in test report")), QRect(200, 332, 220, 20))
        ->setVisible(false); // the report follows the file's setting; the page offers no switch
    auto *help = Add(Help, MakeButton(QString()), QRect(100, 334, 80, 26));
    auto *previous = Add(Previous, MakeButton(QString()), QRect(12, 334, 80, 26));
    Add(PreviousLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(2, 360, 110, 16));
    Add(Next, MakeButton(QString()), QRect(498, 334, 80, 26))->setVisible(false);
    Add(NextLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(468, 360, 110, 16))->setVisible(false);
    connect(previous, &QPushButton::clicked, this, [this] { Navigate(NavKind::Previous); });
    SetHelpButton(help, [] { return kHelpTopic; });
    // Set before the first refresh and cleared in the destructor, so the page can tell whether
    // this window exists.
    m_Page.m_bWindowExists = true;
    // Captions and listing are filled here so the window is complete before it is first shown.
    Relabel();
    RefreshListing();
}

CDeviationsWindow::~CDeviationsWindow()
{
    m_Page.m_bWindowExists = false;
}

void CDeviationsWindow::TransferData(bool save)
{
    auto *include = static_cast<QCheckBox *>(Control(IncludeInReport));
    if (save) {
        m_Page.m_bIncludeInReport = include->isChecked();
        return;
    }
    include->setChecked(m_Page.m_bIncludeInReport);
    // Carriage returns are dropped so each "\r\n" of the composed text shows as one line break.
    static_cast<QPlainTextEdit *>(Control(Listing))->setPlainText(QString(m_Page.m_strDeviationText).remove(QLatin1Char('\r')));
}

void CDeviationsWindow::RefreshListing()
{
    // With no callback the listing is composed as if both counts were zero.
    m_Page.ComposeDeviationText(m_CompletedTests ? m_CompletedTests() : std::array<int, 2>{0, 0});
    TransferData(false);
}

void CDeviationsWindow::Relabel()
{
    SetCaption(Title, PageUi::Text(Str::DeviationEquipmentTitle));
    SetCaption(Help, PageUi::Text(Str::Help));
    SetCaption(Previous, PageUi::Text(Str::Previous));
    // An empty zonal callback counts as not zonal, so the label then points to the test results.
    SetCaption(PreviousLabel, PageUi::Text(m_Zonal && m_Zonal() ? Str::ToZoneData : Str::ToTestResults));
}
