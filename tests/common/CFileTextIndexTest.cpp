/*
 * Checks CFileTextIndex, which indexes a file text once and answers key lookups, against
 * CFileText::GetValueFromText, the line rule. Parameterised cases and random texts show the two
 * agree wherever there are no multi-line values. Further cases show that lines inside a multi-line
 * value, ended by a form feed or by a given end marker, are never taken as key lines. The last
 * cases cover copying an index and indexing a large damaged text in one pass.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"

namespace {

// name becomes the test's name through the lambda passed to INSTANTIATE_TEST_SUITE_P, so it must
// be a valid, unique test name.
struct IndexCase {
    const char *name;
    QString key;
    QString text;
    QString expected;
};

class FileTextIndexLookup : public ::testing::TestWithParam<IndexCase> {};

// Outside multi-line values the index answers exactly as the line rule over the text.
TEST_P(FileTextIndexLookup, AgreesWithTheLineRule)
{
    // Both the index and the line rule are held to the same expected value, so a case that fails
    // in only one of them shows which side differs.
    const IndexCase &c = GetParam();
    const CFileTextIndex index(c.text);
    EXPECT_EQ(index.GetValue(c.key), c.expected);
    EXPECT_EQ(CFileText::GetValueFromText(c.key, c.text), c.expected);
}

// A key counts only at the start of the text or right after a \n or \r. A "P_" prefix hides it.
// The first matching line wins. Leading blanks of the value go and trailing ones stay. A key
// without a colon is a plain prefix, so "Manual_Data" reads "_1: 5".
INSTANTIATE_TEST_SUITE_P(
    Cases, FileTextIndexLookup,
    ::testing::Values(
        IndexCase{"AtVeryStart", "Build_Test_Mode:", "Build_Test_Mode: P\nX: 1\n", "P"},
        IndexCase{"OnlyBehindPrefix", "Build_Test_Mode:", "P_Build_Test_Mode: D\n", ""},
        IndexCase{"LaterLineWins", "Build_Test_Mode:", "P_Build_Test_Mode: D\nBuild_Test_Mode: P\n", "P"},
        IndexCase{"LeadingBlanksGoTrailingStay", "K:", "A: 1\r\nK:   value  \r\nB: 2", "value  "},
        IndexCase{"EmptyValue", "K:", "K:\nL: 1\n", ""},
        IndexCase{"LastLineWithoutEnd", "K:", "A: 1\nK: rest of text", "rest of text"},
        IndexCase{"FirstOfTwo", "K:", "K: one\nK: two\n", "one"},
        IndexCase{"FormFeedValueFirstLine", "Comments:", "Comments: line one\r\nline two\f\r\n", "line one"},
        IndexCase{"AfterCarriageReturn", "K:", "A: 1\rK: v\r", "v"},
        IndexCase{"KeyWithInnerBlanks", "ModelV (230V) Serial Number:", "ModelV (230V) Serial Number: 77\n", "77"},
        IndexCase{"KeyWithoutColonIsAPrefix", "Manual_Data", "X: 1\nManual_Data_1: 5\n", "_1: 5"},
        IndexCase{"ColonInValue", "Test_Time:", "Test_Time: 10:20:30\n", "10:20:30"}),
    [](const auto &info) { return std::string(info.param.name); });

// Text typed into a comment, observation or reading list must never stand in for a key.
TEST(FileTextIndex, KeysInsideMultiLineValuesAreNotKeyLines)
{
    // Each decoy line sits inside a value ended by \f: "Name: typed" and the 19990101 date inside
    // the comments, and "P_Completed_Tests: 99" inside the baseline value. That is why the later
    // lines win, even though the first match wins elsewhere.
    const QString text = QStringLiteral("Observations_and_Comments: first\r\nTest_Date_ZEL_Univ: 19990101\r\n"
                                        "Name: typed\f\r\nEND OF COMMENTS\r\nTest_Date_ZEL_Univ: 20240501\nName: Real\n"
                                        "P_Manual_Entry_Pretest_Baseline_Data: 1.0\r\nP_Completed_Tests: 99\r\n\f\r\n"
                                        "P_Completed_Tests: 2\n");
    const CFileTextIndex index(text);
    EXPECT_EQ(index.GetValue(QStringLiteral("Test_Date_ZEL_Univ:")), QStringLiteral("20240501"));
    EXPECT_EQ(index.GetValue(QStringLiteral("Name:")), QStringLiteral("Real"));
    EXPECT_EQ(index.GetValue(QStringLiteral("P_Completed_Tests:")), QStringLiteral("2"));
    // The form feed value drops the blank after the key and stops before the \f, keeping the inner
    // \r\n line ends.
    EXPECT_EQ(index.GetFormFeedValue(QStringLiteral("Observations_and_Comments:")),
              QStringLiteral("first\r\nTest_Date_ZEL_Univ: 19990101\r\nName: typed"));
}

TEST(FileTextIndex, CommentsKeyInsideObservationsIsNotTaken)
{
    const CFileTextIndex index(QStringLiteral("Observations_and_Comments: obs\f\r\nX: 1\n"));
    // -1 is FindKeyLine's answer for no key line. Here "Comments:" occurs only in the middle of
    // the observations line.
    EXPECT_EQ(index.FindKeyLine(u"Comments:"), -1);
}

TEST(FileTextIndex, OlderCommentsEndAtEndOfComments)
{
    // With an explicit end marker, the value keeps the \r\n before "END OF COMMENTS". The "Name:
    // x" inside it is hidden, so the later "Name: y" is found.
    const CFileTextIndex index(QStringLiteral("Comments:  two\r\nlines\r\nName: x\r\nEND OF COMMENTS\r\nName: y\n"));
    EXPECT_EQ(index.GetFormFeedValue(QStringLiteral("Comments:"), QStringLiteral("END OF COMMENTS")),
              QStringLiteral("two\r\nlines\r\nName: x\r\n"));
    EXPECT_EQ(index.GetValue(QStringLiteral("Name:")), QStringLiteral("y"));
}

TEST(FileTextIndex, MultiLineValueWithoutEndReadsEmptyAndLeavesLaterKeys)
{
    // A value with no ending \f reads as empty, and it does not swallow the key lines after it.
    const CFileTextIndex index(QStringLiteral("Deviations_from_Standard: no end\nName: n\n"));
    EXPECT_EQ(index.GetFormFeedValue(QStringLiteral("Deviations_from_Standard:")), QString());
    EXPECT_EQ(index.GetValue(QStringLiteral("Name:")), QStringLiteral("n"));
}

TEST(FileTextIndex, CopiesIndexTheirOwnText)
{
    // The original is destroyed before the lookup, so the copy must answer from its own text and
    // not from the original's.
    CFileTextIndex copy;
    {
        const CFileTextIndex original(QStringLiteral("A: 1\nB: 2\n"));
        copy = original;
    }
    EXPECT_EQ(copy.GetValue(QStringLiteral("B:")), QStringLiteral("2"));
}

} // namespace

namespace {

// Without multi-line values the index must agree with the line rule on any text: random
// texts of a few keys, blanks, colons and both line ends, every key looked up.
TEST(FileTextIndex, AgreesWithTheLineRuleOnRandomTexts)
{
    // The pieces mix \r, \n and \r\n line ends, bare colons and keys that are prefixes of one
    // another ("A:", "AB:", "P_A:"). The keys add odd forms such as ":", "A: " and "B::".
    const QStringList pieces = {QStringLiteral("A:"), QStringLiteral("B:"), QStringLiteral("P_A:"), QStringLiteral("AB:"),
                                QStringLiteral(" "), QStringLiteral("x"), QStringLiteral(":"), QStringLiteral("\n"),
                                QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("A"), QStringLiteral("7")};
    const QStringList keys = {QStringLiteral("A:"), QStringLiteral("B:"), QStringLiteral("P_A:"), QStringLiteral("AB:"),
                              QStringLiteral(":"), QStringLiteral("A"), QStringLiteral("x:"),
                              QStringLiteral("A: "), QStringLiteral("A:x"), QStringLiteral("B::")};
    // A fixed-seed linear congruential generator makes every run build the same 2000 texts, so a
    // failure reproduces. next() yields 15 bits, and each text has 0 to 23 pieces.
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = static_cast<int>(next() % 24);
        for (int i = 0; i < length; ++i)
            text += pieces[next() % pieces.size()];
        const CFileTextIndex index(text);
        for (const QString &key : keys)
            ASSERT_EQ(index.GetValue(key), CFileText::GetValueFromText(key, text))
                << "key " << key.toStdString() << " in " << QString(text).replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString();
    }
}

} // namespace

namespace {

// A damaged text of many value keys without their ends is indexed in one pass (a search
// per key line to the end of the text would take hours here).
TEST(FileTextIndex, ManyUnendedValueKeysStillIndex)
{
    QString text;
    // This makes 400000 key lines that each open a multi-line value that never ends. The lookup of
    // the final "Name:" must still work, and the comments value must read empty.
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("Comments:\nDeviations_from_Standard: x\n");
    text += QStringLiteral("Name: last\n");
    const CFileTextIndex index(text);
    EXPECT_EQ(index.GetValue(QStringLiteral("Name:")), QStringLiteral("last"));
    EXPECT_TRUE(index.GetFormFeedValue(QStringLiteral("Comments:"), QStringLiteral("END OF COMMENTS")).isEmpty());
}

} // namespace
