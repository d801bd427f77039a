// A file whose readings are missing is told as damaged when it opens; saved again, it still
// keeps everything that was intact in it: each test's block with its environmental
// conditions, though no zero-flow reading opens or closes the test.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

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
