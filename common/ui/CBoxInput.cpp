/*
 * Filters a text put into a box down to the characters its BoxRule keeps, and tells keys that type
 * text apart from command keys. Kept builds a new string only when something is dropped.
 */
#include "common/ui/CBoxInput.h"

#include "common/TypedChars.h"

namespace BoxInput {

QString Kept(const BoxRule &rule, const QString &text, QStringList &leftOut)
{
    qsizetype first = 0;
    while (first < text.size() && rule.keepsCharAt(text, first))
        ++first;
    // No character is left out: the text comes back as it is, and no names are gathered.
    if (first == text.size())
        return text;
    QString kept = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i)
        if (rule.keepsCharAt(text, i))
            kept += text[i];
    AddFileCannotHoldCharNames(text, leftOut);
    return kept;
}

bool TypesText(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace BoxInput
