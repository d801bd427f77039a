// The manual data entry grid as a tester types into it: the sign typed for a
// depressurisation reading, the messages of bad cells (the cell keeps the focus and its
// text), OK with its checks, Esc and Clear Data; a manual test typed and saved through the
// view; and pictures of the grid at the two usual screen sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CTestRunHost.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CBaselineDataEntryWindow.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/WaitFor.h"

namespace {
using Grid = CManualDataEntryUK;
using Win = CManualDataEntryWindow;

// The press goes to the focused widget. The release goes to whatever holds the focus afterwards,
// since a Tab press has already moved it.
void PressKey(int key, const QString &text = {})
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

// Keys as a tester types them into the focused control; "\t" is Tab.
void Type(const QString &keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('\t')) {
            PressKey(Qt::Key_Tab);
            continue;
        }
        const ushort u = c.unicode();
        // Qt key codes for letters are the upper-case codes, so a–z are mapped onto Qt::Key_A....
        // Digits, '-', ',', '.' and capitals already equal their key codes.
        const int key = (u >= 'a' && u <= 'z') ? Qt::Key_A + (u - 'a') : u;
        PressKey(key, QString(c));
    }
}

void Click(QWidget *widget)
{
    ClickMiddle(widget);
}

// Types a whole row as a tester does: the building pressure, Tab, the ring picked with the
// arrow keys, Tab, the fan pressure, Tab.
void TypeRow(Win &grid, int row, const QString &building, int ring, const QString &fan)
{
    // The cell is focused and fully selected so the typed text replaces what it held, such as the
    // "-" a depressurisation cell starts with.
    QLineEdit *edit = grid.Edit(row, Grid::BuildingPressureColumn);
    edit->setFocus(Qt::MouseFocusReason);
    WaitFor([edit] { return QApplication::focusWidget() == edit; });
    edit->selectAll();
    Type(building + QLatin1Char('\t'));
    QComboBox *box = grid.RingBox(row);
    // Tab from the pressure cell must land on the row's ring box, otherwise the arrow keys below
    // would go elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), box);
    while (box->currentIndex() < ring)
        PressKey(Qt::Key_Down);
    while (box->currentIndex() > ring)
        PressKey(Qt::Key_Up);
    Type(QStringLiteral("\t") + fan + QStringLiteral("\t"));
}

// Message boxes are answered OK unless a test queues other answers. zeroFlowOpened counts calls of
// the grid's zero-flow link.
struct GridWindow : ::testing::Test {
    CScriptedMessages messages;
    CTestSession s;
    QWidget view;
    std::unique_ptr<Win> window;
    int zeroFlowOpened = 0;

    GridWindow() { messages.AnswerAllWith(zv::kIdOk); }

    // The direction, fan and mode are set before PrepareForOpening so the grid opens with them.
    // Calling Open again replaces the window.
    void Open(int t, QChar fan, QChar mode)
    {
        s.pages.m_TestSettings.SetCurrentDirection(t);
        s.pages.m_EquipmentInfo.m_chFanCode = fan;
        s.pages.m_TestSettings.m_chTestMode[t] = mode;
        s.manualEntry.PrepareForOpening();
        view.resize(1180, 640);
        view.show();
        Win::Links links;
        // The link fills both zero-flow averages of direction t, in place of the zero-flow dialog.
        links.editZeroFlow = [this, t] {
            ++zeroFlowOpened;
            s.pages.m_Baseline.m_Record[t].PretestZeroFlowAverage = QStringLiteral("0.4");
            s.pages.m_Baseline.m_Record[t].PosttestZeroFlowAverage = QStringLiteral("0.6");
        };
        window = std::make_unique<Win>(s.manualEntry, links, &view);
        window->show();
        QApplication::setActiveWindow(window.get());
        // The window puts the focus on row 1's building pressure as it opens. The tests type only
        // once it is there.
        WaitFor([this] { return QApplication::focusWidget() == Edit(1, Grid::BuildingPressureColumn); });
    }
    QLineEdit *Edit(int row, int column) { return window->Edit(row, column); }
    void Focus(int row, int column)
    {
        // The ring column is a combo box; every other column is a line edit.
        QWidget *cell = column == Grid::FanConfigColumn ? static_cast<QWidget *>(window->RingBox(row)) : Edit(row, column);
        cell->setFocus(Qt::MouseFocusReason);
        WaitFor([cell] { return QApplication::focusWidget() == cell; });
    }
    void TypeRow(int row, const QString &building, int ring, const QString &fan)
    {
        ::TypeRow(*window, row, building, ring, fan);
    }
    void Environment()
    {
        // Every environmental field gets a value, so OK's conditions check passes.
        for (QString &field : s.pages.m_Environment.m_strField)
            field = QStringLiteral("12");
    }
};

TEST_F(GridWindow, DepressurisationCellsStartWithTheSign)
{
    Open(1, QLatin1Char('3'), QLatin1Char('D'));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Manual Text Data Entry"));
    EXPECT_EQ(static_cast<QLabel *>(window->Control(Win::TestModeLabel))->text(), QStringLiteral("Depressurization"));
    EXPECT_EQ(static_cast<QLabel *>(window->Control(Win::FanLabel))->text(), QStringLiteral("Blower Door T (110V)"));
    QLineEdit *first = Edit(1, Grid::BuildingPressureColumn);
    ASSERT_EQ(QApplication::focusWidget(), first);
    // A depressurisation cell starts with the sign, with the cursor after it, so "25" typed
    // becomes "-25".
    EXPECT_EQ(first->text(), QStringLiteral("-"));
    EXPECT_EQ(first->cursorPosition(), 1);
    Type(QStringLiteral("25"));
    EXPECT_EQ(first->text(), QStringLiteral("-25"));

    // 25 without its sign: the message, and the cell keeps the focus and the text.
    Type(QStringLiteral("\t"));
    Focus(2, Grid::BuildingPressureColumn);
    // Selecting all removes the prefilled "-", so "25" reaches the cell without its sign.
    Edit(2, Grid::BuildingPressureColumn)->selectAll();
    Type(QStringLiteral("25\t"));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].stringId, Str::BuildingPressureMustBeNegative);
    EXPECT_EQ(QApplication::focusWidget(), Edit(2, Grid::BuildingPressureColumn));
    EXPECT_EQ(Edit(2, Grid::BuildingPressureColumn)->text(), QStringLiteral("25"));
}

TEST_F(GridWindow, BadCellsAreToldAndKeepTheFocus)
{
    struct Case {
        const char *name;
        int column;
        int ring; // set on the row first; -1 none
        const char *keys;
        const char *kept;   // the cell's text afterwards
        int expectedId;     // -1: no message
        int focusColumn;    // where the focus is afterwards
    };
    const Case cases[] = {
        {"letters are not taken", Grid::BuildingPressureColumn, -1, "1a2\t", "12", -1, Grid::FanConfigColumn},
        {"a decimal comma is taken out with a warning", Grid::BuildingPressureColumn, -1, "1,5", "15",
         Str::WarnCommaInNumericField, Grid::BuildingPressureColumn},
        {"huge", Grid::BuildingPressureColumn, -1, "99999999999999999999\t", "99999999999999999999", 0,
         Grid::BuildingPressureColumn},
        {"negative in pressurisation", Grid::BuildingPressureColumn, -1, "-20\t", "-20",
         Str::BuildingPressureMustBePositive, Grid::BuildingPressureColumn},
        {"fan pressure above its ring", Grid::FanPressureColumn, 1, "600\t", "600", Str::FanFlowAboveMaxPressureOrConfig,
         Grid::FanPressureColumn},
        {"fan pressure below its ring", Grid::FanPressureColumn, 1, "10\t", "10", Str::FanFlowBelowMinimum,
         Grid::FanPressureColumn},
        {"fan pressure without a ring", Grid::FanPressureColumn, -1, "100\t", "", Str::RingConfigurationMustBeSet,
         Grid::FanConfigColumn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from cleared data in direction 0, and always works on row 4. The ring
        // is stored before Open so the grid shows it.
        s.manualEntry.ClearManualData(0);
        s.manualEntry.m_nFanConfig[0][4] = c.ring;
        Open(0, QLatin1Char('3'), QLatin1Char('P'));
        messages.Clear();
        Focus(4, c.column);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Edit(4, c.column)->text(), QString::fromLatin1(c.kept));
        if (c.expectedId < 0) {
            EXPECT_TRUE(messages.Asked().empty());
        } else {
            // Exactly one message. The "huge" case expects it with stringId 0.
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_EQ(messages.Asked()[0].stringId, c.expectedId);
        }
        EXPECT_EQ(QApplication::focusWidget(), window->Control(Win::CellId(4, c.focusColumn)));
        // Waiting out the quiet period keeps the next case's message from being swallowed.
        WaitFor([this] { return !window->QuietPeriodRunning(); });
    }
}

TEST_F(GridWindow, ASecondFailureWithinTheQuietPeriodIsNotToldTwice)
{
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    Focus(1, Grid::BuildingPressureColumn);
    // The first Tab is refused with a message and keeps the focus. The second Tab, still inside
    // the quiet period, is refused without a second message.
    Type(QStringLiteral("200\t\t"));
    EXPECT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), Edit(1, Grid::BuildingPressureColumn));
    WaitFor([this] { return !window->QuietPeriodRunning(); });
    // After the quiet period the same refusal is reported again.
    Type(QStringLiteral("\t"));
    EXPECT_EQ(messages.Asked().size(), 2u);
}

TEST_F(GridWindow, OkChecksTheGridAndHandsItToTheTestData)
{
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    TypeRow(1, QStringLiteral("20"), 1, QStringLiteral("100"));
    TypeRow(2, QStringLiteral("35"), 2, QStringLiteral("80"));
    // Once a row is complete its flow is computed into a disabled cell.
    EXPECT_FALSE(Edit(1, Grid::FlowColumn)->text().isEmpty());
    EXPECT_FALSE(Edit(1, Grid::FlowColumn)->isEnabled());
    // Enter moves on to the next cell, checking the one it leaves.
    Focus(3, Grid::BuildingPressureColumn);
    Type(QStringLiteral("400"));
    PressKey(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), Edit(3, Grid::BuildingPressureColumn));
    // An empty cell passes the check, so Return then moves on to the ring box.
    Edit(3, Grid::BuildingPressureColumn)->clear();
    messages.Clear();
    WaitFor([this] { return !window->QuietPeriodRunning(); });
    PressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), window->RingBox(3));
    // The ring of the row above comes with an empty box.
    Focus(3, Grid::FanConfigColumn);
    // Row 3's empty box takes row 2's ring, index 2.
    EXPECT_EQ(window->RingBox(3)->currentIndex(), 2);
    Focus(3, Grid::BuildingPressureColumn);
    Type(QStringLiteral("40"));
    EXPECT_TRUE(messages.Asked().empty());

    // Esc and closing do nothing; OK refuses the incomplete row and puts the focus on it.
    PressKey(Qt::Key_Escape);
    window->close();
    EXPECT_TRUE(window->isVisible());
    // Row 3 has a pressure and a ring but no fan pressure, so OK names it. No point reaches the
    // test data.
    Click(window->Control(Win::Ok));
    ASSERT_FALSE(messages.Asked().empty());
    EXPECT_EQ(messages.Asked().back().text, QStringLiteral("The data in Row 3 is incomplete."));
    EXPECT_EQ(QApplication::focusWidget(), Edit(3, Grid::FanPressureColumn));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(s.graph.m_nPointCount[0], 0);
    WaitFor([this] { return !window->QuietPeriodRunning(); });

    // Clear the third row's pressure: the zero-flow pressures come next, then the conditions.
    Edit(3, Grid::BuildingPressureColumn)->clear();
    messages.Clear();
    Click(window->Control(Win::Ok));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("Pre-Test Zero Flow Pressure must be entered."));
    EXPECT_EQ(QApplication::focusWidget(), window->Control(Win::ZeroFlow));
    WaitFor([this] { return !window->QuietPeriodRunning(); });
    Click(window->Control(Win::ZeroFlow));
    EXPECT_EQ(zeroFlowOpened, 1);
    Environment();
    messages.Clear();
    Click(window->Control(Win::Ok));
    EXPECT_TRUE(messages.Asked().empty()) << messages.Asked()[0].text.toStdString();
    EXPECT_EQ(window->result(), int(QDialog::Accepted));
    // Four points: the pre-test zero flow, the two typed rows, and the post-test zero flow at
    // index 3 (0.6, from the link). The ring of row 2 lands at point index 2.
    EXPECT_EQ(s.graph.m_nPointCount[0], 4);
    EXPECT_EQ(s.graph.m_nRingCode[0][2], 2);
    EXPECT_DOUBLE_EQ(s.graph.m_dBuildingPressure[0][3], 0.6);
    EXPECT_EQ(s.manualEntry.m_nRowCount[0], 2);
}

TEST_F(GridWindow, ClearDataAsksFirst)
{
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    TypeRow(1, QStringLiteral("20"), 1, QStringLiteral("100"));
    // Answered No, the grid keeps its text. Answered Yes, both the cells and the stored ring of
    // row 1 are cleared to -1.
    messages.Answer(zv::kIdNo);
    Click(window->Control(Win::ClearData));
    EXPECT_EQ(Edit(1, Grid::BuildingPressureColumn)->text(), QStringLiteral("20"));
    messages.Answer(zv::kIdYes);
    Click(window->Control(Win::ClearData));
    ASSERT_EQ(messages.Asked().size(), 2u);
    EXPECT_EQ(messages.Asked()[1].stringId, Str::WarnClearAllEntries);
    EXPECT_TRUE(Edit(1, Grid::BuildingPressureColumn)->text().isEmpty());
    EXPECT_EQ(window->RingBox(1)->currentIndex(), -1);
    EXPECT_EQ(s.manualEntry.m_nFanConfig[0][1], -1);
}

// Pictures at the view sizes of a 1366×768 and a 1920×1080 screen: the grid fits the
// screen and no text is cut off.
TEST_F(GridWindow, PicturesAtTheUsualScreenSizes)
{
    const struct {
        QSize screen;
        QSize view;
        const char *name;
    } sizes[] = {{{1366, 768}, {1366, 620}, "manual-grid-1366x768"}, {{1920, 1080}, {1920, 930}, "manual-grid-1920x1080"}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        // Direction 1 is cleared, and a window is opened once so the pages are set up. The window
        // is then made again without links in the resized view.
        s.manualEntry.ClearManualData(1);
        Open(1, QLatin1Char('B'), QLatin1Char('D'));
        view.resize(size.view);
        window = std::make_unique<Win>(s.manualEntry, Win::Links{}, &view);
        window->show();
        QApplication::setActiveWindow(window.get());
        WaitFor([this] { return QApplication::focusWidget() == Edit(1, Grid::BuildingPressureColumn); });
        TypeRow(1, QStringLiteral("-22.5"), 4, QStringLiteral("120"));
        TypeRow(2, QStringLiteral("-41"), 3, QStringLiteral("95.5"));
        EXPECT_LE(window->width(), size.screen.width());
        // The 40 px leave room below the window on the screen.
        EXPECT_LE(window->height() + 40, size.screen.height());
        // Only visible direct children of the window are checked. Room is reduced for a button's
        // margins (8), a combo's arrow (24) and an edit's frame (6). A combo is measured by its
        // last item. Other widgets have no text and are checked for height only.
        for (QWidget *control : window->findChildren<QWidget *>()) {
            if (!control->isVisibleTo(window.get()) || control->parentWidget() != window.get())
                continue;
            const QFontMetrics metrics(control->font());
            QString text;
            int room = control->width();
            if (auto *label = qobject_cast<QLabel *>(control))
                text = label->text();
            else if (auto *button = qobject_cast<QPushButton *>(control))
                text = button->text(), room -= 8;
            else if (auto *box = qobject_cast<QComboBox *>(control))
                text = box->itemText(box->count() - 1), room -= 24;
            else if (auto *edit = qobject_cast<QLineEdit *>(control))
                text = edit->text(), room -= 6;
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString &line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
            EXPECT_LE(metrics.height() * lines.size(), control->height()) << text.toStdString();
        }
        EXPECT_FALSE(SaveScreenshot(window.get(), QString::fromLatin1(size.name)).isEmpty());
        // Row 1's flow cell must hold one number with a single decimal point.
        EXPECT_EQ(Edit(1, Grid::FlowColumn)->text().count(QLatin1Char('.')), 1) << "Sorvane B on ring 4";
    }
}

// --- through the view -------------------------------------------------------------------------

struct ViewGrid : ::testing::Test {
    CScriptedMessages messages;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    QString folder = CTestEnvironment::NewFolder(QStringLiteral("grid"));
    std::function<void(Win &)> typeIntoGrid;
    CFileDialogService::Chooser previousChooser;
    QString saveAs;
    // Set only by the grid branch of the modal answer, so -1 means no grid opened.
    int gridResult = -1; // of the grid last typed into

    void SetUp() override
    {
        view = ShowMainFrame(frame, QSize(1366, 740), modals.Services());
        ASSERT_TRUE(view);
        // Modal dialogs are answered as follows. The grid is shown, typed into by typeIntoGrid,
        // and its result recorded. The zero-flow window gets a pre-test average of 0.3 and is
        // accepted. Any other dialog counts as accepted.
        modals.answer = [this](QDialog &dialog) {
            if (auto *grid = qobject_cast<Win *>(&dialog)) {
                grid->show();
                QApplication::setActiveWindow(grid);
                WaitFor([grid] { return QApplication::focusWidget() == grid->Edit(1, Grid::BuildingPressureColumn); });
                typeIntoGrid(*grid);
                gridResult = grid->result();
                return gridResult;
            }
            if (auto *zeroFlow = qobject_cast<CBaselineDataEntryWindow *>(&dialog)) {
                zeroFlow->StatEdit(CBaselineDataEntryWindow::PreAverage)->setText(QStringLiteral("0.3"));
                zeroFlow->accept();
                return zeroFlow->result();
            }
            return int(QDialog::Accepted);
        };
        // Every file dialog returns saveAs. The previous chooser is restored in TearDown.
        previousChooser = CFileDialogService::SetChooser([this](const FileDialogRequest &) { return saveAs; });
        messages.AnswerAllWith(zv::kIdOk);
    }
    // A new test set to the manual method, pressurisation, fan model 3.
    CTestInfoPages &ManualPressurisationTest()
    {
        CTestInfoPages &pages = view->TestInfo();
        pages.m_TestSettings.m_nTestMethod = 0;
        pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
        pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('3');
        return pages;
    }
    // The test screen's Data Table clicked as the tester does, the preparation complete;
    // returns the grid's result (-1: no grid opened).
    int OpenGridFromTheScreen()
    {
        // Preparation is completed first so the test screen opens. A failed command, or no screen
        // shown, returns -1.
        CompletePreparation(view->TestInfo());
        gridResult = -1;
        if (!view->Commands().Execute(Cmd::GotoTestGraph))
            return -1;
        WaitFor([this] { return ShownTestScreen(view) != nullptr; });
        CTestScreenWindow *screen = ShownTestScreen(view);
        if (!screen)
            return -1;
        Click(screen->Control(CTestScreenWindow::DataTable));
        return gridResult;
    }
    // The environmental conditions page as a tester fills it: its message line and Cancel
    // caption noted, every edit typed in tab order from the first, then OK.
    int TypeConditions(CEnvironmentalConditionsWindow &page, QStringList *texts = nullptr)
    {
        page.show();
        QApplication::setActiveWindow(&page);
        WaitFor([&page] { return page.isActiveWindow() && page.isAncestorOf(QApplication::focusWidget()); });
        if (texts)
            *texts << page.Control(CEnvironmentalConditionsWindow::MessageLine)->property("text").toString()
                   << static_cast<QPushButton *>(page.Control(CEnvironmentalConditionsWindow::Cancel))->text();
        // The tab order is pre-test indoor, outdoor, barometric pressure and wind, then the same
        // four post-test. The tests below check 21, 8, 1013 and 3 in those places.
        const char *values[] = {"21", "9", "1013", "2", "20", "8", "1012", "3"};
        for (const char *value : values)
            Type(QString::fromLatin1(value) + QLatin1Char('\t'));
        Click(page.Control(CEnvironmentalConditionsWindow::Ok));
        return page.result();
    }
    void TearDown() override
    {
        CFileDialogService::SetChooser(previousChooser);
        view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
};

TEST_F(ViewGrid, AManualTestTypedIntoTheGridIsSavedAndComesBack)
{
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    CTestInfoPages &pages = ManualPressurisationTest();
    // The conditions are filled, so OK's only refusal is the missing post-test zero flow.
    for (QString &field : pages.m_Environment.m_strField)
        field = QStringLiteral("12");
    pages.m_TestSettings.SetCurrentDirection(0);
    typeIntoGrid = [this](Win &grid) {
        TypeRow(grid, 1, QStringLiteral("22"), 1, QStringLiteral("140"));
        TypeRow(grid, 2, QStringLiteral("38.5"), 2, QStringLiteral("95"));
        // The zero-flow dialog, through the modal answer, sets the pre-test average to 0.3.
        Click(grid.Control(Win::ZeroFlow));
        grid.Edit(1, Grid::BuildingPressureColumn)->setFocus(Qt::MouseFocusReason);
        // A post-test zero-flow pressure is still missing: OK is refused once.
        Click(grid.Control(Win::Ok));
        ASSERT_TRUE(grid.isVisible());
        WaitFor([&grid] { return !grid.QuietPeriodRunning(); });
        CManualDataEntryUK &page = view->Session().manualEntry;
        // The post-test value is set on the test info, then copied into the grid by
        // TakeZeroFlowTexts before the second OK.
        view->TestInfo().m_Baseline.m_Record[0].PosttestZeroFlowAverage = QStringLiteral("0.5");
        page.TakeZeroFlowTexts();
        Click(grid.Control(Win::Ok));
    };
    EXPECT_EQ(OpenGridFromTheScreen(), int(QDialog::Accepted));
    EXPECT_EQ(view->TestGraph()->m_nPointCount[0], 4);
    EXPECT_TRUE(view->TestFile().IsTestChanged());

    saveAs = folder + QStringLiteral("/manual.bld");
    ASSERT_TRUE(view->Commands().Execute(Cmd::SaveCurrentTestFile));
    QFile file(saveAs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = CTestFile::DecodeFileBytes(file.readAll());
    // Row 0 holds the pre-test zero flow and row 21 the post-test one, each with ring -1 and fan
    // 0.0. Row 2 holds ring 2, 38.5 and 95.
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Data_Row_0: -1 0.3 0.0 0.0\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Data_Row_2: 2 38.5 95 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Data_Row_21: -1 0.5 0.0 0.0\nP_Manual_Gauge: 0\n")));
    // Saving clears the changed flag.
    EXPECT_FALSE(view->TestFile().IsTestChanged());

    // A fresh session reads the file and gets back the grid's texts, the ring of row 1, and the
    // four points.
    CTestSession back;
    ASSERT_EQ(back.file.OpenTestFile(saveAs), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(back.manualEntry.m_strBuildingPressure[0][2], QStringLiteral("38.5"));
    EXPECT_EQ(back.manualEntry.m_nFanConfig[0][1], 1);
    EXPECT_EQ(back.graph.m_nPointCount[0], 4);
}

// A manual test is finished from the grid: OK asks for the environmental data, the grid's
// "Enter/Edit Environmental Conditions" opens the page for all eight values (Clear Entries
// in place of Cancel), and what is typed there reaches the test data of station 0.
TEST_F(ViewGrid, TheGridOpensTheEnvironmentalConditionsForAllEightValues)
{
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    CTestInfoPages &pages = ManualPressurisationTest();
    pages.m_TestSettings.SetCurrentDirection(0);
    QStringList pageTexts;
    // The earlier answer is kept, so every dialog except the conditions page still reaches the
    // grid branch.
    const auto gridModal = modals.answer;
    modals.answer = [&](QDialog &dialog) {
        auto *page = qobject_cast<CEnvironmentalConditionsWindow *>(&dialog);
        return page ? TypeConditions(*page, &pageTexts) : gridModal(dialog);
    };
    int refused = 0;
    typeIntoGrid = [&](Win &grid) {
        TypeRow(grid, 1, QStringLiteral("22"), 1, QStringLiteral("140"));
        TypeRow(grid, 2, QStringLiteral("38.5"), 2, QStringLiteral("95"));
        view->TestInfo().m_Baseline.m_Record[0].PretestZeroFlowAverage = QStringLiteral("0.3");
        view->TestInfo().m_Baseline.m_Record[0].PosttestZeroFlowAverage = QStringLiteral("0.5");
        Click(grid.Control(Win::ZeroFlow));
        // Environmental data is still empty, so OK is refused. Each such message is counted.
        Click(grid.Control(Win::Ok));
        ASSERT_TRUE(grid.isVisible());
        for (const auto &asked : messages.Asked())
            refused += asked.text.startsWith(QStringLiteral("All Environmental Data must be entered")) ? 1 : 0;
        WaitFor([&grid] { return !grid.QuietPeriodRunning(); });
        // The grid's button opens the page, which TypeConditions fills before the final OK.
        Click(grid.Control(Win::EnvironmentalConditions));
        Click(grid.Control(Win::Ok));
    };
    EXPECT_EQ(OpenGridFromTheScreen(), int(QDialog::Accepted));
    EXPECT_GE(refused, 1);
    EXPECT_EQ(pageTexts, (QStringList{QStringLiteral("All Environmental Conditions must be entered."),
                                      QStringLiteral("Clear Entries")}));
    CTestGraph1 &g = *view->TestGraph();
    EXPECT_EQ(g.m_nPointCount[0], 4);
    EXPECT_DOUBLE_EQ(g.m_dIndoorTempPre[0][0], 21.0);
    EXPECT_DOUBLE_EQ(g.m_dOutdoorTempPost[0][0], 8.0);
    // The 1013 typed is stored as 101300, while the page's text keeps what was typed.
    EXPECT_DOUBLE_EQ(g.m_dBaroPressurePre[0][0], 101300.0);
    EXPECT_DOUBLE_EQ(g.m_dWindSpeedPost[0][0], 3.0);
    EXPECT_EQ(pages.m_Environment.Text(CEnvironmentalConditions::PosttestBarometricPressure, 0, 0),
              QStringLiteral("1012"));
}

// A whole manual test through the view: on the test screen the Data Table opens the grid,
// where the readings are typed, the zero flows taken and the environmental conditions
// entered through the grid's own button. The station is checked and plotted; the saved file
// holds the grid's rows and the conditions, and no gauge section, for no gauge measured the
// test; opened again, it gives the same station.
TEST_F(ViewGrid, AWholeManualTestThroughTheView)
{
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    CTestInfoPages &pages = ManualPressurisationTest();
    // Preparation is completed before the dwelling values are set. The unverified envelope area
    // then shows as an own deviation below.
    CompletePreparation(pages);
    pages.m_DwellingInfo.m_dVolume[0] = 200;
    pages.m_DwellingInfo.m_dEnvelopeArea[0] = 180;
    pages.m_DwellingInfo.m_bEnvelopeAreaVerified = 0;
    pages.m_TestSettings.SetCurrentDirection(0);
    const auto gridModal = modals.answer;
    modals.answer = [&](QDialog &dialog) {
        auto *page = qobject_cast<CEnvironmentalConditionsWindow *>(&dialog);
        return page ? TypeConditions(*page) : gridModal(dialog);
    };
    typeIntoGrid = [&](Win &grid) {
        TypeRow(grid, 1, QStringLiteral("22"), 1, QStringLiteral("140"));
        TypeRow(grid, 2, QStringLiteral("31"), 1, QStringLiteral("200"));
        TypeRow(grid, 3, QStringLiteral("42.5"), 2, QStringLiteral("95"));
        TypeRow(grid, 4, QStringLiteral("55"), 2, QStringLiteral("130"));
        // Only the post-test zero flow is set directly. The pre-test one comes from the zero-flow
        // dialog.
        pages.m_Baseline.m_Record[0].PosttestZeroFlowAverage = QStringLiteral("0.5");
        Click(grid.Control(Win::ZeroFlow)); // the pre-test zero flow entered there
        Click(grid.Control(Win::EnvironmentalConditions));
        Click(grid.Control(Win::Ok));
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return ShownTestScreen(view) != nullptr; });
    CTestScreenWindow *screen = ShownTestScreen(view);
    ASSERT_NE(screen, nullptr);
    Click(screen->Control(CTestScreenWindow::DataTable));

    CTestGraph1 &g = *view->TestGraph();
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
    // Six points: the four typed rows plus the two zero flows, making one completed test.
    EXPECT_EQ(g.m_nPointCount[0], 6);
    EXPECT_DOUBLE_EQ(g.m_dIndoorTempPre[0][0], 21.0);
    EXPECT_EQ(pages.m_Deviations.OwnDeviation(6, 0, 0), QStringLiteral("Envelope area not verified."));
    // The screen is rendered once before its plotted points are counted.
    screen->grab();
    EXPECT_GE(screen->Graph().points.size(), 4u);

    saveAs = folder + QStringLiteral("/manual whole.bld");
    ASSERT_TRUE(view->Commands().Execute(Cmd::SaveCurrentTestFile));
    QFile file(saveAs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = CTestFile::DecodeFileBytes(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Data_Row_0: -1 0.3 0.0 0.0\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Data_Row_4: 2 55 130 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Data_Row_21: -1 0.5 0.0 0.0\nP_Manual_Gauge: 0\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Manual_Entry_Pretest_Indoor_Temperature_for_Test_1: 21")));
    // No gauge measured the test, so neither the manometer section nor a serial number is written,
    // and the reopened file counts no gauges.
    EXPECT_FALSE(text.contains(QStringLiteral("CONNECTED MANOMETER(S) INFO")));
    EXPECT_FALSE(text.contains(QStringLiteral("Micromanometer_Serial_Number:")));

    CTestSession back;
    ASSERT_EQ(back.file.OpenTestFile(saveAs), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(back.graph.m_nPointCount[0], 6);
    EXPECT_EQ(back.graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(back.manualEntry.m_strBuildingPressure[0][3], QStringLiteral("42.5"));
    EXPECT_DOUBLE_EQ(back.graph.m_dIndoorTempPre[0][0], 21.0);
    EXPECT_EQ(back.graph.FileGaugeCount(), 0);
}

} // namespace
