#include "common/ui/CEditFilters.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QVariant>
#include <QValidator>

#include "common/CNumberText.h"
#include "common/OneLineText.h"
#include "common/ui/CBoxInput.h"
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
// method, the program): the line breaks go first (InsertedOneLineText, or the first cell of a
// number field), then the characters no file holds (FileCannotHoldCharAt), then the validator
// the field had before. The text is always taken: a field never refuses a paste for holding a
// line break. What a text field left out of an edit by the user is told once the edit is done;
// a text the program set is only shown without it (the record keeps its own, FieldText).
class COneLineValidator : public QValidator {
public:
    COneLineValidator(bool firstCell, const QValidator *before, QLineEdit *edit)
        : QValidator(edit), m_bFirstCell(firstCell), m_pBefore(before)
    {
        // A field emits textEdited, for the user's edits alone, just before textChanged.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { TellLeftOut(edit); });
        connect(edit, &QLineEdit::textChanged, this, [this] { m_LeftOut.clear(); });
    }
    bool FirstCell() const { return m_bFirstCell; }
    const QValidator *Before() const { return m_pBefore; }

    State validate(QString &input, int &pos) const override
    {
        input = m_bFirstCell ? FirstCellText(input, &pos) : InsertedOneLineText(input, &pos);
        LeaveOutWhatNoFileHolds(input, pos);
        const State state = m_pBefore ? m_pBefore->validate(input, pos) : Acceptable;
        if (state == Invalid)
            m_LeftOut.clear(); // the field keeps its text as it was: nothing was left out
        return state;
    }
    void fixup(QString &input) const override
    {
        if (m_pBefore)
            m_pBefore->fixup(input);
    }

private:
    void LeaveOutWhatNoFileHolds(QString &input, int &pos) const
    {
        const QString safe = FileSafeText(input);
        if (safe.size() == input.size())
            return;
        AddFileCannotHoldCharNames(input, m_LeftOut);
        int before = 0;
        for (qsizetype i = 0; i < pos && i < input.size(); ++i)
            before += FileCannotHoldCharAt(input, i) ? 1 : 0;
        pos -= before;
        input = safe;
    }
    // A number field leaves out what is no part of a number without a word, as its filter
    // does; a text field tells it, over the field, once the key or the paste has been handled.
    void TellLeftOut(QLineEdit *edit)
    {
        if (!m_bFirstCell)
            CEditFilters::TellLeftOut(edit, m_LeftOut);
    }

    bool m_bFirstCell;
    QPointer<const QValidator> m_pBefore;
    // The names of the characters the edit being judged lost, until the field has changed.
    mutable QStringList m_LeftOut;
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

constexpr const char *kWatchedList = "zvOneLineListWatched";

// An editable list made so after it was added: its field takes the rule as it is first
// polished (made ready to show), before anything can be typed into it.
class CListFieldWatch : public QObject {
public:
    explicit CListFieldWatch(QComboBox *combo) : QObject(combo) { combo->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->lineEdit())
                Install(combo->lineEdit(), false);
        return false;
    }
};

} // namespace

QString LeftOutMessage(const QStringList &names)
{
    return names.size() == 1
               ? QStringLiteral("A character of the text put into this field cannot be kept in the program's files, "
                                "so it was left out: %1.")
                     .arg(names.front())
               : QStringLiteral("Characters of the text put into this field cannot be kept in the program's files, "
                                "so they were left out: %1.")
                     .arg(names.join(QStringLiteral(", ")));
}

void TellLeftOut(QWidget *field, const QStringList &names)
{
    if (!field || names.isEmpty())
        return;
    QMetaObject::invokeMethod(
        field,
        [message = LeftOutMessage(names)] { zv::CMessageService::Show(message, zv::kIconCaution, zv::kButtonSetOk); },
        Qt::QueuedConnection);
}

void KeepOneLine(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        Install(edit, false);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->lineEdit())
            Install(combo->lineEdit(), false);
        if (!combo->property(kWatchedList).toBool()) {
            combo->setProperty(kWatchedList, true);
            new CListFieldWatch(combo);
        }
    }
}

void TakeFirstCell(QLineEdit *edit)
{
    Install(edit, true);
}

namespace {

// A box of numbers keeps what a number is written with and the line breaks between them, as
// its keys type them.
bool NumberBoxKeepsCharAt(QStringView text, qsizetype i)
{
    return CNumberText::IsAllowedNumberChar(text[i], true) && !FileCannotHoldCharAt(text, i);
}

// What is no part of a number goes first, as a key of it would (a unit or a label beside a
// reading leaves no empty line); then each cell goes on a line of its own.
QString NumberCells(const QString &text, bool)
{
    QString numbers;
    numbers.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const TypedCharLayout layout = LayoutOfTypedChar(text[i]);
        if (NumberBoxKeepsCharAt(text, i) || layout == TypedCharLayout::Space || layout == TypedCharLayout::LineBreak)
            numbers += text[i];
    }
    return CellsOnLinesText(numbers);
}

bool RowsBoxKeepsCharAt(QStringView text, qsizetype i)
{
    return !FileCannotHoldCharAt(text, i);
}

// Each line break a row end, as Enter gives (the box itself ends a row only at a line feed,
// carriage return or paragraph separator, and would keep a form feed, vertical tab, NEL or line
// separator inside the row); rows copied with their line end are the rows where nothing follows
// on the row they go into, and add no empty row.
QString Rows(const QString &text, bool endsRow)
{
    return BreaksAsLineEnds(endsRow ? text.left(EndingLineBreaksStart(text, text.size())) : text, u"\n");
}

constexpr BoxRule kNumberBox{NumberCells, NumberBoxKeepsCharAt, nullptr};
constexpr BoxRule kRowsBox{Rows, RowsBoxKeepsCharAt, TellLeftOut};

} // namespace

QPlainTextEdit *MakeNumberListEdit()
{
    return new CBoxInput<QPlainTextEdit>(kNumberBox);
}

QTextEdit *MakeRowsBox()
{
    return new CBoxInput<QTextEdit>(kRowsBox);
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
