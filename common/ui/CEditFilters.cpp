#include "common/ui/CEditFilters.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "common/CNumberText.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace CEditFilters {

namespace {

void WarnComma()
{
    zv::CMessageService::Show(CStringTable::Get(Str::WarnCommaInNumericField), zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic,
                              Str::WarnCommaInNumericField);
}

void PutBack(QLineEdit *edit, const QString &text, int caret)
{
    edit->setText(text);
    edit->setCursorPosition(caret);
}

void PutBack(QPlainTextEdit *edit, const QString &text, int caret)
{
    edit->setPlainText(text);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

template <typename Edit>
int Filter(Edit *edit, const QString &text, bool warnComma, bool noSign, bool noDecimalPoint)
{
    const CNumberText::FilterResult result = CNumberText::FilterNumericText(text, noSign, noDecimalPoint);
    if (!result.changed)
        return 0;
    PutBack(edit, result.text, result.caret);
    if (result.commaRemoved && warnComma)
        WarnComma();
    return 1;
}

// Putting the text back raises the change notification again; the filter runs until
// nothing more goes (a paste can bring several bad characters), and only once per
// change the user made.
template <typename Edit, typename GetText>
void Connect(Edit *edit, NumericOptions options, GetText getText)
{
    auto busy = std::make_shared<bool>(false);
    QObject::connect(edit, &Edit::textChanged, edit, [edit, options, getText, busy] {
        if (*busy)
            return;
        *busy = true;
        bool warned = false;
        for (int pass = 0; pass <= getText(edit).size() + 1; ++pass) {
            const CNumberText::FilterResult result =
                CNumberText::FilterNumericText(getText(edit), options.noSign, options.noDecimalPoint);
            if (!result.changed)
                break;
            PutBack(edit, result.text, result.caret);
            if (result.commaRemoved && options.warnComma && !warned) {
                warned = true;
                WarnComma();
            }
        }
        if constexpr (std::is_same_v<Edit, QLineEdit>) {
            if (options.decimals >= 0)
                LimitDecimalPlaces(edit, options.decimals);
        }
        *busy = false;
    });
}

} // namespace

int FilterLineEdit(QLineEdit *edit, bool warnComma, bool noSign, bool noDecimalPoint)
{
    return edit ? Filter(edit, edit->text(), warnComma, noSign, noDecimalPoint) : 0;
}

int FilterTextEdit(QPlainTextEdit *edit, bool warnComma, bool noSign, bool noDecimalPoint)
{
    return edit ? Filter(edit, edit->toPlainText(), warnComma, noSign, noDecimalPoint) : 0;
}

int LimitDecimalPlaces(QLineEdit *edit, int decimals)
{
    if (!edit)
        return 0;
    const int selectionStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const CNumberText::LimitResult result = CNumberText::LimitDecimalPlaces(edit->text(), decimals, selectionStart);
    if (!result.changed)
        return 0;
    PutBack(edit, result.text, result.caret);
    return 1;
}

int FilterFocusedEdit(QWidget *dialog, bool warnComma, bool noSign, bool noDecimalPoint)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !dialog || !dialog->isAncestorOf(focus))
        return 0;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return FilterLineEdit(line, warnComma, noSign, noDecimalPoint);
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus))
        return FilterTextEdit(text, warnComma, noSign, noDecimalPoint);
    return 0;
}

int LimitFocusedDecimalPlaces(QWidget *dialog, int decimals)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !dialog || !dialog->isAncestorOf(focus))
        return 0;
    return LimitDecimalPlaces(qobject_cast<QLineEdit *>(focus), decimals);
}

void BindNumericFilter(QLineEdit *edit, NumericOptions options)
{
    if (edit)
        Connect(edit, options, [](QLineEdit *e) { return e->text(); });
}

void BindNumericFilter(QPlainTextEdit *edit, NumericOptions options)
{
    if (edit)
        Connect(edit, options, [](QPlainTextEdit *e) { return e->toPlainText(); });
}

} // namespace CEditFilters
