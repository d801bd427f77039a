// Parsing of report markup: which tag is recognised, what each run holds, and the
// plain-text form of user text.
#include <gtest/gtest.h>

#include "common/ReportMarkup.h"

namespace {

// The whole token stream of a text, as "tag7" for tags and "[run]" for runs; the state
// the tags set is appended at the end.
std::string Tokens(const QString &input, int *indentOut = nullptr, QString *colourOut = nullptr)
{
    QString text = input;
    QString colour = QStringLiteral("blk");
    int indent = 0;
    QString out;
    for (int guard = 0; guard < 100; ++guard) {
        QString run;
        const MarkupToken t = TakeMarkupToken(text, run, colour, indent);
        if (t.tag >= 0)
            out += QStringLiteral("tag%1").arg(t.tag);
        if (t.tag == kTagNone || t.tag == kTagSpaces)
            out += QStringLiteral("[%1]").arg(run);
        out += u' ';
        if (!(t.position > 0 || t.tag >= 0))
            break;
    }
    if (indentOut)
        *indentOut = indent;
    if (colourOut)
        *colourOut = colour;
    return out.trimmed().toStdString();
}

} // namespace

TEST(ReportMarkupTest, TokenStreams)
{
    struct Case {
        const char16_t *text;
        const char *tokens;
    } cases[] = {
        {u"Q\\sub50\\reg:", "[Q] tag8 [50] tag7 [:]"},
        {u"plain text", "[plain text]"},
        {u"\\boldAverage", "tag2 [Average]"},
        // "\norm" is a weight, not a new line followed by "orm".
        {u"a\\normb", "[a] tag1 [b]"},
        {u"Internal Temperature\\n(\u00B0C)", "[Internal Temperature] tag10 [(\u00B0C)]"},
        {u"\\super2\\reg", "tag9 [2] tag7 []"},
        {u"\\light\\ital\\xital\\ul\\xul", "tag0 tag3 tag4 tag5 tag6 []"},
        {u"a\\sp03b", "[a] tag11[   ] [b]"},
        {u"\\sp00x", "tag11[] [x]"},
        {u"\\sp5xy", "tag11[     ] [y]"},  // reading stops at the first non-digit
        {u"\\spx5y", "tag11[] [y]"},
        {u"\\ab\\c", "[\\ab\\c]"},        // a backslash that starts no tag is text
        {u"", "[]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Tokens(QString::fromUtf16(c.text)), c.tokens) << QString::fromUtf16(c.text).toStdString();
}

TEST(ReportMarkupTest, IndentAndColourWords)
{
    int indent = 0;
    QString colour;
    EXPECT_EQ(Tokens(QStringLiteral("\\indent04A"), &indent), "tag12 [A]");
    EXPECT_EQ(indent, 4);
    EXPECT_EQ(Tokens(QStringLiteral("\\colredYes"), nullptr, &colour), "tag13 [Yes]");
    EXPECT_EQ(colour, QStringLiteral("red"));
    EXPECT_EQ(Tokens(QStringLiteral("\\colbluNo"), nullptr, &colour), "tag13 [No]");
    EXPECT_EQ(colour, QStringLiteral("blu"));
}

TEST(ReportMarkupTest, TextCutShortAfterACountOrColourStopsCleanly)
{
    int indent = -1;
    QString colour;
    EXPECT_EQ(Tokens(QStringLiteral("\\sp"), nullptr), "tag11[] []");
    EXPECT_EQ(Tokens(QStringLiteral("x\\sp3"), nullptr), "[x] tag11[   ] []");
    EXPECT_EQ(Tokens(QStringLiteral("\\indent"), &indent), "tag12 []");
    EXPECT_EQ(indent, 0);
    EXPECT_EQ(Tokens(QStringLiteral("\\colre"), nullptr, &colour), "tag13 []");
    EXPECT_EQ(colour, QStringLiteral("re"));
}

TEST(ReportMarkupTest, SplitIntoLines)
{
    struct Case {
        const char16_t *text;
        QStringList pieces;
    } cases[] = {
        {u"Internal Temperature\\n(\u00B0C)", {QStringLiteral("Internal Temperature"), QString::fromUtf16(u"(\u00B0C)")}},
        {u"\\nA\\n\\nB\\n", {QStringLiteral("A"), QStringLiteral("B")}},
        {u"\\boldA\\n\\normB", {QStringLiteral("\\boldA"), QStringLiteral("\\normB")}},
        {u"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitMarkupLines(QString::fromUtf16(c.text)), c.pieces) << QString::fromUtf16(c.text).toStdString();

    // An answer of many lines keeps every one of them.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QString::number(i);
    EXPECT_EQ(SplitMarkupLines(many.join(QStringLiteral("\\n"))), many);
}

TEST(ReportMarkupTest, UserTextNeverBecomesTags)
{
    // What a user may type into a name, address or comment.
    const QString typed = QStringLiteral("C:\\new\\bold\\sp99\\colred\\indent50 \\ Smith");
    const QString plain = MarkupPlainText(typed);
    QString text = QStringLiteral("\\boldName: ") + plain;
    // The bold tag and then one run: nothing the user typed starts a tag, and the run shows
    // exactly what was typed.
    const QString tokens = QString::fromStdString(Tokens(text));
    ASSERT_TRUE(tokens.startsWith(QStringLiteral("tag2 [")) && tokens.endsWith(u']')) << tokens.toStdString();
    const QString onlyRun = tokens.mid(6, tokens.size() - 7);
    EXPECT_FALSE(onlyRun.contains(QStringLiteral("] tag"))) << tokens.toStdString();
    EXPECT_EQ(MarkupRunDisplayText(onlyRun), QStringLiteral("Name: C:\\new\\bold\\sp99\\colred\\indent50 \\ Smith"));

    QString run, colour;
    int indent = 0;
    QString rest = plain;
    TakeMarkupToken(rest, run, colour, indent);
    EXPECT_EQ(MarkupRunDisplayText(run), typed);
    EXPECT_EQ(indent, 0);
    EXPECT_EQ(SplitMarkupLines(plain), QStringList{plain});
}

// How each typed character is laid out: spacing is a blank, separators a line break, other
// control characters nothing, everything else as typed.
TEST(ReportMarkupTest, EachTypedCharacterHasOneLayout)
{
    const struct {
        char16_t c;
        TypedCharLayout layout;
    } cases[] = {
        {u'a', TypedCharLayout::Printed},        {u'\\', TypedCharLayout::Printed},
        {u'\u00e9', TypedCharLayout::Printed},   {u'\u00ad', TypedCharLayout::Printed}, // soft hyphen
        {u'\u200b', TypedCharLayout::Printed},   {u' ', TypedCharLayout::Space},
        {u'\t', TypedCharLayout::Space},         {u'\u00a0', TypedCharLayout::Space},
        {u'\u2002', TypedCharLayout::Space},     {u'\u200a', TypedCharLayout::Space},
        {u'\u202f', TypedCharLayout::Space},     {u'\u3000', TypedCharLayout::Space},
        {u'\n', TypedCharLayout::LineBreak},     {u'\r', TypedCharLayout::LineBreak},
        {u'\f', TypedCharLayout::LineBreak},     {u'\v', TypedCharLayout::LineBreak},
        {u'\u0085', TypedCharLayout::LineBreak}, {u'\u2028', TypedCharLayout::LineBreak},
        {u'\u2029', TypedCharLayout::LineBreak}, {u'\0', TypedCharLayout::Hidden},
        {u'\x1b', TypedCharLayout::Hidden},      {u'\x7f', TypedCharLayout::Hidden},
        {u'\u0090', TypedCharLayout::Hidden},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutOfTypedChar(QChar(c.c)), c.layout) << std::hex << static_cast<int>(c.c);
}

// A typed text as laid out, as lines and as one line. (That a report leaves the texts it was
// written from as they were typed is shown on the reports: TypedSpacingOnTheReports.)
TEST(ReportMarkupTest, TypedTextIsLaidOutByItsCharacters)
{
    const struct {
        const char16_t *typed;
        const char16_t *lines;
        const char16_t *oneLine;
    } cases[] = {
        {u"All\ttrickle\t\tvents", u"All trickle  vents", u"All trickle  vents"},
        {u"one\r\ntwo\rthree\nfour", u"one\ntwo\nthree\nfour", u"one two three four"},
        {u"one\u2028two\u2029three\fsix\vseven\u0085eight", u"one\ntwo\nthree\nsix\nseven\neight",
         u"one two three six seven eight"},
        {u"no\u00a0break\u3000wide\u2003em", u"no break wide em", u"no break wide em"},
        {u"bell\a and\x1b escape\x7f", u"bell and escape", u"bell and escape"},
        {u"C:\\new\\bold", u"C:\\new\\bold", u"C:\\new\\bold"},
        // A character taken out or a line broken never makes a tag of what is left.
        {u"x\\\u0001bold\\\u2028n", u"x\\bold\\\nn", u"x\\bold\\ n"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(TypedTextAsLaidOut(typed, true), QString::fromUtf16(c.lines)) << typed.toStdString();
        EXPECT_EQ(TypedTextAsLaidOut(typed, false), QString::fromUtf16(c.oneLine)) << typed.toStdString();
        // Into markup as one line: its words as laid out, no tag, no line.
        const QString plain = MarkupPlainText(typed);
        EXPECT_EQ(SplitMarkupLines(plain), QStringList{plain});
        QString rest = plain, run, colour;
        int indent = 0;
        const MarkupToken token = TakeMarkupToken(rest, run, colour, indent);
        EXPECT_EQ(token.tag, kTagNone);
        EXPECT_EQ(MarkupRunDisplayText(run), QString::fromUtf16(c.oneLine));
    }
}
