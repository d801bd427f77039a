#include <gtest/gtest.h>

#include <QFile>

#include "app/CHelpText.h"
#include "common/CFileText.h"
#include "tests/support/CHostileFiles.h"
#include "tests/support/CTestEnvironment.h"

using namespace CHelpText;

TEST(HelpText, FindsTheTopicTitleAndTextUpToTheNextTopic)
{
    const QString text = "@@4 Testing conditions\r\nLine one.\r\nLine two.\r\n@@5 Test settings\r\nSettings.\r\n";
    const Topic four = FindTopic(text, 4);
    ASSERT_TRUE(four.found);
    EXPECT_EQ(four.title, " Testing conditions"); // the blank after the number is the title's
    EXPECT_EQ(four.text, "Line one.\r\nLine two.\r\n");
    const Topic five = FindTopic(text, 5); // the last topic runs to the end of the file
    EXPECT_EQ(five.title, " Test settings");
    EXPECT_EQ(five.text, "Settings.\r\n");
    EXPECT_FALSE(FindTopic(text, 6).found);
    EXPECT_FALSE(FindTopic("", 0).found);
}

TEST(HelpText, AKeyThatStartsALongerNumberIsNotTheTopic)
{
    const QString text = "@@120 Later topic\r\nWrong.\r\n@@12 The topic\r\nRight.\r\n";
    const Topic t = FindTopic(text, 12);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.title, " The topic");
    EXPECT_EQ(t.text, "Right.\r\n");
    EXPECT_FALSE(FindTopic("@@120 Only\r\nx", 12).found);
    EXPECT_EQ(FindTopic("@@1 First\r\na\r\n@@1 Second\r\nb", 1).title, " First"); // first wins
}

TEST(HelpText, TitleLineWithoutCarriageReturnLosesNoText)
{
    EXPECT_EQ(FindTopic("@@7 Title\nText", 7).text, "Text");
    EXPECT_EQ(FindTopic("@@7 Title", 7).text, "");
    EXPECT_EQ(FindTopic("@@7", 7).title, "");
    EXPECT_EQ(FindTopic("@@7  Two blanks \r\nText", 7).title, "  Two blanks "); // the line as the file has it
}

TEST(HelpText, FileEncodings)
{
    const QString text = QString::fromUtf8("@@0 Business information\r\nCaf\u00e9 \u00b0C\r\n");
    // UTF-16LE without byte-order mark, starting with the first topic.
    EXPECT_EQ(DecodeHelpFile(CFileText::EncodeUtf16Le(text)), text);
    // Anything else is 8-bit text, byte for byte.
    const QByteArray latin = QByteArray("@@0 Title\r\nCaf\xe9 \xb0" "C\r\n");
    EXPECT_EQ(DecodeHelpFile(latin), QString::fromUtf8("@@0 Title\r\nCafé °C\r\n"));
    // A UTF-16 file with a byte-order mark is not recognised as UTF-16.
    QByteArray withBom("\xff\xfe", 2);
    withBom += CFileText::EncodeUtf16Le(text);
    EXPECT_FALSE(FindTopic(DecodeHelpFile(withBom), 0).found);
}

TEST(HelpText, MissingFileFindsNothing)
{
    const QString folder = CTestEnvironment::NewFolder("help");
    EXPECT_FALSE(LoadTopic(folder + "/ZVUKhelp.txt", 0).found);
    QFile file(folder + "/ZVUKhelp.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CFileText::EncodeUtf16Le("@@29 Zero flow\r\nCover the fan.\r\n"));
    file.close();
    EXPECT_EQ(LoadTopic(folder + "/ZVUKhelp.txt", 29).text, "Cover the fan.\r\n");
}

// A pipe or a device in place of the help file is no help file: nothing waits, nothing
// fills the memory.
TEST(HelpText, SpecialFileInPlaceOfTheHelpFileFindsNothing)
{
    const QString folder = CTestEnvironment::NewFolder("help");
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/pipe.txt"));
    HostileFiles::CFifoUnblocker unblock(folder + "/pipe.txt");
    for (const QString &path : {folder + "/pipe.txt", QStringLiteral("/dev/zero")}) {
        Topic topic;
        EXPECT_LT(HostileFiles::SecondsOf([&] { topic = LoadTopic(path, 0); }), HostileFiles::kPromptSeconds)
            << path.toStdString();
        EXPECT_FALSE(topic.found) << path.toStdString();
    }
}

// The help file we ship has a topic for every number the program asks for, in
// ascending order, encoded as the reader expects.
TEST(HelpText, ShippedHelpFileHasEveryTopic)
{
    QFile file(CTestEnvironment::SourceDir() + "/resources/program/ZVUKhelp.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith(QByteArray("@\0@\0", 4)));
    const QString text = DecodeHelpFile(bytes);
    const int used[] = {0,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  18,  29,  30,  31,  43,  44,  102, 103,
                        104, 105, 106, 107, 110, 111, 112, 113, 114, 116, 117, 118, 119, 122, 123, 124, 125, 126, 127,
                        128, 129, 130, 131, 132, 133, 135, 136, 137, 200, 201, 202, 203, 204, 205, 209};
    int lastAt = -1;
    for (int topic : used) {
        const Topic t = FindTopic(text, topic);
        EXPECT_TRUE(t.found) << topic;
        EXPECT_FALSE(t.title.isEmpty()) << topic;
        EXPECT_GT(t.text.trimmed().size(), 40) << topic;
        const int at = static_cast<int>(text.indexOf("@@" + QString::number(topic) + " "));
        EXPECT_GT(at, lastAt) << topic;
        lastAt = at;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == u'\r') << "bare line feed at " << i;
        }
    }
}

// The observations page's topic tells what becomes of its text: it is kept with the test and
// printed on no report (the reports print the testing conditions) nor lodged.
TEST(HelpText, ObservationsTopicSaysTheTextIsKeptNotPrinted)
{
    const Topic topic = LoadTopic(CTestEnvironment::SourceDir() + "/resources/program/ZVUKhelp.txt", 43);
    ASSERT_TRUE(topic.found);
    EXPECT_FALSE(topic.text.contains("printed on the test report")) << topic.text.toStdString();
    EXPECT_TRUE(topic.text.contains("not printed on the reports")) << topic.text.toStdString();
    EXPECT_TRUE(topic.text.contains("saved with the test")) << topic.text.toStdString();
}
