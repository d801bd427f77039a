/*
 * Provides a modal dialog that edits one direction's manual zero-flow record, which is held by a
 * CBaselineDataEntry page. The record has two sources: individual pre-test and post-test readings
 * typed into two lists, whose statistics are recomputed as the text changes, or the six statistics
 * typed directly. TransferData(false) fills the controls with m_bLoading set, so the signals that
 * filling fires are ignored; ControlsToRecord reads the controls back. Clear Data and a source
 * switch change the page's record at once. Cancel therefore restores the m_OnOpen snapshot, while
 * OK validates typed statistics before storing what the controls hold.
 */
#include "testinfo/ui/CBaselineDataEntryWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include "common/Globals.h"
#include "common/ui/CEditFilters.h"
#include "common/ui/CFieldText.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpBaselineData;
// These are the six statistics edits in tab and focus order. TransferData and ControlsToRecord
// pair them by index with the record's fields, so this order must match those arrays.
constexpr int kStatIds[] = {CBaselineDataEntryWindow::PreAverage,  CBaselineDataEntryWindow::PrePlus,
                            CBaselineDataEntryWindow::PreMinus,    CBaselineDataEntryWindow::PostAverage,
                            CBaselineDataEntryWindow::PostPlus,    CBaselineDataEntryWindow::PostMinus};

// The record keeps Windows line breaks; the edit works with plain line feeds.
QString ToEdit(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Each line feed becomes CR LF, so "1\n2" is stored as "1\r\n2".
QString FromEdit(const QString &text) { return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

// Trailing spaces and line feeds are dropped, so a list typed as "1.5\n" is stored as "1.5".
QString TrimTrailing(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Only the six statistics texts are checked; readings without any statistics give false.
bool AnyStatistic(const ManualZeroFlowRecord &r)
{
    return !(r.PretestZeroFlowAverage.isEmpty() && r.PretestZeroFlowPlus.isEmpty() && r.PretestZeroFlowMinus.isEmpty()
             && r.PosttestZeroFlowAverage.isEmpty() && r.PosttestZeroFlowPlus.isEmpty()
             && r.PosttestZeroFlowMinus.isEmpty());
}
} // namespace

CBaselineDataEntryWindow::CBaselineDataEntryWindow(CBaselineDataEntry &page, const ITestRunLink *testRun,
                                                   int direction, QWidget *parent)
    : CFieldDialog(parent), m_Page(page), m_nDirection(direction == 1 ? 1 : 0)
{
    using namespace PageUi;
    setWindowTitle(QStringLiteral("Zero Flow Pressure Data Entry"));
    setFixedSize(480, 420);
    AddControl(SourceGroup, new QGroupBox(QStringLiteral("Zero Flow Pressure Data Source")), QRect(10, 8, 460, 56));
    auto *byReadings = AddControl(SourceReadings, new QRadioButton(QStringLiteral("Individual Readings")), QRect(30, 32, 190, 22));
    auto *byGauge = AddControl(SourceGauge, new QRadioButton(QStringLiteral("KM410 (PR/EN) Mode")), QRect(250, 32, 200, 22));
    auto *sources = new QButtonGroup(this);
    // The button ids equal the ZeroFlowDataSource values, so idClicked hands the source straight
    // to OnDataSourceChange.
    sources->addButton(byReadings, 0);
    sources->addButton(byGauge, 1);
    connect(sources, &QButtonGroup::idClicked, this, &CBaselineDataEntryWindow::OnDataSourceChange);

    for (int column = 0; column < 2; ++column) {
        const bool pre = column == 0;
        // The post-test column starts at x 246.
        const int x = 10 + column * 236;
        AddControl(pre ? PreTitle : PostTitle,
            MakeLabel(pre ? QStringLiteral("Pre-Test Zero Flow Pressure Data")
                          : QStringLiteral("Post-Test Zero Flow Pressure Data"),
                      Qt::AlignCenter),
            QRect(x, 72, 224, 22));
        auto *list = AddControl(pre ? PreReadings : PostReadings, CEditFilters::MakeNumberListEdit(),
                                QRect(x + 52, 98, 120, 160));
        connect(list, &QPlainTextEdit::textChanged, this, [this, pre] { OnReadingsChanged(pre); });
        const char *labels[] = {"p(avg)", "p0+", "p0-"};
        const int ids[] = {pre ? PreAverage : PostAverage, pre ? PrePlus : PostPlus, pre ? PreMinus : PostMinus};
        for (int row = 0; row < 3; ++row) {
            const int y = 268 + row * 30;
            // Only the first label of each column gets an id; the other labels are added with 0.
            AddControl(row == 0 ? (pre ? 2050 : 2051) : 0, MakeLabel(QString::fromUtf8(labels[row]), Qt::AlignRight | Qt::AlignVCenter),
                QRect(x, y, 46, 24));
            auto *edit = MakeEdit();
            AddControl(ids[row], edit, QRect(x + 52, y, 120, 24));
            AttachNumericFilter(edit, false, false);
        }
    }
    // Chaining the six edits makes Tab go from the pre-test p0- edit to the post-test p(avg) edit,
    // instead of passing through the post-test readings list.
    for (size_t i = 1; i < std::size(kStatIds); ++i)
        setTabOrder(StatEdit(kStatIds[i - 1]), StatEdit(kStatIds[i]));

    auto *help = AddControl(Help, MakeButton(Text(Str::Help)), QRect(10, 376, 80, 30));
    auto *clear = AddControl(ClearData, MakeButton(QStringLiteral("Clear Data")), QRect(100, 376, 96, 30));
    auto *cancel = AddControl(Cancel, MakeButton(Text(Str::Cancel)), QRect(300, 376, 80, 30));
    auto *ok = AddControl(Ok, MakeButton(Text(Str::Ok)), QRect(390, 376, 80, 30));
    // No button is the default, so Enter presses a button only when that button has focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true), button->setDefault(false);
    connect(ok, &QPushButton::clicked, this, &CBaselineDataEntryWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &CBaselineDataEntryWindow::reject);
    connect(clear, &QPushButton::clicked, this, &CBaselineDataEntryWindow::OnClearData);
    SetHelpButton(help, [] { return kHelpTopic; });

    // The second direction of a manual test starts with the first one's choice.
    ManualZeroFlowRecord &record = m_Page.m_Record[m_nDirection];
    const int other = 1 - m_nDirection;
    // This carry-over happens only when the other direction has completed tests, this direction
    // has none, and no pre-test average is stored yet.
    if (testRun && testRun->CompletedTests(other) > 0 && testRun->CompletedTests(m_nDirection) == 0
        && record.PretestZeroFlowAverage.isEmpty()) {
        record.ZeroFlowDataSource = m_Page.m_Record[other].ZeroFlowDataSource;
        m_Page.ClearBaselineData(m_nDirection);
    }
    // The snapshot is taken after the carry-over and the recomputation in ShowRecord, so Cancel
    // returns to the state the dialog first showed.
    ShowRecord();
    m_OnOpen = record;
}

QLineEdit *CBaselineDataEntryWindow::StatEdit(int id) const
{
    return qobject_cast<QLineEdit *>(Control(id));
}

QPlainTextEdit *CBaselineDataEntryWindow::Readings(bool pretest) const
{
    return static_cast<QPlainTextEdit *>(Control(pretest ? PreReadings : PostReadings));
}

void CBaselineDataEntryWindow::ShowRecord()
{
    ManualZeroFlowRecord &record = m_Page.m_Record[m_nDirection];
    // With individual readings, the page recomputes the statistics from each non-empty stored list
    // so that the shown figures match the lists; an empty list leaves its stored statistics.
    if (record.ZeroFlowDataSource == 0) {
        for (bool pre : {true, false})
            if (!(pre ? record.PretestZeroFlowReadings : record.PosttestZeroFlowReadings).isEmpty())
                m_Page.ComputeBaselineStats(m_nDirection, pre);
    }
    TransferData(false);
}

void CBaselineDataEntryWindow::TransferData(bool save)
{
    ManualZeroFlowRecord &record = m_Page.m_Record[m_nDirection];
    if (save) {
        // Saving replaces the whole record with what the controls hold.
        record = ControlsToRecord();
        return;
    }
    // setChecked and setPlainText fire signals; the flag keeps OnDataSourceChange and
    // OnReadingsChanged from acting on them.
    m_bLoading = true;
    static_cast<QRadioButton *>(Control(record.ZeroFlowDataSource == 1 ? SourceGauge : SourceReadings))->setChecked(true);
    const QString *stats[] = {&record.PretestZeroFlowAverage,  &record.PretestZeroFlowPlus,  &record.PretestZeroFlowMinus,
                              &record.PosttestZeroFlowAverage, &record.PosttestZeroFlowPlus, &record.PosttestZeroFlowMinus};
    for (size_t i = 0; i < std::size(kStatIds); ++i)
        FieldText::Show(StatEdit(kStatIds[i]), *stats[i]);
    const bool readings = record.ZeroFlowDataSource == 0;
    // With typed statistics the lists are shown empty, whatever readings the record holds.
    Readings(true)->setPlainText(readings ? ToEdit(record.PretestZeroFlowReadings) : QString());
    Readings(false)->setPlainText(readings ? ToEdit(record.PosttestZeroFlowReadings) : QString());
    m_bLoading = false;
    UpdateEnabling();
}

ManualZeroFlowRecord CBaselineDataEntryWindow::ControlsToRecord() const
{
    ManualZeroFlowRecord r;
    r.ZeroFlowDataSource = static_cast<QRadioButton *>(Control(SourceGauge))->isChecked() ? 1 : 0;
    QString *stats[] = {&r.PretestZeroFlowAverage,  &r.PretestZeroFlowPlus,  &r.PretestZeroFlowMinus,
                        &r.PosttestZeroFlowAverage, &r.PosttestZeroFlowPlus, &r.PosttestZeroFlowMinus};
    for (size_t i = 0; i < std::size(kStatIds); ++i)
        *stats[i] = FieldText::Taken(StatEdit(kStatIds[i]));
    // With source 1 the returned record's readings stay empty.
    if (r.ZeroFlowDataSource == 0) {
        r.PretestZeroFlowReadings = FromEdit(TrimTrailing(Readings(true)->toPlainText()));
        r.PosttestZeroFlowReadings = FromEdit(TrimTrailing(Readings(false)->toPlainText()));
    }
    return r;
}

void CBaselineDataEntryWindow::UpdateEnabling()
{
    // The statistics edits are enabled only for the second source, and the lists only for the
    // first.
    const bool typed = static_cast<QRadioButton *>(Control(SourceGauge))->isChecked();
    Readings(true)->setEnabled(!typed);
    Readings(false)->setEnabled(!typed);
    for (int id : kStatIds)
        StatEdit(id)->setEnabled(typed);
}

void CBaselineDataEntryWindow::OnReadingsChanged(bool pretest)
{
    if (m_bLoading)
        return;
    QPlainTextEdit *list = Readings(pretest);
    const QString text = list->toPlainText();
    // A list never ends in an empty line.
    if (text.size() > 3 && text.endsWith(QStringLiteral("\n\n"))) {
        m_bLoading = true;
        list->setPlainText(text.left(text.size() - 1));
        list->moveCursor(QTextCursor::End);
        m_bLoading = false;
        return;
    }
    // The text is parsed as it stands, and the three results go straight into that column's edits.
    const ZeroFlowStats stats = CBaselineDataEntry::ComputeStats(text);
    StatEdit(pretest ? PreAverage : PostAverage)->setText(stats.average);
    StatEdit(pretest ? PrePlus : PostPlus)->setText(stats.plus);
    StatEdit(pretest ? PreMinus : PostMinus)->setText(stats.minus);
}

void CBaselineDataEntryWindow::OnDataSourceChange(int source)
{
    if (m_bLoading)
        return;
    ManualZeroFlowRecord &record = m_Page.m_Record[m_nDirection];
    const int current = record.ZeroFlowDataSource;
    // Clicking the button that is already checked changes nothing.
    if (source == current)
        return;
    // The warning is asked only when some statistic holds text. On any answer but Yes, the old
    // button is checked again with the flag set, so this method is not re-entered.
    if (AnyStatistic(ControlsToRecord())) {
        const int answer = PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic,
                                       QStringLiteral("WARNING! All data entries will be cleared!\nDo you wish to proceed with\n"
                                                      "this change of Zero Flow Pressure Data Source?"));
        if (answer != zv::kIdYes) {
            m_bLoading = true;
            static_cast<QRadioButton *>(Control(current == 1 ? SourceGauge : SourceReadings))->setChecked(true);
            m_bLoading = false;
            return;
        }
    }
    // The switch empties the statistics (and, towards individual readings, the readings).
    const QString preReadings = record.PretestZeroFlowReadings, postReadings = record.PosttestZeroFlowReadings;
    m_Page.ClearBaselineData(m_nDirection);
    record.ZeroFlowDataSource = source;
    if (source == 1) {
        record.PretestZeroFlowReadings = preReadings;
        record.PosttestZeroFlowReadings = postReadings;
    }
    TransferData(false);
    // Focus goes to the first input that the new source enables.
    if (source == 1)
        StatEdit(PreAverage)->setFocus(Qt::OtherFocusReason);
    else
        Readings(true)->setFocus(Qt::OtherFocusReason);
}

void CBaselineDataEntryWindow::OnClearData()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    m_Page.ClearBaselineData(m_nDirection);
    TransferData(false);
}

void CBaselineDataEntryWindow::accept()
{
    // Only typed statistics are validated. If ValidateTypedStats reports a problem, it is shown
    // and the dialog stays open with the page's record unchanged.
    const ManualZeroFlowRecord typed = ControlsToRecord();
    if (typed.ZeroFlowDataSource == 1) {
        const QString problem = CBaselineDataEntry::ValidateTypedStats(typed);
        if (!problem.isEmpty()) {
            PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsOkOnly, zv::kNoHelpTopic, problem);
            return;
        }
    }
    m_Page.m_Record[m_nDirection] = typed;
    QDialog::accept();
}

void CBaselineDataEntryWindow::reject()
{
    // Restoring the snapshot also undoes what Clear Data or a source switch already wrote to the
    // page's record.
    m_Page.m_Record[m_nDirection] = m_OnOpen;
    QDialog::reject();
}

// The candidates are the six statistics edits in kStatIds order, and PageUi::FocusNextEnabled
// chooses among them.
void CBaselineDataEntryWindow::FocusNextInput()
{
    QList<QWidget *> order;
    for (int id : kStatIds)
        order.append(StatEdit(id));
    PageUi::FocusNextEnabled(order);
}
