// One-line fields and number fields against every way a text reaches them: typed, pasted with
// Ctrl+V or the context menu's Paste, dropped, given by an input method, set by the program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "common/OneLineText.h"
#include "common/ui/CEditFilters.h"
#include "common/ui/CFieldDialog.h"
#include "common/ui/CPageWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/LineBreakKinds.h"
#include "tests/support/TextInput.h"

namespace {

using namespace TextInput;

// Every way in, each break kind: two rows show both rows' words on one line, a cell copied
// with its line end shows the cell, the caret after what was put in, and an undo never brings a
// line break back.
TEST(OneLineFields, EveryWayInGivesOneLine)
{
    const std::pair<const char *, std::function<void(QLineEdit *, const QString &)>> ways[] = {
        {"Ctrl+V", [](QLineEdit *e, const QString &t) { PasteWithKeys(e, t); }},
        {"menu Paste", [](QLineEdit *e, const QString &t) { QGuiApplication::clipboard()->setText(t), e->paste(); }},
        {"drop", [](QLineEdit *e, const QString &t) { Drop(e, t); }},
        {"input method", [](QLineEdit *e, const QString &t) { Commit(e, t); }},
        {"program", [](QLineEdit *e, const QString &t) { e->setText(e->text() + t); }},
    };
    for (const auto &[way, put] : ways) {
        for (const LineBreakKind &kind : kLineBreakKinds) {
            SCOPED_TRACE(std::string(way) + " " + kind.name);
            const std::pair<QString, const char *> cases[] = {
                {QStringLiteral("12 Oak Road") + kind.Text() + QStringLiteral("Dwelling_Volume: 999"),
                 "Flat 2, 12 Oak Road Dwelling_Volume: 999"},
                {QStringLiteral("Leeds") + kind.Text(), "Flat 2, Leeds"},
            };
            for (const auto &[text, shown] : cases) {
                QLineEdit edit;
                CEditFilters::KeepOneLine(&edit);
                edit.show();
                edit.setFocus();
                Type(&edit, QStringLiteral("Flat 2, "));
                put(&edit, text);
                EXPECT_EQ(edit.text(), QString::fromUtf8(shown));
                EXPECT_EQ(edit.cursorPosition(), edit.text().size());
                edit.undo();
                EXPECT_FALSE(HasLineBreak(edit.text())) << edit.text().toStdString();
            }
        }
    }
}

// A character no file holds, pasted or typed into a text field, is left out and told once the
// paste is done, naming it; the rest of the text stays as it was put in. A text the program
// sets is shown without it and told of by nobody; a number field leaves it out without a word,
// as it does a letter.
TEST(OneLineFields, ACharacterNoFileHoldsIsLeftOutAndToldWhereItIsPut)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    QLineEdit edit;
    CEditFilters::KeepOneLine(&edit);
    edit.show();
    edit.setFocus();
    Type(&edit, QStringLiteral("Std "));
    PasteWithKeys(&edit, QString::fromUtf16(u"TS\0331\n"));
    EXPECT_EQ(edit.text(), QStringLiteral("Std TS1"));
    EXPECT_EQ(edit.cursorPosition(), 7);
    EXPECT_TRUE(script.Asked().empty()) << "told inside the paste";
    QCoreApplication::processEvents();
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].text, QStringLiteral("A character of the text put into this field cannot be kept in "
                                                     "the program's files, so it was left out: ESC (U+001B)."));

    edit.clear();
    script.Clear();
    PasteWithKeys(&edit,
                  QStringLiteral("a") + QChar(0) + QStringLiteral("b\001c") + QChar(0xD800) + QStringLiteral("d\001"));
    // Several at once: each named once, in one message.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_TRUE(script.Asked()[0].text.endsWith(
        QStringLiteral("so they were left out: NUL (U+0000), SOH (U+0001), a lone surrogate (U+D800).")))
        << script.Asked()[0].text.toStdString();

    script.Clear();
    edit.setText(QString::fromUtf16(u"A\033B"));
    QLineEdit number;
    CEditFilters::BindNumericFilter(&number, {});
    number.show();
    PasteWithKeys(&number, QString::fromUtf16(u"12\x1b"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("AB"));
    EXPECT_EQ(number.text(), QStringLiteral("12"));
    EXPECT_TRUE(script.Asked().empty());
}

// The field's length limit holds, a validator it had still judges, and an editable list's
// field takes the same rule.
TEST(OneLineFields, LimitsValidatorsAndListsStay)
{
    QLineEdit limited;
    limited.setMaxLength(8);
    CEditFilters::KeepOneLine(&limited);
    limited.show();
    PasteWithKeys(&limited, QStringLiteral("M14\r\n6XQ 1AB"));
    EXPECT_EQ(limited.text(), QStringLiteral("M14 6XQ")); // the field took eight, CR LF one blank

    QLineEdit channel;
    channel.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &channel));
    CEditFilters::TakeFirstCell(&channel);
    channel.show();
    PasteWithKeys(&channel, QStringLiteral("11\r\n"));
    EXPECT_EQ(channel.text(), QStringLiteral("11"));
    PasteWithKeys(&channel, QStringLiteral("x"));
    EXPECT_EQ(channel.text(), QStringLiteral("11"));

    QComboBox list;
    list.setEditable(true);
    list.addItems({QStringLiteral("Other")});
    CEditFilters::KeepOneLine(&list);
    list.show();
    list.lineEdit()->selectAll();
    PasteWithKeys(list.lineEdit(), QStringLiteral("System 1\u2029with extractors"));
    EXPECT_EQ(list.currentText(), QStringLiteral("System 1 with extractors"));
}

// A page and a dialog give the rule to every field they add, an editable list made so after it
// was added among them: none needs to ask for it.
TEST(OneLineFields, EveryFieldAPageOrDialogAddsTakesTheRule)
{
    struct Dialog : CFieldDialog {
        Dialog()
        {
            edit = AddControl(1, new QLineEdit, QRect(0, 0, 200, 24));
            list = AddControl(2, new QComboBox, QRect(0, 30, 200, 24));
            list->setEditable(true);
            laidOut = AddControl(3, new QLineEdit);
        }
        void FocusNextInput() override {}
        QLineEdit *edit;
        QComboBox *list;
        QLineEdit *laidOut;
    };
    struct Page : CPageWindow {
        Page() : CPageWindow(0, QSize(300, 100), nullptr) { edit = Add(1, new QLineEdit, QRect(0, 0, 200, 24)); }
        void TransferData(bool) override {}
        QLineEdit *edit;
    };
    Dialog dialog;
    dialog.show();
    Page page;
    page.show();
    for (QLineEdit *field : {dialog.edit, dialog.list->lineEdit(), dialog.laidOut, page.edit}) {
        PasteWithKeys(field, QStringLiteral("Bristol\r\n"));
        EXPECT_EQ(field->text(), QStringLiteral("Bristol"));
    }
}

// A number field takes the first cell of a paste of several: never two numbers run together.
TEST(OneLineFields, ANumberFieldTakesTheFirstCellOfAPaste)
{
    CScriptedMessages script;
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"250\t280", u"250"},      {u"250\r\n280\r\n", u"250"}, {u"250\r\n", u"250"},
        {u"-25.0\t64.7", u"-25.0"}, {u"12.5\u20286", u"12.5"},
    };
    for (const auto &[pasted, kept] : cases) {
        SCOPED_TRACE(QString::fromUtf16(pasted).toStdString());
        QLineEdit edit;
        CEditFilters::BindNumericFilter(&edit, {true, false, false, -1});
        edit.show();
        PasteWithKeys(&edit, QString::fromUtf16(pasted));
        EXPECT_EQ(edit.text(), QString::fromUtf16(kept));
        // Pasted from the menu between the digits of a number: the cell goes in between.
        if (kept[0] == u'-')
            continue;
        edit.setText(QStringLiteral("10"));
        edit.setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QString::fromUtf16(pasted));
        edit.paste();
        EXPECT_EQ(edit.text(), QStringLiteral("1") + QString::fromUtf16(kept) + QStringLiteral("0"));
    }
    EXPECT_TRUE(script.Asked().empty());
}

// A readings box takes the cells of a pasted row or column one a line.
TEST(OneLineFields, AReadingsBoxTakesPastedCellsOneALine)
{
    std::unique_ptr<QPlainTextEdit> box(CEditFilters::MakeNumberListEdit());
    box->show();
    box->setFocus();
    Type(box.get(), QStringLiteral("0.8\n"));
    PasteWithKeys(box.get(), QStringLiteral("0.7\t0.9\r\n-0.1 0\r\n"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("0.8\n0.7\n0.9\n-0.1\n0\n"));
}

} // namespace
