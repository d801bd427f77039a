/*
 * Runs a dialog grid of twenty manual readings for the test direction the page has when the window
 * opens. The constructor places labels, two edits per row plus a disabled flow edit, and a ring
 * drop-down on a 900 by 510 template, chains the Tab order, loads the page's texts and then scales
 * everything to the parent view. Focus changes on the cells reach eventFilter. A cell the tester
 * leaves copies the whole grid back to the page, is checked there, and may have its row's flow
 * computed; a failed check shows a message with the focus put back first. m_bSettingFocus keeps
 * the grid's own focus moves from starting checks, and the window closes only through OK once the
 * whole set passes.
 */
#include "testrun/ui/CManualDataEntryWindow.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "calc/CFanCoefficients.h"
#include "common/CNumberText.h"
#include "common/Globals.h"
#include "common/ui/CPagePlacement.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
using Grid = CManualDataEntryUK;

// Control ids of the cells, per row 1..20: building pressure, fan configuration, fan
// pressure, flow.
constexpr int kCellIds[20][4] = {
    {1241, 1261, 1243, 1244}, {1246, 1267, 1248, 1249}, {1051, 1268, 1254, 1255}, {1257, 1269, 1259, 1260},
    {1291, 1284, 1298, 1305}, {1292, 1285, 1299, 1306}, {1293, 1286, 1300, 1307}, {1294, 1287, 1301, 1308},
    {1295, 1288, 1302, 1309}, {1237, 1252, 1239, 1240}, {1242, 1264, 1245, 1247}, {1250, 1270, 1251, 1253},
    {1052, 1271, 1256, 1258}, {1265, 1272, 1273, 1274}, {1296, 1289, 1303, 1310}, {1297, 1290, 1304, 1311},
    {1312, 1313, 1314, 1315}, {1316, 1317, 1318, 1319}, {1320, 1321, 1322, 1323}, {1238, 1275, 1276, 1277},
};

constexpr zv::HelpTopic kHelpTopic = zv::kHelpManualDataEntry;
// After one message, ShowProblem still moves the focus for this long but shows no second message.
constexpr int kQuietPeriodMs = 150;
// The longest text a cell edit accepts.
constexpr int kMaxCellText = 31;
// Font pixel size at scale 1; Layout scales it but never goes below 10 pixels.
constexpr int kBaseFontPixels = 13;

// The template the layout is drawn on; the window scales it to the view.
const QSize kTemplateSize(900, 510);
// Left edges of the two blocks: rows 1 to 10 on the left, rows 11 to 20 on the right.
constexpr int kBlockX[2] = {10, 455};
constexpr int kFirstRowY = 92;
// Row n's top is kFirstRowY + ((n - 1) % 10) * kRowPitch, so row 13 sits at 92 + 2 * 33 = 158 in
// the right block.
constexpr int kRowPitch = 33;
constexpr int kRowHeight = 26;
// x offset in a block and width of: row label, building pressure, ring, fan pressure, flow.
constexpr int kColumnX[5] = {0, 38, 130, 246, 338};
// Paired by index with kColumnX; index 0 is the row label, so grid column c uses index c + 1.
constexpr int kColumnWidth[5] = {34, 86, 110, 86, 92};

// A building pressure cell. When the grid has typed the sign of a depressurisation reading
// for the tester, the caret goes after it in the edit's own focus handling, right after the
// base class has selected the text on a Tab: the first key typed never replaces the sign.
class CPressureCellEdit : public QLineEdit {
public:
    // Arms a one-shot flag that the next focusInEvent consumes.
    void PlaceCaretAfterSign() { m_bPlaceCaret = true; }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base handling runs first, so the selection it makes on a Tab is undone after it.
        QLineEdit::focusInEvent(event);
        if (!m_bPlaceCaret)
            return;
        m_bPlaceCaret = false;
        deselect();
        // With an empty text the position is 0, so the call stays valid when no sign was typed.
        setCursorPosition(std::min<int>(1, text().size()));
    }

private:
    bool m_bPlaceCaret = false;
};

// The unit label is read once, when the headings are built.
QString FlowHeading()
{
    return QStringLiteral("Fan\nFlow(%1)").arg(CNumberText::GetFlowUnitLabel());
}
} // namespace

// m_nDirection is fixed here, so every transfer and check in this window uses the direction the
// page had at opening. Controls are added in template coordinates and Layout scales them
// afterwards, so it must run after the last AddControl.
CManualDataEntryWindow::CManualDataEntryWindow(CManualDataEntryUK &page, Links links, QWidget *parent)
    : CFieldDialog(parent), m_Page(page), m_Links(std::move(links)), m_nDirection(page.CurrentDirection())
{
    using namespace PageUi;
    setWindowTitle(Text(Str::ManualTextDataEntry));
    AddControl(FanCaption, MakeLabel(Text(Str::FanLabel)), QRect(20, 10, 44, 26));
    AddControl(FanLabel, MakeLabel(m_Page.m_strFanLabel), QRect(68, 10, 300, 26));
    AddControl(ModeCaption, MakeLabel(Text(Str::ModeLabel)), QRect(465, 10, 54, 26));
    AddControl(TestModeLabel, MakeLabel(m_Page.m_strTestModeLabel), QRect(523, 10, 300, 26));

    const QStringList headings = {QStringLiteral("Building\nPressure (Pa)"), QStringLiteral("Fan\nConfiguration"),
                                  QStringLiteral("Fan\nPressure (Pa)")};
    for (int block = 0; block < 2; ++block) {
        const int x = kBlockX[block];
        for (int column = 0; column < 3; ++column)
            AddControl(0, MakeLabel(headings[column], Qt::AlignCenter),
                       QRect(x + kColumnX[column + 1], 46, kColumnWidth[column + 1], 40));
        // Unlike the other headings, which get id 0, each block's flow heading gets its own
        // control id.
        AddControl(block == 0 ? FlowHeadingLeft : FlowHeadingRight, MakeLabel(FlowHeading(), Qt::AlignCenter),
                   QRect(x + kColumnX[4], 46, kColumnWidth[4], 40));
    }

    // The ring list of the fan: its position is the ring configuration index.
    QStringList rings;
    // Entry i of the list is ring i, from 0 to the fan's last ring inclusive; a last ring of 3
    // gives four entries.
    for (int ring = 0; ring <= Grid::LastRingOfFan(m_Page.m_chFanCode); ++ring)
        rings << Grid::RingText(ring, m_Page.m_chFanCode);
    QWidget *previous = nullptr;
    // Each widget passed goes after the one before in the Tab order; the first call only records
    // it.
    const auto chain = [&previous](QWidget *next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (int row = Grid::kFirstReading; row <= Grid::kLastReading; ++row) {
        const int x = kBlockX[row > 10 ? 1 : 0];
        const int y = kFirstRowY + ((row - 1) % 10) * kRowPitch;
        AddControl(0, MakeLabel(QStringLiteral("#%1").arg(row), Qt::AlignRight | Qt::AlignVCenter),
                   QRect(x + kColumnX[0], y, kColumnWidth[0], kRowHeight));
        for (int column : {Grid::BuildingPressureColumn, Grid::FanPressureColumn, Grid::FlowColumn}) {
            // Building pressure cells must stay CPressureCellEdit, because OnCellFocusIn casts
            // them to it to place the caret.
            QLineEdit *edit = column == Grid::BuildingPressureColumn ? new CPressureCellEdit : MakeEdit();
            edit->setMaxLength(kMaxCellText);
            AddControl(CellId(row, column), edit, QRect(x + kColumnX[column + 1], y, kColumnWidth[column + 1], kRowHeight));
            if (column == Grid::FlowColumn) {
                // Flow is computed, not typed: it gets no numeric filter, no event filter and no
                // place in the Tab chain.
                edit->setEnabled(false);
                continue;
            }
            AttachNumericFilter(edit, false, false);
            // The event filter is how focus changes on this cell reach OnCellFocusIn and
            // OnCellFocusOut.
            edit->installEventFilter(this);
        }
        QComboBox *box = MakeDropList(rings);
        // The box shows empty until TransferData loads the row's ring.
        box->setCurrentIndex(-1);
        AddControl(CellId(row, Grid::FanConfigColumn), box,
                   QRect(x + kColumnX[2], y, kColumnWidth[2], kRowHeight));
        box->installEventFilter(this);
        // activated is emitted only for the user's own choice, not for the index changes
        // RefreshRow and OnCellFocusIn make.
        connect(box, &QComboBox::activated, this, [this, row] { OnFanConfigChanged(row); });
        // Tab runs across a row, building pressure, ring, fan pressure, then on to the next row;
        // the buttons follow row 20.
        chain(Cell(row, Grid::BuildingPressureColumn));
        chain(box);
        chain(Cell(row, Grid::FanPressureColumn));
    }

    auto *help = AddControl(Help, MakeButton(Text(Str::Help)), QRect(20, 456, 90, 34));
    auto *clear = AddControl(ClearData, MakeButton(Text(Str::ClearDataButton)), QRect(122, 456, 120, 34));
    auto *zeroFlow = AddControl(ZeroFlow, MakeButton(QStringLiteral("Enter/Edit Zero Flow Pressures")),
                                QRect(252, 456, 260, 34));
    auto *environment = AddControl(EnvironmentalConditions,
                                   MakeButton(QStringLiteral("Enter/Edit Environmental Conditions")),
                                   QRect(520, 456, 260, 34));
    auto *ok = AddControl(Ok, MakeButton(Text(Str::Ok)), QRect(790, 456, 90, 34));
    // The default button does nothing, so that Enter moves on instead of closing; a focused
    // button takes Enter itself.
    auto *noAction = AddControl(NoAction, MakeButton(QStringLiteral("No Action")), QRect(0, 0, 1, 1));
    auto *cancel = AddControl(Cancel, MakeButton(Text(Str::Cancel)), QRect(0, 0, 1, 1));
    noAction->setDefault(true);
    noAction->hide();
    cancel->hide();
    for (QPushButton *button : {help, clear, zeroFlow, environment, ok}) {
        // With autoDefault a focused button takes Enter, while the hidden default button takes it
        // elsewhere.
        button->setAutoDefault(true);
        chain(button);
    }
    connect(help, &QPushButton::clicked, this, &CManualDataEntryWindow::OnHelp);
    connect(clear, &QPushButton::clicked, this, &CManualDataEntryWindow::OnClearData);
    connect(zeroFlow, &QPushButton::clicked, this, &CManualDataEntryWindow::OnZeroFlow);
    connect(environment, &QPushButton::clicked, this, &CManualDataEntryWindow::OnEditEnvironmentalConditions);
    connect(ok, &QPushButton::clicked, this, &CManualDataEntryWindow::accept);

    // Loading comes before Layout and the first focus, so the grid opens showing the page's texts.
    TransferData(false);
    Layout();
    Cell(1, Grid::BuildingPressureColumn)->setFocus(Qt::OtherFocusReason);
}

// Gives 0 for a row or column out of range; otherwise, for example, row 3, column 0 gives 1051.
int CManualDataEntryWindow::CellId(int row, int column)
{
    if (row < Grid::kFirstReading || row > Grid::kLastReading || column < 0 || column > Grid::FlowColumn)
        return 0;
    return kCellIds[row - 1][column];
}

QLineEdit *CManualDataEntryWindow::Edit(int row, int column) const
{
    return qobject_cast<QLineEdit *>(Cell(row, column));
}

QComboBox *CManualDataEntryWindow::RingBox(int row) const
{
    return qobject_cast<QComboBox *>(Cell(row, Grid::FanConfigColumn));
}

// A linear search of all eighty cells; row and column are written only when a cell matches.
bool CManualDataEntryWindow::FindCell(const QObject *widget, int *row, int *column) const
{
    if (!widget)
        return false;
    for (int r = Grid::kFirstReading; r <= Grid::kLastReading; ++r)
        for (int c = 0; c <= Grid::FlowColumn; ++c)
            if (Cell(r, c) == widget) {
                *row = r;
                *column = c;
                return true;
            }
    return false;
}

// The factor is the smaller of the two ratios, so a view of 1800 by 1020 gives min(2.0, 2.0) = 2,
// a window of 1800 by 1020 and a 26 pixel font. Without a sized parent the previous factor is
// kept.
void CManualDataEntryWindow::Layout()
{
    // One factor for the window and every control, so the grid fills the view it opens over.
    const QWidget *view = parentWidget();
    if (view && !view->size().isEmpty())
        m_dScale = std::min(double(view->width()) / kTemplateSize.width(), double(view->height()) / kTemplateSize.height());
    setFixedSize(int(kTemplateSize.width() * m_dScale), int(kTemplateSize.height() * m_dScale));
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(10, int(kBaseFontPixels * m_dScale)));
    setFont(font);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setGeometry(CPagePlacement::ScaleRect(control->geometry(), {}, m_dScale));
}

// Saving copies all twenty rows of this direction to the page; loading sets the two labels and
// refreshes each row from the page.
void CManualDataEntryWindow::TransferData(bool save)
{
    const int t = m_nDirection;
    if (save) {
        for (int row = Grid::kFirstReading; row <= Grid::kLastReading; ++row) {
            m_Page.m_strBuildingPressure[t][row] = Edit(row, Grid::BuildingPressureColumn)->text();
            m_Page.m_strFanPressure[t][row] = Edit(row, Grid::FanPressureColumn)->text();
            m_Page.m_strFlow[t][row] = Edit(row, Grid::FlowColumn)->text();
            // The ring shown is the ring of the row.
            m_Page.m_nFanConfig[t][row] = RingBox(row)->currentIndex();
            m_Page.m_strFanConfig[t][row] = RingBox(row)->currentText();
        }
        return;
    }
    static_cast<QLabel *>(Control(FanLabel))->setText(m_Page.m_strFanLabel);
    static_cast<QLabel *>(Control(TestModeLabel))->setText(m_Page.m_strTestModeLabel);
    for (int row = Grid::kFirstReading; row <= Grid::kLastReading; ++row)
        RefreshRow(row);
}

void CManualDataEntryWindow::RefreshRow(int row)
{
    const int t = m_nDirection;
    Edit(row, Grid::BuildingPressureColumn)->setText(m_Page.m_strBuildingPressure[t][row]);
    Edit(row, Grid::FanPressureColumn)->setText(m_Page.m_strFanPressure[t][row]);
    Edit(row, Grid::FlowColumn)->setText(m_Page.m_strFlow[t][row]);
    QComboBox *box = RingBox(row);
    const QSignalBlocker blocker(box);
    const int ring = m_Page.m_nFanConfig[t][row];
    // A stored ring of -1, or one past the end of the list, leaves the box empty.
    box->setCurrentIndex(ring >= 0 && ring < box->count() ? ring : -1);
}

// The focus events that setFocus sends reach eventFilter while the flag is set, so a move the grid
// makes checks nothing.
void CManualDataEntryWindow::SetFocusQuietly(QWidget *widget)
{
    if (!widget)
        return;
    m_bSettingFocus = true;
    widget->setFocus(Qt::OtherFocusReason);
    m_bSettingFocus = false;
}

// Focus events are never consumed: returning false lets the cell still handle them, which
// CPressureCellEdit's caret placement needs.
bool CManualDataEntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return CFieldDialog::eventFilter(watched, event);
    int row = 0;
    int column = 0;
    if (!FindCell(watched, &row, &column))
        return false;
    // A move the grid makes itself checks nothing; neither does another window (a message
    // box, the list of a drop-down) taking the focus away.
    if (m_bSettingFocus)
        return false;
    if (type == QEvent::FocusIn) {
        OnCellFocusIn(row, column);
        return false;
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        OnCellFocusOut(row, column);
    return false;
}

// Acts only on an empty building pressure cell or an empty ring box; any other cell needs nothing
// on entry.
void CManualDataEntryWindow::OnCellFocusIn(int row, int column)
{
    if (column == Grid::BuildingPressureColumn) {
        QLineEdit *edit = Edit(row, column);
        if (!edit->text().isEmpty())
            return;
        // The sign of a depressurisation reading is typed for the tester; the edit puts the
        // caret after it as it takes the focus (this filter runs just before).
        if (m_Page.m_chTestMode == QLatin1Char('D'))
            edit->setText(QStringLiteral("-"));
        // Armed in every test mode; without a sign, the caret goes to position 0.
        static_cast<CPressureCellEdit *>(edit)->PlaceCaretAfterSign();
        return;
    }
    // Row 1 has no row above, so its box stays empty; an empty box above copies index -1 and
    // changes nothing.
    if (column == Grid::FanConfigColumn && RingBox(row)->currentIndex() < 0 && row > Grid::kFirstReading) {
        // An empty box starts with the ring of the row above.
        QComboBox *above = RingBox(row - 1);
        const QSignalBlocker blocker(RingBox(row));
        RingBox(row)->setCurrentIndex(above->currentIndex());
    }
}

void CManualDataEntryWindow::OnCellFocusOut(int row, int column)
{
    // The page is updated first, so the check below sees the text just typed; the return target is
    // cleared for every move.
    TransferData(true);
    m_nReturnFocusControl = 0;
    // The focus widget at this point is taken as where the focus went.
    QWidget *next = QApplication::focusWidget();
    if (!next)
        return;
    int nextRow = 0;
    int nextColumn = 0;
    // Leaving row 4's ring for row 4's fan pressure, or the reverse, skips validation and goes
    // straight to the flow work below.
    const bool toCell = FindCell(next, &nextRow, &nextColumn);
    // Between a row's ring and its fan pressure no check is due: the two go together.
    const bool ringAndPressure =
        toCell && nextRow == row
        && ((column == Grid::FanConfigColumn && nextColumn >= Grid::FanPressureColumn)
            || (column >= Grid::FanPressureColumn && nextColumn == Grid::FanConfigColumn));
    if (!ringAndPressure) {
        // The check waits while Help or Clear Data runs; the cell id is kept so ReturnFocus can
        // put the focus back afterwards.
        if (next == Control(Help) || next == Control(ClearData)) {
            m_nReturnFocusControl = CellId(row, column);
            return;
        }
        Grid::Problem problem;
        const Grid::CellResult result = m_Page.ValidateCell(m_nDirection, row, column, &problem);
        // A skipped cell needs nothing more, and a failed one shows its problem without the sign
        // check or the flow computation.
        if (result == Grid::CellResult::Skipped)
            return;
        if (result == Grid::CellResult::Failed) {
            ShowProblem(problem);
            return;
        }
    }
    Grid::Problem problem;
    switch (column) {
    case Grid::BuildingPressureColumn:
        problem = m_Page.CheckBuildingPressureSign(m_nDirection, row);
        if (problem.Failed())
            ShowProblem(problem);
        break;
    case Grid::FanConfigColumn:
        // A ring alone gives no flow; when fan pressure is present, the flow is recomputed, but no
        // message is shown from here.
        if (!m_Page.m_strFanPressure[m_nDirection][row].isEmpty())
            m_Page.ComputeRowFlow(m_nDirection, row, &problem);
        // RefreshRow shows the page's result in the row, including the computed flow.
        RefreshRow(row);
        break;
    case Grid::FanPressureColumn:
        m_Page.ComputeRowFlow(m_nDirection, row, &problem);
        RefreshRow(row);
        if (problem.Failed())
            ShowProblem(problem);
        break;
    default:
        break;
    }
}

// Runs on the user's ring choice: the grid is saved, the flow recomputed when the row has a fan
// pressure, and the fan's coefficients selected for a chosen ring.
void CManualDataEntryWindow::OnFanConfigChanged(int row)
{
    TransferData(true);
    Grid::Problem problem;
    if (!m_Page.m_strFanPressure[m_nDirection][row].isEmpty())
        m_Page.ComputeRowFlow(m_nDirection, row, &problem);
    RefreshRow(row);
    const int ring = m_Page.m_nFanConfig[m_nDirection][row];
    if (m_Page.m_pFanCalibration && ring >= 0)
        m_Page.m_pFanCalibration->SelectFanCoefficients(m_Page.m_chFanCode, ring);
}

// The zero flow button takes priority over a cell, and a problem with row 0 leaves the focus where
// it is.
void CManualDataEntryWindow::ShowProblem(const CManualDataEntryUK::Problem &problem)
{
    // The focus goes back first, so that it is there again when the message box closes.
    if (problem.focusZeroFlowButton)
        SetFocusQuietly(Control(ZeroFlow));
    else if (problem.row > 0)
        SetFocusQuietly(Cell(problem.row, problem.column));
    if (m_bErrorTimerActive)
        return;
    m_bErrorTimerActive = true;
    QTimer::singleShot(kQuietPeriodMs, this, [this] { m_bErrorTimerActive = false; });
    // The timer is started before the box opens, so a second problem within 150 ms moves the focus
    // but shows no message.
    PageUi::Ask(problem.stringId, zv::kIconCaution, PageUi::kButtonsOkOnly, problem.helpTopic, problem.text);
}

// Lists the sixty input cells row by row in Tab order, leaving out the flow cells.
void CManualDataEntryWindow::FocusNextInput()
{
    QList<QWidget *> order;
    for (int row = Grid::kFirstReading; row <= Grid::kLastReading; ++row)
        for (int column : {Grid::BuildingPressureColumn, Grid::FanConfigColumn, Grid::FanPressureColumn})
            order.append(Cell(row, column));
    PageUi::FocusNextEnabled(order);
}

void CManualDataEntryWindow::ReturnFocus()
{
    // The move is made quietly, so returning the focus does not start a check.
    if (QWidget *cell = Control(m_nReturnFocusControl))
        SetFocusQuietly(cell);
}

void CManualDataEntryWindow::OnHelp()
{
    ShowHelp(kHelpTopic);
    ReturnFocus();
}

// On No, the focus goes back to the remembered cell; on Yes, this direction is cleared and the
// grid reloaded.
void CManualDataEntryWindow::OnClearData()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes) {
        ReturnFocus();
        return;
    }
    m_Page.ClearManualData(m_nDirection);
    TransferData(false);
    // Without a remembered cell, the focus goes to row 1's building pressure.
    if (!Control(m_nReturnFocusControl))
        m_nReturnFocusControl = CellId(1, Grid::BuildingPressureColumn);
    ReturnFocus();
}

void CManualDataEntryWindow::OnZeroFlow()
{
    if (m_Links.editZeroFlow)
        m_Links.editZeroFlow();
    // The zero flow texts are taken whether or not the editing link exists.
    m_Page.TakeZeroFlowTexts();
}

void CManualDataEntryWindow::OnEditEnvironmentalConditions()
{
    m_Page.PrepareEnvironmentEntry();
    // Values are taken only when the link exists and reports success.
    if (m_Links.editEnvironment && m_Links.editEnvironment())
        m_Page.TakeEnvironmentValues();
}

void CManualDataEntryWindow::accept()
{
    TransferData(true);
    Grid::Problem problem;
    // A nonzero result reloads the grid from the page and shows the problem, keeping the window
    // open.
    if (m_Page.ValidateManualData(m_nDirection, &problem) != 0) {
        TransferData(false);
        ShowProblem(problem);
        return;
    }
    // Only a set that passes is imported into the test data before the window closes.
    m_Page.ImportIntoTestData();
    QDialog::accept();
}

void CManualDataEntryWindow::reject()
{
    // Esc, the hidden Cancel and the close box: the grid closes through OK only.
}
