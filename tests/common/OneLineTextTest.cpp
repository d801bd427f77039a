// The one rule of a one-line value, what a field keeps of an insertion, a number field's first
// cell of a paste, a readings box's cells one a line, and the characters no file holds.
#include <gtest/gtest.h>

#include <QFile>

#include "common/CFileText.h"
#include "common/OneLineText.h"
#include "common/ReportMarkup.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/LineBreakKinds.h"

namespace {

// Each line break becomes one blank, a CR LF pair too, and nothing else changes; the reports'
// one-line cell shows the same blank.
TEST(OneLineText, EachLineBreakBecomesOneBlank)
{
    for (const LineBreakKind &b : kLineBreakKinds) {
        SCOPED_TRACE(b.name);
        const QString brk = QString::fromUtf16(b.text);
        EXPECT_EQ(OneLineText(QStringLiteral("M14") + brk + QStringLiteral("6XQ")), QStringLiteral("M14 6XQ"));
        EXPECT_EQ(OneLineText(brk + brk), QStringLiteral("  "));
        EXPECT_EQ(LineBreakLengthAt(brk, 0), brk.size());
        EXPECT_EQ(TypedTextAsLaidOut(QStringLiteral("a") + brk + QStringLiteral("b"), false), QStringLiteral("a b"));
    }
    // A CR before a CR LF is a break of its own; an LF before a CR too.
    EXPECT_EQ(OneLineText(QStringLiteral("a\r\r\nb\n\rc")), QStringLiteral("a  b  c"));
    // Tabs, other spacing, control characters and the rest stay as they are.
    const QString kept = QStringLiteral("a\tb\u00A0c\u0001d\\n \u2027e\u2030");
    EXPECT_EQ(OneLineText(kept), kept);
    EXPECT_FALSE(HasLineBreak(kept));
    EXPECT_EQ(OneLineText(QString()), QString());
}

// The caret stays after what it stood after.
TEST(OneLineText, TheCaretFollowsTheText)
{
    struct Case {
        const char16_t *text;
        int caret;
        int after;
    };
    const Case cases[] = {
        {u"ab\r\ncd", 6, 5}, {u"ab\r\ncd", 2, 2}, {u"ab\r\ncd", 4, 3}, {u"ab\ncd", 3, 3}, {u"\r\n\r\n", 4, 2},
    };
    for (const Case &c : cases) {
        int caret = c.caret;
        OneLineText(QString::fromUtf16(c.text), &caret);
        EXPECT_EQ(caret, c.after) << QString::fromUtf16(c.text).toStdString() << " at " << c.caret;
    }
}

// What a one-line field keeps after an insertion that ended at the caret: the line breaks that
// end it go (a cell copied with its line end is the cell), every other becomes a blank.
TEST(OneLineText, AFieldDropsTheLineBreaksThatEndAnInsertion)
{
    for (const LineBreakKind &b : kLineBreakKinds) {
        SCOPED_TRACE(b.name);
        const QString brk = b.Text();
        struct Case {
            QString text; // the field's text after the insertion
            int caret;    // where the insertion ended
            const char16_t *kept;
            int keptCaret;
        };
        const Case cases[] = {
            {QStringLiteral("Bristol") + brk, 7 + int(brk.size()), u"Bristol", 7},               // one cell
            {QStringLiteral("Bristol") + brk + brk, 7 + 2 * int(brk.size()), u"Bristol", 7},     // a blank row too
            {QStringLiteral("Flat 2, Leeds") + brk, 13 + int(brk.size()), u"Flat 2, Leeds", 13}, // after typing
            {QStringLiteral("BrisX") + brk + QStringLiteral("tol"), 5 + int(brk.size()), u"BrisXtol", 5}, // in between
            {QStringLiteral("12 Oak Road") + brk + QStringLiteral("Leeds") + brk, 16 + 2 * int(brk.size()),
             u"12 Oak Road Leeds", 17}, // two rows: the break between them a blank
            {brk, int(brk.size()), u"", 0},
        };
        for (const Case &c : cases) {
            int caret = c.caret;
            EXPECT_EQ(InsertedOneLineText(c.text, &caret), QString::fromUtf16(c.kept)) << c.caret;
            EXPECT_EQ(caret, c.keptCaret) << QString::fromUtf16(c.kept).toStdString();
        }
    }
    // A break that does not end the insertion stays a blank, wherever the caret stands.
    int caret = 2;
    EXPECT_EQ(InsertedOneLineText(QStringLiteral("ab\ncd"), &caret), QStringLiteral("ab cd"));
    EXPECT_EQ(caret, 2);
    // A writer cannot tell where an insertion ended: every break of a file value is a blank.
    EXPECT_EQ(CFileText::MakeFileLine({}, QStringLiteral("City:"), QStringLiteral("Bristol\n")),
              QStringLiteral("City: Bristol \n"));
}

// A file value holds no character that the reader of the data files takes for damage: a
// control character (NUL and ESC among them), a non-character or half a surrogate pair is
// left out of it, everything else stays, a whole surrogate pair too; and a data file written
// with such a text reads back whole.
TEST(OneLineText, AFileValueHoldsNoCharacterItsReaderRefuses)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"TS\0331", u"TS1"},
        {u"a\001b\037c", u"abc"},
        {u"\xfffex\xffff\xfdd0\xfdef", u"x"},
        {u"lone\xd800", u"lone"},
        {u"\xdc00lone", u"lone"},
        {u"pair \xd83d\xde00 ok", u"pair \xd83d\xde00 ok"},
        {u"tab\tdel\x7fnbsp\xa0\xfdcf\xfdf0\xfffd", u"tab\tdel\x7fnbsp\xa0\xfdcf\xfdf0\xfffd"},
    };
    for (const auto &[value, kept] : cases) {
        // (fromUtf16 would take a leading U+FFFE for a byte-order mark)
        const QString text = QStringView(value).toString();
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        EXPECT_EQ(FileLineValue(text), QStringView(kept).toString());
        EXPECT_EQ(CFileText::MakeFileLine({}, QStringLiteral("Key:"), text),
                  QStringLiteral("Key: ") + QStringView(kept).toString() + u'\n');
    }
    // A NUL is left out too: the text after it is no longer lost to a read that ends at it.
    QString withNul = QStringLiteral("TS");
    withNul += QChar(0);
    withNul += QStringLiteral("1");
    EXPECT_EQ(FileLineValue(withNul), QStringLiteral("TS1"));
    EXPECT_EQ(FileLineValue(QStringLiteral("a\r\nb\fc")), QStringLiteral("a b c")); // breaks first, then blanks

    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("file-safe"));
    const QString text = QStringLiteral("Head\r\nA: x") + withNul + QStringLiteral("\x1b\xd800y\r\nB: z\r\n");
    ASSERT_TRUE(CFileText::WriteDataFile(folder, text, QStringLiteral("t.dat")).ok);
    QFile file(folder + QStringLiteral("/t.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(CFileText::IsDataFileText(bytes));
    EXPECT_EQ(CFileText::DecodeUtf16Le(bytes), QStringLiteral("Head\r\nA: xTS1y\r\nB: z\r\n"));
}

// A value with lines of its own (a box's text, a readings list) keeps its rows and every
// character a file holds, the line breaks a file holds among them, as they are; a form feed or
// vertical tab between rows is a row end, CR LF; every other character no file holds is left
// out, as from a one-line value.
TEST(OneLineText, ABoxValueKeepsItsRowsAndNoCharacterItsReaderRefuses)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"Acme\033Ltd\001 \xfffesealed", u"AcmeLtd sealed"},
        {u"Vent\007taped \xffff grille", u"Venttaped  grille"},
        {u"1.1\033\r\n1.2abc", u"1.1\r\n1.2abc"},
        {u"Vents\fFlues\vHatch", u"Vents\r\nFlues\r\nHatch"},
        {u"lone\xd800 pair \xd83d\xde00", u"lone pair \xd83d\xde00"},
        {u"Loft\r\r\nhatch\rdoor\nflue\u0085vent\u2028grille\u2029tab\t",
         u"Loft\r\r\nhatch\rdoor\nflue\u0085vent\u2028grille\u2029tab\t"},
    };
    for (const auto &[value, kept] : cases) {
        const QString text = QStringView(value).toString();
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        EXPECT_EQ(CFileText::FormFeedValueText(text), QStringView(kept).toString());
    }
    QString withNul = QStringLiteral("1.2");
    withNul += QChar(0);
    withNul += QStringLiteral("\r\n1.3");
    EXPECT_EQ(CFileText::FormFeedValueText(withNul), QStringLiteral("1.2\r\n1.3"));
    const QString clean = QString::fromLatin1("Vents\r\nFlues");
    EXPECT_TRUE(CFileText::FormFeedValueText(clean).isSharedWith(clean));
}

// A paste of several cells into a number field keeps its first cell; the caret (the end of
// what was pasted) stands after it.
TEST(OneLineText, ANumberFieldKeepsThePastesFirstCell)
{
    struct Case {
        const char16_t *text; // the field's text after the paste
        int caret;            // where the paste ended
        const char16_t *kept;
        int keptCaret;
    };
    const Case cases[] = {
        {u"250\t280", 7, u"250", 3},        // a row of two cells into an empty field
        {u"250\r\n280\r\n", 10, u"250", 3}, // a column
        {u"250\r\n", 5, u"250", 3},         // one cell copied with its line end
        {u"-25.0\t64.7", 10, u"-25.0", 5},  // a grid row: building and fan pressure
        {u"125\t60", 5, u"1250", 3},        // "25\t6" pasted after the 1 of "10"
        {u"12\t34", 3, u"1234", 2},         // "2\t" pasted after "1" of "134"
        {u"5\u20286", 3, u"5", 1},          // any line break ends the cell
        {u"\t7", 2, u"", 0},                // an empty first cell
        {u"250", 3, u"250", 3},             // one cell: as it stands
        {u"4 5", 3, u"4 5", 3},             // a blank is no cell's end
    };
    for (const Case &c : cases) {
        int caret = c.caret;
        EXPECT_EQ(FirstCellText(QString::fromUtf16(c.text), &caret), QString::fromUtf16(c.kept))
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(caret, c.keptCaret) << QString::fromUtf16(c.text).toStdString();
    }
}

// A readings box takes pasted cells each on a line of its own, never two on one.
TEST(OneLineText, AReadingsBoxTakesEachCellOnALine)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"1.2\t1.3", u"1.2\n1.3"},
        {u"1.2\t1.3\r\n-0.4\t0\r\n", u"1.2\n1.3\n-0.4\n0\n"},
        {u"0.8 0.7  0.9", u"0.8\n0.7\n0.9"},
        {u"\t2.0", u"\n2.0"},
        {u"0.5\u20290.6\r0.7", u"0.5\n0.6\n0.7"},
        {u"0.5", u"0.5"},
    };
    for (const auto &[pasted, lines] : cases)
        EXPECT_EQ(CellsOnLinesText(QString::fromUtf16(pasted)), QString::fromUtf16(lines))
            << QString::fromUtf16(pasted).toStdString();
}

// Whatever value a line is made with, the text keeps one line per key: every key reads back
// its value as one line, and a value's second row that reads like another key's line is no line.
TEST(OneLineText, FileLinesKeepOneLinePerKey)
{
    for (const LineBreakKind &b : kLineBreakKinds) {
        SCOPED_TRACE(b.name);
        const QString value =
            QStringLiteral("12 Oak Road") + QString::fromUtf16(b.text) + QStringLiteral("Dwelling_Volume: 999");
        const QString text =
            CFileText::MakeFileLine({}, QStringLiteral("Building_Address:"), value) +
            CFileText::MakeDirectionFileLine(1, QStringLiteral("Stem:"), value) +
            CFileText::MakeFileLine(QStringLiteral("P_"), QStringLiteral("Dwelling_Volume:"), QStringLiteral("200"));
        EXPECT_EQ(text.count(u'\n'), 3);
        EXPECT_EQ(text.count(u'\r'), 0);
        EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("Building_Address:"), text),
                  QStringLiteral("12 Oak Road Dwelling_Volume: 999"));
        EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("D_Stem:"), text),
                  QStringLiteral("12 Oak Road Dwelling_Volume: 999"));
        EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("Dwelling_Volume:"), text), QString());
        EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("P_Dwelling_Volume:"), text), QStringLiteral("200"));
    }
}

} // namespace
