#pragma once
// Every kind of line break a typed text can hold, as a spreadsheet, an e-mail, a word processor
// or another program puts it on the clipboard: what a one-line value maps and a report lays
// out as a line end (LayoutOfTypedChar).
#include <QString>

struct LineBreakKind {
    const char *name;
    const char16_t *text;
    QString Text() const { return QString::fromUtf16(text); }
};

inline constexpr LineBreakKind kLineBreakKinds[] = {
    {"LF", u"\n"}, {"CR", u"\r"},      {"CR LF", u"\r\n"},    {"VT", u"\v"},
    {"FF", u"\f"}, {"NEL", u"\u0085"}, {"U+2028", u"\u2028"}, {"U+2029", u"\u2029"},
};
