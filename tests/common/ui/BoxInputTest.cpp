// The multi-line boxes against every way a text reaches them: typed, pasted with Ctrl+V or the
// context menu's Paste, dropped, given by an input method. A box of rows (comments) and a box of
// numbers (a readings list) each keep one character rule, whatever brings the text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "common/ui/CEditFilters.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/TextInput.h"

namespace {

using namespace TextInput;

template <class Box>
using Way = std::pair<const char *, std::function<void(Box *, const QString &)>>;

template <class Box>
std::vector<Way<Box>> WaysIn()
{
    return {
        {"typed", [](Box *b, const QString &t) { Key(b, 0, Qt::NoModifier, t); }},
        {"Ctrl+V", [](Box *b, const QString &t) { PasteWithKeys(b, t); }},
        {"menu Paste", [](Box *b, const QString &t) { QGuiApplication::clipboard()->setText(t), b->paste(); }},
        {"drop", [](Box *b, const QString &t) { Drop(b->viewport(), t); }},
        {"input method", [](Box *b, const QString &t) { Commit(b, t); }},
    };
}

template <class Box>
std::unique_ptr<Box> Shown(Box *box)
{
    std::unique_ptr<Box> shown(box);
    shown->resize(400, 120);
    shown->show();
    shown->setFocus();
    return shown;
}

// Copied from another program with control characters and non-characters among its words:
// a box of rows leaves them out and tells them, once the paste (or the key, the drop, the
// commit) is done, in the one-line fields' words, naming each.
TEST(Boxes, ACharacterNoFileHoldsIsLeftOutOfABoxOfRowsAndTold)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    struct Case {
        QString text;
        const char *kept;
        const char *told;
    };
    const Case cases[] = {
        {QStringView(u"Acme\033Ltd\001 \xfffesealed").toString(), "AcmeLtd sealed",
         "Characters of the text put into this field cannot be kept in the program's files, so they were left out: "
         "ESC (U+001B), SOH (U+0001), a non-character (U+FFFE)."},
        {QStringView(u"Vent\007taped \xffff grille").toString(), "Venttaped  grille",
         "Characters of the text put into this field cannot be kept in the program's files, so they were left out: "
         "BEL (U+0007), a non-character (U+FFFF)."},
        {QStringView(u"Flue\xd800 capped").toString(), "Flue capped",
         "A character of the text put into this field cannot be kept in the program's files, so it was left out: "
         "a lone surrogate (U+D800)."},
    };
    for (const auto &[way, put] : WaysIn<QTextEdit>()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way) + " " + c.kept);
            script.Clear();
            auto box = Shown(CEditFilters::MakeRowsBox());
            put(box.get(), c.text);
            EXPECT_EQ(box->toPlainText(), QString::fromUtf8(c.kept));
            EXPECT_TRUE(script.Asked().empty()) << "told inside the key, paste, drop or commit";
            QCoreApplication::processEvents();
            ASSERT_EQ(script.Asked().size(), 1u);
            EXPECT_EQ(script.Asked()[0].text, QString::fromUtf8(c.told));
        }
    }
}

// A box of numbers leaves out a character no file holds without a word, as it does a letter or
// a blank typed into it, however it comes; its cells go one a line.
TEST(Boxes, ABoxOfNumbersKeepsANumbersCharactersAloneWithoutAWord)
{
    CScriptedMessages script;
    QString nul = QStringLiteral("1.2abc");
    nul += QChar(0);
    const std::pair<QString, const char *> cases[] = {
        {QStringView(u"1.1\033").toString(), "1.1"},
        {nul, "1.2"},
        {QStringLiteral("-0.5 Pa"), "-0.5"},
    };
    for (const auto &[way, put] : WaysIn<QPlainTextEdit>()) {
        for (const auto &[text, kept] : cases) {
            SCOPED_TRACE(std::string(way) + " " + text.toUtf8().toHex().toStdString());
            auto box = Shown(CEditFilters::MakeNumberListEdit());
            put(box.get(), text);
            QCoreApplication::processEvents();
            EXPECT_EQ(box->toPlainText().trimmed(), QString::fromUtf8(kept));
        }
    }
    auto box = Shown(CEditFilters::MakeNumberListEdit());
    PasteWithKeys(box.get(), QStringLiteral("0.8 Pa\t0.7 Pa\r\n0.9\x1b Pa\r\n"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("0.8\n0.7\n0.9\n"));
    EXPECT_TRUE(script.Asked().empty());
}

// Rows copied with their line end add no empty row where nothing follows on the row they go
// into; put before a row's text, their line end keeps them apart from it.
TEST(Boxes, TheLineEndThatEndsRowsPutIntoABoxAddsNoRow)
{
    struct Case {
        const char *before;
        int caret;
        const char *put;
        const char *after;
    };
    const Case cases[] = {
        {"", 0, "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n", "L1\nL2\nL3\nL4\nL5"}, {"Vents", 5, "\nFlues\n", "Vents\nFlues"},
        {"Vents\nHatch", 5, "; flues\n\n", "Vents; flues\nHatch"},       {"Hatch", 0, "Vents\n", "Vents\nHatch"},
        {"Vents Hatch", 6, "Flues\u2028", "Vents Flues\nHatch"},
    };
    for (const auto &[way, put] : WaysIn<QTextEdit>()) {
        if (QLatin1String(way) == QLatin1String("typed") || QLatin1String(way) == QLatin1String("drop"))
            continue; // Enter types a line end of its own; a drop lands where it is let go
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way) + " " + c.put);
            auto box = Shown(CEditFilters::MakeRowsBox());
            box->setPlainText(QString::fromUtf8(c.before));
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(c.caret);
            box->setTextCursor(cursor);
            put(box.get(), QString::fromUtf8(c.put));
            EXPECT_EQ(box->toPlainText(), QString::fromUtf8(c.after));
        }
    }
}

} // namespace
