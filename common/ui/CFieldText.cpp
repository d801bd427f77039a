/*
 * Keeps two dynamic properties on each field, the text a record gave it and the text the field
 * showed just after. While the user leaves such a field as it is, it hands back the whole stored
 * text, even when maxLength cut what it shows. Show sets both properties, and Taken and Changed
 * compare the current text with the shown one. CutTexts finds the fields whose stored text is
 * longer than their line edit's maxLength, and TellNewCutTexts reports those not told yet in a
 * queued message.
 */
#include "common/ui/CFieldText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "platform/CMessageService.h"

namespace FieldText {

namespace {

// The record's text, and the field's text just after it was shown.
constexpr const char *kStored = "zvStoredText";
constexpr const char *kShown = "zvShownText";

void Remember(QWidget *field, const QString &stored, const QString &shown)
{
    field->setProperty(kStored, stored);
    field->setProperty(kShown, shown);
}

bool ShowsAsGiven(const QWidget *field, const QString &showing)
{
    // A field never given a text by Show has no stored property, so it always counts as changed
    // and Taken returns what it shows.
    return field->property(kStored).isValid() && showing == field->property(kShown).toString();
}

QString TakenFrom(const QWidget *field, const QString &showing)
{
    // Example: a 300-character stored text in a field with maxLength 255 shows 255 characters;
    // while the field still shows those, Taken returns all 300.
    return ShowsAsGiven(field, showing) ? field->property(kStored).toString() : showing;
}

// The start of a text, on one line, for a message.
QString Quoted(const QString &text)
{
    constexpr int kShownChars = 40;
    const QString start = text.left(kShownChars).simplified();
    // A 100-character text gives its first 40 characters, with whitespace runs and line breaks
    // made single spaces, then ...\" (100 characters).
    return QLatin1Char('"') + start + QStringLiteral("...\" (%1 characters)").arg(text.size());
}

} // namespace

void Show(QLineEdit *edit, const QString &stored)
{
    edit->setText(stored);
    edit->setCursorPosition(0); // a long text shows from its start
    Remember(edit, stored, edit->text());
}

void Show(QComboBox *combo, const QString &stored)
{
    // findText gives -1 when no item matches, which leaves no item selected; an editable list
    // still gets the stored text in its field.
    combo->setCurrentIndex(combo->findText(stored));
    if (combo->isEditable()) {
        combo->setEditText(stored);
        combo->lineEdit()->setCursorPosition(0);
    }
    // Read back after setting, so the remembered shown text is exactly what the field displays,
    // cut or not.
    Remember(combo, stored, combo->currentText());
}

QString Taken(const QLineEdit *edit)
{
    return TakenFrom(edit, edit->text());
}

QString Taken(const QComboBox *combo)
{
    return TakenFrom(combo, combo->currentText());
}

bool Changed(const QLineEdit *edit)
{
    return !ShowsAsGiven(edit, edit->text());
}

bool Changed(const QComboBox *combo)
{
    return !ShowsAsGiven(combo, combo->currentText());
}

QList<CutText> CutTexts(const QWidget *window)
{
    QList<CutText> cut;
    for (const QWidget *field : window->findChildren<QWidget *>()) {
        const QVariant stored = field->property(kStored);
        if (!stored.isValid())
            continue;
        const QLineEdit *edit = qobject_cast<const QLineEdit *>(field);
        // An editable list is judged by its own line edit; a list without one is never reported.
        if (const auto *combo = qobject_cast<const QComboBox *>(field))
            edit = combo->lineEdit();
        const QString text = stored.toString();
        if (edit && text.size() > edit->maxLength())
            cut.append({field, text, edit->maxLength()});
    }
    return cut;
}

QString CutTextsMessage(const QList<CutText> &cut, CutPlace place)
{
    QString message =
        place == CutPlace::Page
            ? QStringLiteral("These texts of the test are longer than their fields on this page hold:\n\n")
            : QStringLiteral("These texts are longer than their fields in this window hold:\n\n");
    for (const CutText &c : cut)
        message += Quoted(c.text) + QStringLiteral(", the field holds %1\n").arg(c.holds);
    message += QStringLiteral("\nEach field shows the start of its text. The whole text is kept while the field is "
                              "left as it is;\na change typed into the field keeps only what the field holds.");
    return message;
}

void TellNewCutTexts(QObject *context, const QWidget *window, QSet<QString> &told,
                     const std::function<QString(const QWidget *field)> &fieldName, CutPlace place)
{
    QList<CutText> cut = CutTexts(window);
    // The key joins field name and text, so a field is reported again only for a different long
    // text; the caller's set keeps every key told.
    cut.removeIf([&](const CutText &c) {
        const QString key = fieldName(c.field) + u'/' + c.text;
        if (told.contains(key))
            return true;
        told.insert(key);
        return false;
    });
    if (cut.isEmpty())
        return;
    // Queued on context: the message appears once control returns to the event loop, not inside
    // the show or the edit that triggered it.
    QMetaObject::invokeMethod(
        context,
        [message = CutTextsMessage(cut, place)] {
            zv::CMessageService::Show(message, zv::kIconCaution, zv::kButtonSetOk);
        },
        Qt::QueuedConnection);
}

} // namespace FieldText
