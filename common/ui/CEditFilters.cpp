#include "common/ui/CEditFilters.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QValidator>

#include "common/CNumberText.h"
#include "common/OneLineText.h"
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

// Judges every text the field takes, whatever brought it (a key, a paste, a drop, an input
// method, the program): the line breaks go first, then the validator the field had before.
// The text is always taken: a field never refuses a paste for holding a line break.
class COneLineValidator : public QValidator {
public:
    COneLineValidator(bool firstCell, const QValidator *before, QObject *parent)
        : QValidator(parent), m_bFirstCell(firstCell), m_pBefore(before)
    {
    }
    bool FirstCell() const { return m_bFirstCell; }
    const QValidator *Before() const { return m_pBefore; }

    State validate(QString &input, int &pos) const override
    {
        input = m_bFirstCell ? FirstCellText(input, &pos) : OneLineText(input, &pos);
        return m_pBefore ? m_pBefore->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_pBefore)
            m_pBefore->fixup(input);
    }

private:
    bool m_bFirstCell;
    QPointer<const QValidator> m_pBefore;
};

void Install(QLineEdit *edit, bool firstCell)
{
    if (!edit)
        return;
    const QValidator *before = edit->validator();
    const auto *own = dynamic_cast<const COneLineValidator *>(before);
    if (own) {
        if (own->FirstCell() || !firstCell)
            return; // the field has the rule already
        before = own->Before();
    }
    auto *rule = new COneLineValidator(firstCell, before, edit);
    edit->setValidator(rule);
    delete own; // a one-line field made a number field: its first rule gives way
    // A text the field was given before its rule: as the rule gives it from now on.
    QString text = edit->text();
    int caret = edit->cursorPosition();
    rule->validate(text, caret);
    if (text != edit->text())
        edit->setText(text);
}

// A readings box: what is pasted or dropped goes in with each cell on a line of its own.
class CNumberListEdit : public QPlainTextEdit {
protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QMimeData lines;
        lines.setText(CellsOnLinesText(source->text()));
        QPlainTextEdit::insertFromMimeData(&lines);
    }
};

} // namespace

void KeepOneLine(QLineEdit *edit)
{
    Install(edit, false);
}

void KeepOneLine(QComboBox *combo)
{
    if (combo && combo->lineEdit())
        Install(combo->lineEdit(), false);
}

void TakeFirstCell(QLineEdit *edit)
{
    Install(edit, true);
}

QPlainTextEdit *MakeNumberListEdit()
{
    return new CNumberListEdit;
}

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
    if (!edit)
        return;
    TakeFirstCell(edit);
    Connect(edit, options, [](QLineEdit *e) { return e->text(); });
}

void BindNumericFilter(QPlainTextEdit *edit, NumericOptions options)
{
    if (edit)
        Connect(edit, options, [](QPlainTextEdit *e) { return e->toPlainText(); });
}

} // namespace CEditFilters
