#pragma once
// Report markup: plain characters and backslash tags ("\bold", "\sub", "\sp05", ...) in
// one string. This file holds the parsing; CMarkupTextDrawer draws it.
#include <iterator>

#include <QString>
#include <QStringList>

#include "common/TypedChars.h"

// The tags of report markup in table order (kMarkupTags); the order decides which tag wins
// when two match.
enum MarkupTag {
    kTagNone = -1,
    kTagLight = 0,
    kTagNorm = 1,
    kTagBold = 2,
    kTagItal = 3,
    kTagXital = 4,
    kTagUl = 5,
    kTagXul = 6,
    kTagReg = 7,
    kTagSub = 8,
    kTagSuper = 9,
    kTagNewLine = 10,
    kTagSpaces = 11,
    kTagIndent = 12,
    kTagColour = 13,
};

// A row of the one table of the tags: every reader of markup (the parser, the line breaking of
// the report layout, the drawer's fonts) works from it.
struct MarkupTagSpec {
    const char16_t *name; // as written, backslash included
    int argumentLength;   // characters read after it: a count's two digits, a colour's three letters
    // A style that lasts to the block's end (weight, italic, underline, colour): a line broken
    // off a text carries it on to the next.
    bool style;
};
inline constexpr MarkupTagSpec kMarkupTags[] = {
    {u"\\light", 0, true}, {u"\\norm", 0, true},  {u"\\bold", 0, true},   {u"\\ital", 0, true},
    {u"\\xital", 0, true}, {u"\\ul", 0, true},    {u"\\xul", 0, true},    {u"\\reg", 0, false},
    {u"\\sub", 0, false},  {u"\\super", 0, false}, {u"\\n", 0, false},    {u"\\sp", 2, false},
    {u"\\indent", 2, false}, {u"\\col", 3, true},
};
inline constexpr int kMarkupTagCount = static_cast<int>(std::size(kMarkupTags));
static_assert(kMarkupTagCount == kTagColour + 1, "one row for each tag");

// The tag as written ("\\bold").
QString MarkupTagName(int tag);

// One step of the parse: position >= 0 with tag kTagNone is a text run (in run); a
// tag >= 0 is a tag, "\sp" also giving its blanks in run and "\indent" an empty run.
struct MarkupToken {
    int position = 0;
    int tag = kTagNone;
};

// Takes the next tag or text run off the front of text. colour receives the three
// letters after "\col", indent the count after "\indent". An empty text gives (0, -1)
// and changes nothing.
MarkupToken TakeMarkupToken(QString &text, QString &run, QString &colour, int &indent);

// The count after "\sp" or "\indent": the decimal digits at the start of at most two
// characters ("07" is 7, "5x" is 5, "x5" is 0).
int ParseMarkupCount(const QString &twoChars);

// A typed text as the reports lay it out (LayoutOfTypedChar): every spacing character a blank,
// every other control character gone, and each line break (CR LF being one) a "\n" character
// in a text that takes lines, a blank in a one-line one.
QString TypedTextAsLaidOut(const QString &typed, bool takesLines);

// Text that came from the user (names, addresses, comments) put into markup as one line
// (TypedTextAsLaidOut): every backslash is carried as a private character that no tag can
// match, and the drawer shows it as a backslash again. Use it for every user text placed in
// markup.
QString MarkupPlainText(const QString &userText);
// The characters of a run as they are drawn and measured: the carried backslashes restored,
// the rest as TypedTextAsLaidOut gives a text that takes lines.
QString MarkupRunDisplayText(const QString &run);

// The pieces of a text cut at each "\n" line tag, empty pieces dropped; every piece, however
// many there are.
QStringList SplitMarkupLines(const QString &text);

// The style tags of a text (kMarkupTags' style rows, a colour with its letters), in order, as
// written: what a line broken off the text carries on to the next.
QString MarkupStyleTagsOf(const QString &text);
// How many characters of style tags stand at the front of text.
int MarkupStylePrefixLength(const QString &text);
