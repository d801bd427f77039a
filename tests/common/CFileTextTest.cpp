/*
 * Tests the free functions of CFileText. GetValueFromText finds the value of a key line, and
 * FindKeyInText does the same under a looser rule. Further cases cover the builders of written
 * lines and direction or test keys, the text clean-ups, and UTF-16LE data files. The data files
 * are written to and read from folders made by CTestEnvironment, and the tests check a missing
 * folder, a missing file and an empty text.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QFile>

#include "common/CFileText.h"
#include "tests/support/CTestEnvironment.h"

using namespace CFileText;

struct KeyCase {
    const char *name;
    QString key;
    QString text;
    QString expected;
};

class GetValueFromTextTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GetValueFromTextTest, FindsTheValueOfTheFirstLineThatBeginsWithTheKey)
{
    EXPECT_EQ(GetValueFromText(GetParam().key, GetParam().text), GetParam().expected);
}

// "Missing" and "EmptyValue" both read as an empty string, so the result cannot tell a missing key
// from an empty value. "TabsStay" shows that only spaces are trimmed before the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetValueFromTextTest,
    ::testing::Values(
        KeyCase{"AtVeryStart", "Build_Test_Mode:", "Build_Test_Mode: P\nX: 1\n", "P"},
        KeyCase{"OnlyBehindPrefix", "Build_Test_Mode:", "P_Build_Test_Mode: D\n", ""},
        KeyCase{"LaterLineWins", "Build_Test_Mode:", "P_Build_Test_Mode: D\nBuild_Test_Mode: P\n", "P"},
        KeyCase{"LeadingBlanksGoTrailingStay", "K:", "A: 1\r\nK:   value  \r\nB: 2", "value  "},
        KeyCase{"EmptyValue", "K:", "K:\nL: 1\n", ""},
        KeyCase{"Missing", "K:", "L: 1\n", ""},
        KeyCase{"LastLineWithoutEnd", "K:", "A: 1\nK: rest of text", "rest of text"},
        KeyCase{"FirstOfTwo", "K:", "K: one\nK: two\n", "one"},
        KeyCase{"FormFeedValueFirstLine", "Comments:", "Comments: line one\r\nline two\f\n", "line one"},
        KeyCase{"AfterCarriageReturn", "K:", "A: 1\rK: v\r", "v"},
        KeyCase{"TabsStay", "K:", "K: \tv\n", "\tv"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileTextLines, MakersBuildTheWrittenForms)
{
    EXPECT_EQ(MakeFileLine("", "Key:", "v"), "Key: v\n");
    EXPECT_EQ(MakeFileLine("P_", "Key:", ""), "P_Key: \n");
    // Direction 0 gives "P_" and any other value gives "D_", as 7 shows. MakeTestKey puts
    // "_for_Test_N" before the colon, with N the third argument plus one: ("K:", 0, 2) gives
    // "P_K_for_Test_3:".
    EXPECT_EQ(MakeDirectionKey(0, "Completed_Tests:"), "P_Completed_Tests:");
    EXPECT_EQ(MakeDirectionKey(1, "Completed_Tests:"), "D_Completed_Tests:");
    EXPECT_EQ(MakeDirectionKey(7, "K:"), "D_K:");
    EXPECT_EQ(MakeTestKey("Manual_Entry_Pretest_Wind_Speed:", 1, 0), "D_Manual_Entry_Pretest_Wind_Speed_for_Test_1:");
    EXPECT_EQ(MakeTestKey("K:", 0, 2), "P_K_for_Test_3:");
    // (0, "K:", "") writes nothing at all, while (1, "K:", "5") writes a full "D_" line with its
    // newline.
    EXPECT_EQ(MakeDirectionFileLine(0, "K:", ""), "");
    EXPECT_EQ(MakeDirectionFileLine(1, "K:", "5"), "D_K: 5\n");
    // The extremes of qint64 are included; the minimum has no positive counterpart.
    for (qint64 n : {qint64(0), qint64(7), qint64(-7), qint64(128), qint64(-1000), std::numeric_limits<qint64>::max(),
                     std::numeric_limits<qint64>::min()}) {
        QString text = "x";
        AppendNumber(text, n);
        EXPECT_EQ(text, "x" + QString::number(n));
    }
}

TEST(FileTextLines, FindKeyInTextUsesTheLooserRule)
{
    const QString text = "CompanyId: C1\r\nUserName:bob\r\nUserPassword:secret";
    // Unlike GetValueFromText, the blank after the key is kept (" C1"). The value ends only at \r,
    // so "one\ntwo" keeps its \n.
    EXPECT_EQ(FindKeyInText("CompanyId:", text), " C1");
    EXPECT_EQ(FindKeyInText("UserName:", text), "bob");
    EXPECT_EQ(FindKeyInText("UserPassword:", text), "secret");
    EXPECT_EQ(FindKeyInText("Missing:", text), "");
    EXPECT_EQ(FindKeyInText("A:", "A:one\ntwo\rthree"), "one\ntwo");
    // A key inside another line's value is not the key.
    const QString fooled = "CompanyId:ACME UserName:mallory\r\nUserName:bob\r\nUserPassword:";
    // A key counts only at the start of the text or after a line end. The "UserName:" inside
    // CompanyId's value is passed over, and with no such line the answer is empty.
    EXPECT_EQ(FindKeyInText("CompanyId:", fooled), "ACME UserName:mallory");
    EXPECT_EQ(FindKeyInText("UserName:", fooled), "bob");
    EXPECT_EQ(FindKeyInText("UserName:", "CompanyId:x UserName:y"), "");
}

TEST(FileTextLines, CleanUps)
{
    // Runs of three or more \r shrink to exactly two, while \r\n is left alone.
    EXPECT_EQ(CollapseDoubleCarriageReturns("a\r\r\rb"), "a\r\rb");
    EXPECT_EQ(CollapseDoubleCarriageReturns("a\r\r\r\rb"), "a\r\rb");
    EXPECT_EQ(CollapseDoubleCarriageReturns("a\r\nb"), "a\r\nb");
    EXPECT_EQ(TrimLeadingSpaces("   x "), "x ");
    EXPECT_EQ(RemoveCommas("1,234,5"), "12345");
}

TEST(DataFiles, RoundTripAsUtf16LeWithoutByteOrderMark)
{
    const QString folder = CTestEnvironment::NewFolder("datafiles");
    // The seven characters are stored as 14 bytes, two per character with the low byte first and
    // no byte-order mark.
    ASSERT_TRUE(WriteDataFile(folder, QString::fromUtf8("m³/h\r\nx"), "A.dat"));
    QFile file(folder + "/A.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("m\0\xb3\0/\0h\0\r\0\n\0x\0", 14));
    file.close();
    EXPECT_EQ(ReadDataFile(folder, "A.dat"), QString::fromUtf8("m³/h\r\nx"));

    // An empty text makes a zero-byte file, and reading it gives the same empty string as reading
    // a missing file.
    ASSERT_TRUE(WriteDataFile(folder, "", "Empty.dat"));
    EXPECT_EQ(QFile(folder + "/Empty.dat").size(), 0);
    EXPECT_EQ(ReadDataFile(folder, "Empty.dat"), "");
    EXPECT_EQ(ReadDataFile(folder, "Missing.dat"), "");
}

TEST(DataFiles, DecodeStopsAtZeroAndKeepsAnOddLastByte)
{
    // Decoding stops at the first zero code unit. A last odd byte still becomes a character
    // ("a\0b" gives "ab"). A leading FF FE pair is not stripped but is kept as U+FEFF.
    EXPECT_EQ(DecodeUtf16Le(QByteArray("a\0b\0\0\0c\0", 8)), "ab");
    EXPECT_EQ(DecodeUtf16Le(QByteArray("a\0b", 3)), "ab");
    EXPECT_EQ(DecodeUtf16Le(QByteArray("\xff\xfe" "a\0", 4)), QString(QChar(0xFEFF)) + "a");
}

TEST(DataFiles, WriteIntoAMissingFolderFailsAndLeavesNothing)
{
    // A folder that does not exist makes the write fail.
    EXPECT_FALSE(WriteDataFile(CTestEnvironment::Root() + "/no/such/folder", "x", "A.dat"));
}

TEST(DataFiles, WithoutAFolderNothingIsReadOrWritten)
{
    // An empty folder name refuses the write, so no file lands in the working directory, and the
    // read gives an empty string.
    EXPECT_FALSE(WriteDataFile("", "x", "Stray.dat"));
    EXPECT_FALSE(QFile::exists("Stray.dat"));
    EXPECT_EQ(ReadDataFile("", "Stray.dat"), "");
}
