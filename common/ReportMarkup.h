#pragma once
// Report markup: plain characters and backslash tags ("\bold", "\sub", "\sp05", ...) in
// one string. This file holds the parsing; CMarkupTextDrawer draws it.
#include <QString>
#include <QStringList>

// Indexes of g_MarkupTags; the table order decides which tag wins when two match.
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

// Text that came from the user (names, addresses, comments) put into markup: every
// backslash is carried as a private character that no tag can match, and the drawer
// shows it as a backslash again. Use it for every user text placed in markup.
QString MarkupPlainText(const QString &userText);
// The characters of a run as they are drawn (the carried backslashes restored).
QString MarkupRunDisplayText(const QString &run);

// The pieces of a text cut at each "\n" line tag, empty pieces dropped; every piece, however
// many there are.
QStringList SplitMarkupLines(const QString &text);
