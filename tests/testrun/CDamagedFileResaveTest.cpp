// A file whose readings are missing is told as damaged when it opens; saved again, it still
// keeps everything that was intact in it: each test's block with its environmental
// conditions, though no zero-flow reading opens or closes the test.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <QStringList>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/OpenedTestFile.h"
#include "tests/support/TestFiles.h"

namespace {

QString ReadText(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? CTestFile::DecodeFileBytes(in.readAll()) : QString();
}

bool IsTestTitle(const QString &line)
{
    return (line.startsWith(QStringLiteral("PRESSURIZATION TEST ")) ||
            line.startsWith(QStringLiteral("DEPRESSURIZATION TEST "))) &&
           line.back().isDigit();
}

// The lines of each test's block ("PRESSURIZATION TEST 2" and what follows up to the next
// blank line), each as "title|line".
QStringList TestBlockLines(const QString &text)
{
    QStringList lines;
    QString title;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (IsTestTitle(line))
            title = line;
        else if (line.isEmpty())
            title.clear();
        else if (!title.isEmpty())
            lines << title + QLatin1Char('|') + line;
    }
    return lines;
}

} // namespace

TEST(DamagedFileResave, EveryTestBlockWithItsConditionsIsKept)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString source = CTestEnvironment::SourceDir();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("damaged-resave"));
    const struct {
        const char *name;
        int blocks;
        QStringList values; // intact environmental values the save must keep
    } files[] = {
        {"filled-test.bld", 3,
         {QStringLiteral("PRESSURIZATION TEST 1|P_Manual_Entry_Pretest_Indoor_Temperature_for_Test_1: 21.5"),
          QStringLiteral("PRESSURIZATION TEST 2|P_Manual_Entry_Pretest_Indoor_Temperature_for_Test_2: 21.5"),
          QStringLiteral("DEPRESSURIZATION TEST 1|D_Manual_Entry_Pretest_Indoor_Temperature_for_Test_1: 19"),
          QStringLiteral("DEPRESSURIZATION TEST 1|D_Manual_Entry_Posttest_Wind_Speed_for_Test_1: 3")}},
        {"old-version-saved.bld", 2,
         {QStringLiteral("PRESSURIZATION TEST 1|P_Manual_Entry_Pretest_Barometric_Pressure_for_Test_1: 1005.2"),
          QStringLiteral("DEPRESSURIZATION TEST 1|D_Manual_Entry_Pretest_Wind_Speed_for_Test_1: 3")}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        const QString input = source + QStringLiteral("/tests/testinfo/corpus/") + QLatin1String(f.name);
        const QStringList before = TestBlockLines(ReadText(input));
        for (const QString &value : f.values)
            ASSERT_TRUE(before.contains(value)) << value.toStdString();

        CTestSession session;
        ASSERT_EQ(session.file.OpenTestFile(input), CTestFile::OpenResult::Loaded);
        const QString saved = folder + QStringLiteral("/saved.bld");
        ASSERT_TRUE(session.file.SaveFile(saved, 1));
        const QString text = ReadText(saved);
        const QStringList after = TestBlockLines(text);
        for (const QString &line : before)
            EXPECT_TRUE(after.contains(line)) << "lost: " << line.toStdString();
        int titles = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            titles += IsTestTitle(line.trimmed()) ? 1 : 0;
        EXPECT_EQ(titles, f.blocks);

        // Opened once more, the saved file gives the same file again.
        CTestSession again;
        ASSERT_EQ(again.file.OpenTestFile(saved), CTestFile::OpenResult::Loaded);
        const QString twice = folder + QStringLiteral("/twice.bld");
        ASSERT_TRUE(again.file.SaveFile(twice, 1));
        EXPECT_EQ(ReadText(twice), text);
    }
}

namespace {

QString Damaged(QString text, const QString &from, const QString &to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// The text without the section of that title (its title line up to the next empty line).
QString WithoutSection(const QString &text, const QString &title)
{
    const qsizetype at = text.indexOf(QLatin1Char('\n') + title + QLatin1Char('\n'));
    EXPECT_GE(at, 0) << title.toStdString();
    const qsizetype end = text.indexOf(QStringLiteral("\n\n"), at + 1);
    return text.left(at) + (end < 0 ? QStringLiteral("\n") : text.mid(end));
}

// The lines of a file as "key: value", each with the section it stands in; the results and
// deviations, computed again on every load, are left out.
QStringList KeptLines(const QString &text)
{
    QStringList lines;
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.contains(QLatin1Char(':'))) {
            if (!line.trimmed().isEmpty() && line == line.toUpper())
                section = line;
            continue;
        }
        if (section.endsWith(QStringLiteral("RESULTS")) || section.contains(QStringLiteral("DEVIATIONS")) ||
            line.contains(QStringLiteral("_for_Test ")))
            continue;
        lines << section + QLatin1Char('|') + line;
    }
    return lines;
}

struct Opened {
    QStringList told;
    double c[2] = {-1.0, -1.0};
    double q50[2] = {-1.0, -1.0};
    QString saved;
};

Opened OpenAndSave(const QString &path, const QString &savedPath)
{
    const OpenedTestFile file = OpenAndSaveTestFile(path, savedPath);
    Opened opened;
    opened.told = file.told;
    for (int d = 0; d < 2; ++d) {
        if (file.session->results.IsValid(d, RQ_LeakageCoefficient))
            opened.c[d] = file.session->results.Value(d, RQ_LeakageCoefficient);
        if (file.session->results.IsValid(d, RQ_FlowAtReference))
            opened.q50[d] = file.session->results.Value(d, RQ_FlowAtReference);
    }
    opened.saved = file.saved;
    return opened;
}

} // namespace

// Test files damaged as a disk, a copy or a hand edit damages them, opened and saved: every
// damage is told, by its name; every line that was intact is saved as it was; a reading the
// file lacks or cannot give is never saved as a reading of zeros, but kept as it stands and
// left out of the results, which the intact readings still give; and the saved file, opened
// again, is still told as damaged where it lacks readings.
TEST(DamagedFileResave, EveryDamageIsToldAndWhatWasIntactIsKept)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString source = CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/");
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("damaged-table"));
    const QString manual = ReadText(source + QStringLiteral("manual-test.bld"));
    const QString both = ReadText(source + QStringLiteral("two-directions-automatic.bld"));
    const QString zonal = ReadText(source + QStringLiteral("two-directions-zonal.bld"));
    enum Results { Same, Close }; // as the whole file gives them, or near them from fewer readings
    const struct {
        const char *name;
        QString original;
        QString damaged;
        QStringList told;      // what the message must say
        QStringList changed;   // keys the save may write otherwise (the count it takes)
        bool toldAgain;        // the saved file still lacks something
        Results results;
    } cases[] = {
        {"a building pressure that is no number", manual,
         Damaged(manual, "D_Data_pt_3: 2 -35.000000 -35.000000", "D_Data_pt_3: 2 -35.000000 x35.000000"),
         {QStringLiteral("D_Data_pt_3: its building pressure \"x35.000000\" is not a number")}, {}, true, Close},
        {"a flow of nan", manual, Damaged(manual, "56.300000 605.092077", "56.300000 nan"),
         {QStringLiteral("D_Data_pt_3: its flow \"nan\" is not a number")}, {}, true, Close},
        {"a fan pressure of inf", manual, Damaged(manual, "-45.000000 78.200000", "-45.000000 inf"),
         {QStringLiteral("D_Data_pt_5: its fan pressure \"inf\" is not a number")}, {}, true, Close},
        {"letters after a number", manual, Damaged(manual, "547.301939", "547.301939abc"),
         {QStringLiteral("D_Data_pt_2: its flow \"547.301939abc\" is not a number")}, {}, true, Close},
        {"a line cut inside", manual,
         Damaged(manual, "D_Data_pt_6: 2 -50.000000 -50.000000 89.800000 763.056296 0.000000 0.000000 END",
                 "D_Data_pt_6: 2 -50.000000 -50.0"),
         {QStringLiteral("D_Data_pt_6: it is cut short at its building pressure")}, {}, true, Close},
        {"a reading line missing", manual,
         Damaged(manual, "D_Data_pt_4: 2 -40.000000 -40.000000 67.000000 659.724873 0.000000 0.000000 END\n", ""),
         {QStringLiteral("D_Data_pt_4 is missing.")}, {}, true, Close},
        {"a count of 99", manual, Damaged(manual, "D_Station_count: 9\n", "D_Station_count: 99\n"),
         {QStringLiteral("D_Data_pt_9 to D_Data_pt_98 are missing.")}, {}, true, Same},
        {"a count that is no number", manual, Damaged(manual, "D_Station_count: 9\n", "D_Station_count: nine\n"),
         {QStringLiteral("D_Station_count: \"nine\" is not a count of readings; the number of readings was taken "
                         "from the file: 9.")},
         {QStringLiteral("D_Station_count:")}, false, Same},
        {"a count of tests that is no number", both,
         Damaged(both, "P_Completed_Tests: 1\n", "P_Completed_Tests: one\n"),
         {QStringLiteral("P_Completed_Tests: \"one\" is not a count of tests; the number of tests was taken from "
                         "its readings: 1.")},
         {QStringLiteral("P_Completed_Tests:")}, false, Same},
        {"a manual test without its settings", manual, WithoutSection(manual, QStringLiteral("TEST SETTINGS INFO")),
         {QStringLiteral("The file has no TEST SETTINGS INFO section"), QStringLiteral("taken as a manual test")},
         {}, false, Same},
        {"two directions without their settings", both, WithoutSection(both, QStringLiteral("TEST SETTINGS INFO")),
         {QStringLiteral("The file has no TEST SETTINGS INFO section")}, {}, false, Same},
        {"zones without their settings", zonal, WithoutSection(zonal, QStringLiteral("TEST SETTINGS INFO")),
         {QStringLiteral("The file has no TEST SETTINGS INFO section")}, {}, false, Same},
        {"no building information", manual, WithoutSection(manual, QStringLiteral("DWELLING INFO")),
         {QStringLiteral("The file has no DWELLING INFO section")}, {}, false, Same},
        {"no equipment information", manual, WithoutSection(manual, QStringLiteral("EQUIPMENT INFO")),
         {QStringLiteral("The file has no EQUIPMENT INFO section")}, {}, false, Same},
        {"text for the volume", manual, Damaged(manual, "Dwelling_Volume: 200\n", "Dwelling_Volume: two hundred\n"),
         {QStringLiteral("Dwelling_Volume: \"two hundred\" is not a number")}, {}, true, Same},
        {"text for the target tolerance", both,
         Damaged(both, "Target_Tolerance: 2.0\n", "Target_Tolerance: 2.0 Pa\n"),
         {QStringLiteral("Target_Tolerance: \"2.0 Pa\" is not a number")}, {}, true, Same},
        {"text for a ring calibration", manual,
         Damaged(manual, "Fan_Calib_ModelV_230V_Ring3: 19.30 0.5157", "Fan_Calib_ModelV_230V_Ring3: 19.30 n/a"),
         {QStringLiteral("Fan_Calib_ModelV_230V_Ring3: \"n/a\" is not a number")}, {}, true, Same},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString input =
            WriteTestFile(folder + QStringLiteral("/damaged.bld"), CTestFile::EncodeFileText(c.damaged));
        const QString originalPath =
            WriteTestFile(folder + QStringLiteral("/original.bld"), CTestFile::EncodeFileText(c.original));
        const Opened whole = OpenAndSave(originalPath, folder + QStringLiteral("/whole.bld"));
        ASSERT_TRUE(whole.told.isEmpty()) << whole.told.join(QLatin1Char('\n')).toStdString();

        const Opened opened = OpenAndSave(input, folder + QStringLiteral("/saved.bld"));
        ASSERT_EQ(opened.told.size(), 1) << opened.told.join(QLatin1Char('\n')).toStdString();
        for (const QString &said : c.told)
            EXPECT_TRUE(opened.told[0].contains(said)) << said.toStdString() << "\n" << opened.told[0].toStdString();

        // Every intact line the whole file keeps is saved as it was; a reading is saved as it
        // stands or not at all.
        const QStringList saved = KeptLines(opened.saved);
        const QStringList kept = KeptLines(whole.saved);
        for (const QString &line : KeptLines(c.damaged)) {
            const bool mayChange = std::any_of(c.changed.begin(), c.changed.end(),
                                               [&](const QString &key) { return line.contains(QLatin1Char('|') + key); });
            if (!mayChange && kept.contains(line)) {
                EXPECT_TRUE(saved.contains(line)) << "changed or lost: " << line.toStdString();
            }
        }
        EXPECT_EQ(DataPointLines(opened.saved), DataPointLines(c.damaged));

        // The intact readings give the results.
        for (int d = 0; d < 2; ++d) {
            if (whole.c[d] < 0.0)
                continue;
            if (c.results == Same) {
                EXPECT_EQ(opened.c[d], whole.c[d]) << d;
            } else {
                EXPECT_GT(opened.c[d], 0.0) << d;
                EXPECT_NEAR(opened.q50[d], whole.q50[d], 0.03 * whole.q50[d]) << d;
            }
        }

        const Opened again = OpenAndSave(folder + QStringLiteral("/saved.bld"), folder + QStringLiteral("/again.bld"));
        EXPECT_EQ(!again.told.isEmpty(), c.toldAgain) << again.told.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(again.saved, opened.saved);
    }
}
