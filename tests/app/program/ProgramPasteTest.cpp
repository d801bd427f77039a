// Texts pasted into the program as it ships, with the real clipboard and Ctrl+V: rows copied
// from a spreadsheet or an e-mail into the one-line fields of the pages and dialogs and into
// the multi-line boxes, and several cells into a number field, a grid cell and a readings list.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QPointer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include "app/ui/CMainFrame.h"
#include "common/CFileText.h"
#include "common/OneLineText.h"
#include "common/ui/CFieldDialog.h"
#include "testinfo/ui/CBaselineDataEntryWindow.h"
#include "testinfo/ui/CBuildingInfoWindow.h"
#include "testinfo/ui/CBusinessInfoWindow.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CCommentsWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CManualDataEntryUK.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/app/shell/UserFolder.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/LineBreakKinds.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

struct ProgramPaste : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        // A changed test is left unsaved when the next one is opened.
        answers.OnClick(QStringLiteral("or data has changed"), QStringLiteral("No"));
    }
    // The page the Goto menu's item shows (a page is built anew each time it is shown).
    CPageWindow *GoTo(const QString &item)
    {
        const QPointer<CPageWindow> before = OpenPage(frame);
        EXPECT_TRUE(Trigger(frame, item)) << item.toStdString();
        if (!WaitFor([&] { return OpenPage(frame) && (!before || OpenPage(frame) != before); }, 20000)) {
            ADD_FAILURE() << "the page did not show: " << item.toStdString();
            return nullptr;
        }
        return OpenPage(frame);
    }
    template <typename Page>
    Page *GoTo(const QString &item)
    {
        return qobject_cast<Page *>(GoTo(item));
    }
    // A dialog of the Options menu, answered once by answer.
    void InDialog(const QString &item, const QString &window, const std::function<void(CFieldDialog *)> &answer)
    {
        answers.Remove(window);
        answers.On(
            window, [answer](QWidget *w) { answer(static_cast<CFieldDialog *>(w)); }, true);
        const qsizetype before = answers.Answered().count(window);
        ASSERT_TRUE(Trigger(frame, item)) << item.toStdString();
        ASSERT_TRUE(WaitFor(
            [&] { return answers.Answered().count(window) > before && QApplication::activeModalWidget() == nullptr; },
            20000))
            << window.toStdString();
    }
    // The test's data table opened from the test screen: fill works on its rows, zeroFlow on the
    // zero-flow entry that the table's button opens (and closes it); then the table's OK.
    void ThroughTheDataTable(const std::function<void(CManualDataEntryWindow *)> &fill,
                             const std::function<void(CFieldDialog *)> &zeroFlow)
    {
        answers.On(
            QStringLiteral("CBaselineDataEntryWindow"),
            [zeroFlow](QWidget *w) { zeroFlow(static_cast<CFieldDialog *>(w)); }, true);
        auto gridClosed = std::make_shared<bool>(false);
        answers.On(
            QStringLiteral("CManualDataEntryWindow"),
            [fill, gridClosed](QWidget *w) {
                auto *grid = static_cast<CManualDataEntryWindow *>(w);
                fill(grid);
                Click(grid->Control(CManualDataEntryWindow::ZeroFlow));
                Click(grid->Control(CManualDataEntryWindow::Ok));
                *gridClosed = !grid->isVisible();
            },
            true);
        auto *screen = GoTo<CTestScreenWindow>(QStringLiteral("Test Graph"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(PressWhenOffered([&] { return screen->Control(CTestScreenWindow::DataTable); }));
        ASSERT_TRUE(WaitFor([&] { return *gridClosed && QApplication::activeModalWidget() == nullptr; }, 30000))
            << answers.Answered().join(QStringLiteral(", ")).toStdString();
    }
    const QString corpus =
        CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld");
};

QString Shown(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    return static_cast<QLineEdit *>(field)->text();
}

// The key of each line of a file (its text up to the first colon), in order.
QStringList LineKeys(const QString &text)
{
    QStringList keys;
    for (const QString &line : text.split(u'\n'))
        keys << line.section(u':', 0, 0);
    return keys;
}

QString Value(const QString &text, const char *key)
{
    return CFileText::GetValueFromText(QLatin1String(key), text);
}

// Every one-line field of the window that takes text, each given two rows: none keeps a line break.
void PasteIntoEveryField(QWidget *window, const QString &where)
{
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
            qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        Paste(edit, QStringLiteral("7\r\n8"));
        EXPECT_FALSE(HasLineBreak(edit->text())) << where.toStdString() << " " << edit->objectName().toStdString();
        EXPECT_TRUE(edit->text().startsWith(u'7')) << where.toStdString() << " " << edit->objectName().toStdString();
    }
}

} // namespace

// Two rows pasted into a one-line field of each page and dialog, for each kind of line break:
// the field shows both rows' words on one line; saved, the key has that one line and every
// other key its own value (a second row that reads like another key's line sets nothing: the
// volume and the air change rate stand); reopened, the page shows it, and saved again the file
// is the same.
TEST_F(ProgramPaste, RowsPastedIntoOneLineFieldsStayOnTheirLine)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("paste-rows"));
    OpenFile(corpus);
    const QString original = SaveAsPath(folder + QStringLiteral("/original.bld"));
    ASSERT_FALSE(original.isEmpty());

    // Every one-line field of the pages and dialogs holds one line, however many rows it is given.
    for (const char *page : {"Client Information", "Building Information", "Testing Conditions",
                             "Test Observations and Comments", "Test Settings"}) {
        CPageWindow *shown = GoTo(QString::fromLatin1(page));
        ASSERT_NE(shown, nullptr) << page;
        PasteIntoEveryField(shown, QString::fromLatin1(page));
    }
    for (const auto &dialog :
         {std::pair{"Business Info", "CBusinessInfoWindow"}, std::pair{"Equipment Info", "CEquipmentInfoWindow"},
          std::pair{"Accreditation and Scheme Information", "CAccreditationAndSchemeInfo"}}) {
        const QString window = QString::fromLatin1(dialog.second);
        InDialog(QString::fromLatin1(dialog.first), window, [window](CFieldDialog *d) {
            PasteIntoEveryField(d, window);
            Click(Button(d, QStringLiteral("Cancel")));
        });
    }

    for (const LineBreakKind &row : kLineBreakKinds) {
        if (!QStringList{"LF", "CR LF", "CR", "U+2028"}.contains(QLatin1String(row.name)))
            continue; // the kinds a copy from another program brings
        SCOPED_TRACE(row.name);
        const QString brk = row.Text();
        OpenFile(corpus);
        auto *client = GoTo<CClientInfoWindow>(QStringLiteral("Client Information"));
        ASSERT_NE(client, nullptr);
        const auto pasteOn = [&brk](QWidget *field, const char *first, const char *second) {
            Paste(field, QString::fromUtf8(first) + brk + QString::fromUtf8(second));
            EXPECT_EQ(Shown(field), QString::fromUtf8(first) + u' ' + QString::fromUtf8(second));
        };
        pasteOn(client->Control(CClientInfoWindow::ClientName), "Brimwold", "Homes");
        pasteOn(client->Control(CClientInfoWindow::BuildingAddress), "12 Oak Road", "Dwelling_Volume: 999");
        // A cell copied with its line end: the cell, nothing added.
        const auto pasteCell = [&brk](QWidget *field, const char *cell) {
            Paste(field, QString::fromUtf8(cell) + brk);
            EXPECT_EQ(Shown(field), QString::fromUtf8(cell));
        };
        pasteCell(client->Control(CClientInfoWindow::BuildingZip), "M14 6XQ");
        auto *building = GoTo<CBuildingInfoWindow>(QStringLiteral("Building Information"));
        ASSERT_NE(building, nullptr);
        pasteOn(building->Control(CBuildingInfoWindow::Ventilation), "System 1", "Name: Other");
        auto *conditions = GoTo<CCommentsWindow>(QStringLiteral("Testing Conditions"));
        ASSERT_NE(conditions, nullptr);
        pasteOn(conditions->Control(CCommentsWindow::FanLocation), "Front door",
                "Location_of_Internal_Pressure_Line: Loft");
        InDialog(QStringLiteral("Equipment Info"), QStringLiteral("CEquipmentInfoWindow"), [&](CFieldDialog *d) {
            pasteOn(d->Control(CEquipmentInfoWindow::BaroIdentifier), "B-7", "Build_Fan_Model: 3");
            Click(Button(d, QStringLiteral("OK")));
        });
        InDialog(QStringLiteral("Business Info"), QStringLiteral("CBusinessInfoWindow"), [&](CFieldDialog *d) {
            pasteOn(d->Control(CBusinessInfoWindow::Town), "Leeds", "B_Zip: LS1");
            pasteCell(d->Control(CBusinessInfoWindow::Phone), "0113 496 0000");
            Click(Button(d, QStringLiteral("OK")));
        });
        if (brk == QStringLiteral("\n"))
            SaveScreenshot(frame, QStringLiteral("program-pasted-rows"));

        const QString path = folder + QStringLiteral("/pasted.bld");
        QFile::remove(path);
        const QString saved = SaveAsPath(path);
        EXPECT_EQ(LineKeys(saved), LineKeys(original)) << "a value broke its line";
        const std::pair<const char *, const char *> values[] = {
            {"Name:", "Brimwold Homes"},
            {"Building_Address:", "12 Oak Road Dwelling_Volume: 999"},
            {"Building_Zip:", "M14 6XQ"},
            {"B_Phone:", "0113 496 0000"},
            {"Dwelling_Type_Of_Ventilation:", "System 1 Name: Other"},
            {"Location_of_Fan_Assembly:", "Front door Location_of_Internal_Pressure_Line: Loft"},
            {"Barometer_Identifier:", "B-7 Build_Fan_Model: 3"},
            {"B_City:", "Leeds B_Zip: LS1"},
        };
        for (const auto &[key, value] : values)
            EXPECT_EQ(Value(saved, key), QString::fromUtf8(value)) << key;
        for (const char *key : {"Dwelling_Volume:", "Location_of_Internal_Pressure_Line:", "Build_Fan_Model:", "B_Zip:",
                                "D_ACH_at_Selected_Pressure:", "D_Q_at_Selected_Pressure:"})
            EXPECT_EQ(Value(saved, key), Value(original, key)) << key;

        // Reopened: the page shows the one line; saved again, the file is the same.
        OpenFile(path);
        client = GoTo<CClientInfoWindow>(QStringLiteral("Client Information"));
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(Shown(client->Control(CClientInfoWindow::BuildingAddress)),
                  QStringLiteral("12 Oak Road Dwelling_Volume: 999"));
        const QString again = folder + QStringLiteral("/again.bld");
        QFile::remove(again);
        EXPECT_EQ(SaveAsPath(again), saved);
    }
}

// Several cells pasted into a number field, a grid cell and a readings list: the number field
// and the cell keep the first cell, never the cells' digits run together; the readings list
// takes each cell on a line of its own.
TEST_F(ProgramPaste, SeveralCellsPastedIntoNumbersAreNeverRunTogether)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("paste-cells"));
    OpenFile(corpus);
    auto *building = GoTo<CBuildingInfoWindow>(QStringLiteral("Building Information"));
    ASSERT_NE(building, nullptr);
    QWidget *volume = building->Control(CBuildingInfoWindow::Volume);
    Paste(volume, QStringLiteral("250\t280"));
    EXPECT_EQ(Shown(volume), QStringLiteral("250"));
    Paste(volume, QStringLiteral("210\r\n"));
    EXPECT_EQ(Shown(volume), QStringLiteral("210"));

    // The test's data table: a building pressure and a fan pressure copied from one row of a
    // spreadsheet into the building pressure; the readings of a row into the zero-flow list.
    QString shownAverage;
    QString cell;
    ThroughTheDataTable(
        [&cell](CManualDataEntryWindow *grid) {
            QLineEdit *pressure = grid->Edit(1, CManualDataEntryUK::BuildingPressureColumn);
            Paste(pressure, QStringLiteral("-25.0\t36.2"));
            cell = pressure->text();
        },
        [&shownAverage](CFieldDialog *d) {
            auto *list = static_cast<QPlainTextEdit *>(d->Control(CBaselineDataEntryWindow::PreReadings));
            Paste(list, QStringLiteral("1.0\t2.0\t-0.5"));
            EXPECT_EQ(list->toPlainText(), QStringLiteral("1.0\n2.0\n-0.5"));
            shownAverage = static_cast<QLineEdit *>(d->Control(CBaselineDataEntryWindow::PreAverage))->text();
            Click(Button(d, QStringLiteral("Cancel")));
        });
    EXPECT_EQ(cell, QStringLiteral("-25.0"));
    EXPECT_EQ(shownAverage, QStringLiteral("0.83"));

    const QString saved = SaveAsPath(folder + QStringLiteral("/cells.bld"));
    EXPECT_EQ(Value(saved, "Dwelling_Volume:"), QStringLiteral("210"));
    EXPECT_EQ(Value(saved, "D_Manual_Entry_Data_Row_1:"), QStringLiteral("2 -25.0 36.2 486"));
}

// Rows copied with every kind of line break between them (a CR LF pair being one) and pasted
// into the building preparation box and the deviations box: each box shows the rows, the file
// keeps each break as one line end of the value, and page 2 of the report prints each row on
// a line of its own, one line below the last, as rows typed with Enter print.
TEST_F(ProgramPaste, RowsPastedIntoTheBoxesAreSavedAndPrintedAsRows)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("paste-boxes"));
    struct Box {
        int id;
        const char *key;
        QStringList rows;
        std::array<QString, 4> breaks; // between the rows, in order
    };
    const Box boxes[] = {
        {CCommentsWindow::Comments,
         "\nComments: ",
         {QStringLiteral("Z7039a Trickle vents"), QStringLiteral("Z7040b flues capped"),
          QStringLiteral("Kitchen extract taped"), QStringLiteral("Loft hatch latched"),
          QStringLiteral("Cooker hood masked")},
         {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\v")}},
        {CCommentsWindow::Deviations,
         "\nDeviations_from_Standard: ",
         {QStringLiteral("Boiler flue uncapped"), QStringLiteral("Catflap unsealed"),
          QStringLiteral("Chimney balloon burst"), QStringLiteral("Letterbox untaped"),
          QStringLiteral("Sump pump running")},
         {QStringLiteral("\f"), QStringLiteral("\u0085"), QStringLiteral("\u2028"), QStringLiteral("\u2029")}},
    };
    OpenFile(corpus);
    auto *conditions = GoTo<CCommentsWindow>(QStringLiteral("Testing Conditions"));
    ASSERT_NE(conditions, nullptr);
    for (const Box &box : boxes) {
        auto *edit = static_cast<QTextEdit *>(conditions->Control(box.id));
        QString pasted = box.rows[0];
        for (size_t i = 0; i < box.breaks.size(); ++i)
            pasted += box.breaks[i] + box.rows[int(i) + 1];
        Paste(edit, pasted);
        EXPECT_EQ(edit->document()->blockCount(), 5) << box.key;
        EXPECT_EQ(edit->toPlainText(), box.rows.join(u'\n')) << box.key;
    }
    SaveScreenshot(conditions, QStringLiteral("program-pasted-box-rows"));
    ASSERT_NE(GoTo(QStringLiteral("Test Observations and Comments")), nullptr);

    const QString saved = SaveAsPath(folder + QStringLiteral("/boxes.bld"));
    for (const Box &box : boxes)
        EXPECT_TRUE(saved.contains(QString::fromLatin1(box.key) + box.rows.join(QStringLiteral("\r\n")) + u'\f'))
            << box.key << "\n"
            << saved.toStdString();

    const QString pdf = folder + QStringLiteral("/boxes.pdf");
    AnswerFileDialogWith(pdf);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/Test Report")));
    ASSERT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(pdf) > 0; }, 60000));
    const std::vector<ReportPdf::PdfWord> page = ReportPdf::PdfWords(pdf, 2);
    for (const Box &box : boxes) {
        SCOPED_TRACE(box.key);
        QSet<QString> words;
        for (const QString &row : box.rows)
            for (const QString &word : row.split(u' '))
                words.insert(word);
        const std::vector<ReportPdf::PdfLine> lines = ReportPdf::PrintedLinesOf(page, words);
        QStringList printed;
        for (const ReportPdf::PdfLine &line : lines)
            printed << line.text;
        EXPECT_EQ(printed, box.rows);
        // Each row one line below the last: no break printed as two.
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_LT(lines[i].top - lines[i - 1].top, 1.5 * lines[i - 1].height) << printed[int(i)].toStdString();
    }
}

// "TS" ESC "1" copied from another program and pasted into the test standard of the Test
// Settings page, set as the defaults for new tests: the engineer is told of the ESC where it
// was pasted, the field shows "TS1", and the next start keeps the defaults file whole (nothing
// set aside as damaged) and gives a new test its defaults.
TEST_F(ProgramPaste, AControlCharacterPastedIntoTheDefaultsIsToldAndTheNextStartKeepsThem)
{
    QStringList told;
    for (const char *text : {"cannot be kept in the program's files", "is damaged"})
        answers.On(QLatin1String(text), [&told](QWidget *w) {
            told << CModalAnswerer::Describe(w);
            Click(Button(w, QStringLiteral("OK")));
        });
    OpenFile(corpus);
    auto *settings = GoTo<CTestSettingsWindow>(QStringLiteral("Test Settings"));
    ASSERT_NE(settings, nullptr);
    QWidget *standard = settings->Control(CTestSettingsWindow::Standard);
    Paste(standard, QStringLiteral("TS") + QChar(0x1b) + QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 20000)) << "the ESC was not told";
    EXPECT_TRUE(told[0].contains(QStringLiteral("so it was left out: ESC (U+001B)."))) << told[0].toStdString();
    EXPECT_EQ(Shown(standard), QStringLiteral("TS1"));
    Click(settings->Control(CTestSettingsWindow::SetAsDefaults));
    ASSERT_NE(GoTo(QStringLiteral("Client Information")), nullptr); // the defaults are stored as the page is left

    EndProgram();
    const QString defaults = UserFolder() + QStringLiteral("DefaultSettings.dat");
    QFile file(defaults);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    EXPECT_TRUE(CFileText::DecodeUtf16Le(written).contains(QStringLiteral("\nTest_Standard_UK: TS1\n")));
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(Trigger(frame, QStringLiteral("New Test")));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) != nullptr; }, 20000));
    const QString saved = SaveAsPath(CTestEnvironment::NewFolder(QStringLiteral("paste-defaults")) + "/New.bld");
    EXPECT_EQ(Value(saved, "Test_Standard_UK:"), QStringLiteral("TS1"));
    EXPECT_EQ(Value(saved, "Build_Test_Method:"), QStringLiteral("M")); // the shipped defaults say A
    EXPECT_EQ(told.size(), 1) << told.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_FALSE(QFile::exists(defaults + QStringLiteral(".damaged")));
    file.setFileName(defaults);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written) << "the defaults file was replaced";
}

// Rows copied from a list, each ended by its line end, pasted into the five-line observations
// box: all five rows show, and the file keeps them. Rows pasted below the rows of the deviations
// box keep those that fit, and the engineer is told which were left out.
TEST_F(ProgramPaste, RowsEndingInALineEndFillABoxAndWhatDoesNotFitIsTold)
{
    QStringList told;
    answers.On(QStringLiteral("did not fit"), [&told](QWidget *w) {
        told << CModalAnswerer::Describe(w);
        Click(Button(w, QStringLiteral("OK")));
    });
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("paste-box-rows"));
    OpenFile(corpus);
    auto *observations = GoTo<CCommentsWindow>(QStringLiteral("Test Observations and Comments"));
    ASSERT_NE(observations, nullptr);
    auto *box = static_cast<QTextEdit *>(observations->Control(CCommentsWindow::Comments));
    Paste(box, QStringLiteral("L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("L1\nL2\nL3\nL4\nL5"));

    auto *conditions = GoTo<CCommentsWindow>(QStringLiteral("Testing Conditions"));
    ASSERT_NE(conditions, nullptr);
    auto *deviations = static_cast<QTextEdit *>(conditions->Control(CCommentsWindow::Deviations));
    Paste(deviations, QStringLiteral("Boiler flue uncapped\nCatflap unsealed\n"));
    Key(deviations, Qt::Key_End, Qt::ControlModifier);
    Key(deviations, Qt::Key_Return);
    QGuiApplication::clipboard()->setText(QStringLiteral("Chimney balloon burst\nLetterbox untaped\nSump pump running\n"
                                                         "Hatch open\n"));
    Key(deviations, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(deviations->toPlainText(),
              QStringLiteral("Boiler flue uncapped\nCatflap unsealed\nChimney balloon burst\n"
                             "Letterbox untaped\nSump pump running"));
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 20000)) << "what did not fit was not told";
    EXPECT_TRUE(told[0].contains(QStringLiteral("left out: 1 row, \"Hatch open\"."))) << told[0].toStdString();
    SaveScreenshot(conditions, QStringLiteral("program-box-rows-that-did-not-fit"));

    const QString saved = SaveAsPath(folder + QStringLiteral("/rows.bld"));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nObservations_and_Comments: L1\r\nL2\r\nL3\r\nL4\r\nL5\f\r\n")))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\nDeviations_from_Standard: Boiler flue uncapped\r\nCatflap unsealed\r\n"
                                              "Chimney balloon burst\r\nLetterbox untaped\r\nSump pump running\f\r\n")))
        << saved.toStdString();
    EXPECT_EQ(told.size(), 1) << told.join(QStringLiteral("\n---\n")).toStdString();
}

// Characters that no file holds, in an older test file's boxes and put into the boxes by paste
// and by an input method: the file opens as it did, its boxes show their rows without them; a
// text box leaves them out and tells the engineer, naming them; the zero-flow readings box
// leaves them out without a word, as it does a letter; the file saved holds none of them.
TEST_F(ProgramPaste, CharactersNoFileHoldsAreLeftOutOfTheBoxesAndTold)
{
    QStringList told;
    answers.On(QStringLiteral("cannot be kept in the program's files"), [&told](QWidget *w) {
        told << CModalAnswerer::Describe(w);
        Click(Button(w, QStringLiteral("OK")));
    });
    // Any character but a form feed that ends a value and no file holds.
    const auto refused = [](const QString &text) {
        QStringList names;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != u'\f' && FileCannotHoldCharAt(text, i))
                names << FileCannotHoldCharName(text, i);
        return names.join(QStringLiteral(", "));
    };
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("paste-box-chars"));

    // An older file whose boxes hold them: opened without a word, shown and saved without them.
    QString old = TestFileText(corpus);
    old.replace(QStringLiteral("Comments: None\f"),
                QStringView(u"Comments: Kitchen\033 vents\001 taped\xfffe\f").toString());
    old.replace(
        QStringLiteral("END OF COMMENTS\r\n"),
        QStringView(u"END OF COMMENTS\r\nObservations_and_Comments: Windy\vgusts\007 at times\f\r\n").toString());
    old.replace(QStringLiteral("D_Manual_Entry_Pretest_Baseline_Data: 0.8\r\n"),
                QStringView(u"D_Manual_Entry_Pretest_Baseline_Data: 0.8\033\r\n").toString());
    const QString oldPath = folder + QStringLiteral("/older.bld");
    {
        QFile file(oldPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xff\xfe") + CFileText::EncodeUtf16Le(old));
    }
    ASSERT_FALSE(refused(old).isEmpty());
    OpenFile(oldPath);
    auto *conditions = GoTo<CCommentsWindow>(QStringLiteral("Testing Conditions"));
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(static_cast<QTextEdit *>(conditions->Control(CCommentsWindow::Comments))->toPlainText(),
              QStringLiteral("Kitchen vents taped"));
    auto *observations = GoTo<CCommentsWindow>(QStringLiteral("Test Observations and Comments"));
    ASSERT_NE(observations, nullptr);
    EXPECT_EQ(static_cast<QTextEdit *>(observations->Control(CCommentsWindow::Comments))->toPlainText(),
              QStringLiteral("Windy\ngusts at times"));
    const QString resaved = SaveAsPath(folder + QStringLiteral("/older-saved.bld"));
    EXPECT_EQ(refused(resaved), QString());
    EXPECT_TRUE(resaved.contains(QStringLiteral("\nComments: Kitchen vents taped\f\r\n")));
    EXPECT_TRUE(resaved.contains(QStringLiteral("\nObservations_and_Comments: Windy\r\ngusts at times\f\r\n")));
    EXPECT_TRUE(resaved.contains(QStringLiteral("\nD_Manual_Entry_Pretest_Baseline_Data: 0.8\r\n0.7\r\n0.9\n\f\r\n")));
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral("\n---\n")).toStdString();

    // Pasted into the building preparation box: told, naming each.
    conditions = GoTo<CCommentsWindow>(QStringLiteral("Testing Conditions"));
    ASSERT_NE(conditions, nullptr);
    auto *preparation = static_cast<QTextEdit *>(conditions->Control(CCommentsWindow::Comments));
    Paste(preparation, QStringView(u"Acme\033Ltd\001 \xfffesealed").toString());
    ASSERT_TRUE(WaitFor([&] { return told.size() == 1; }, 20000)) << "the pasted characters were not told";
    EXPECT_TRUE(told[0].contains(QStringLiteral("so they were left out: ESC (U+001B), SOH (U+0001), "
                                                "a non-character (U+FFFE).")))
        << told[0].toStdString();
    EXPECT_EQ(preparation->toPlainText(), QStringLiteral("AcmeLtd sealed"));
    // Committed by an input method into the deviations box, which has the focus.
    auto *deviations = static_cast<QTextEdit *>(conditions->Control(CCommentsWindow::Deviations));
    frame->activateWindow(); // the program's window in front, as the engineer works in it
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }, 10000));
    deviations->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == deviations; }, 10000));
    Key(deviations, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringView(u"Vent\007taped \xffff grille").toString());
    QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
    ASSERT_TRUE(WaitFor([&] { return told.size() == 2; }, 20000)) << "the committed characters were not told";
    EXPECT_TRUE(told[1].contains(QStringLiteral("so they were left out: BEL (U+0007), a non-character (U+FFFF).")))
        << told[1].toStdString();
    EXPECT_EQ(deviations->toPlainText(), QStringLiteral("Venttaped  grille"));

    // The zero-flow readings: pasted and committed, kept as numbers without a word.
    QStringList readings;
    ThroughTheDataTable([](CManualDataEntryWindow *) {},
                        [&readings](CFieldDialog *d) {
                            auto *pre =
                                static_cast<QPlainTextEdit *>(d->Control(CBaselineDataEntryWindow::PreReadings));
                            auto *post =
                                static_cast<QPlainTextEdit *>(d->Control(CBaselineDataEntryWindow::PostReadings));
                            Paste(pre, QStringView(u"1.1\033").toString());
                            post->setFocus(Qt::MouseFocusReason);
                            Key(post, Qt::Key_A, Qt::ControlModifier);
                            QString typed = QStringLiteral("1.2abc");
                            typed += QChar(0);
                            QInputMethodEvent commit;
                            commit.setCommitString(typed);
                            QCoreApplication::sendEvent(post, &commit);
                            readings << pre->toPlainText() << post->toPlainText();
                            Click(Button(d, QStringLiteral("OK")));
                        });
    EXPECT_EQ(readings, QStringList({QStringLiteral("1.1"), QStringLiteral("1.2")}));

    const QString saved = SaveAsPath(folder + QStringLiteral("/pasted.bld"));
    EXPECT_EQ(refused(saved), QString());
    EXPECT_TRUE(saved.contains(QStringLiteral("\nComments: AcmeLtd sealed\f\r\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\nDeviations_from_Standard: Venttaped  grille\f\r\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nD_Manual_Entry_Pretest_Baseline_Data: 1.1\n\f\r\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nD_Manual_Entry_Posttest_Baseline_Data: 1.2\n\f\r\n")));
    EXPECT_EQ(told.size(), 2) << told.join(QStringLiteral("\n---\n")).toStdString();
}
