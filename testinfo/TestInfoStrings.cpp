/*
 * Gives the texts of the test information and the test file, and builds two kinds of message from
 * them. TestInfoText prefers the string table's text for an id and falls back to a built-in
 * English text. The other helpers build the message for a failed save and the lines reporting
 * number fields that hold text, which the callers collect in a QStringList.
 */
#include "testinfo/TestInfoStrings.h"

#include "common/CNumberText.h"
#include "platform/AtomicFile.h"
#include "resources/CStringTable.h"

QString TestInfoText(int id)
{
    // The table's text wins whenever it is not empty. Otherwise the switch supplies the text, and
    // an id with no case there gives an empty string.
    const QString text = CStringTable::Get(id);
    if (!text.isEmpty())
        return text;
    switch (id) {
    case TiStr::FileFormatInvalid: return QStringLiteral("This file format is invalid.");
    case TiStr::FileFromPlainProduct:
        return QStringLiteral("This test file was generated with ZELVORN\nand is not supported by this ZELVORN Vovedor version.");
    case TiStr::ConfigurationDropsTestData:
        return QStringLiteral("WARNING! Test data is not saved in a Configuration File.\r\n\r\n"
                              "Do you wish to proceed with the saving of this Configuration File?");
    case TiStr::Untitled: return QStringLiteral("Untitled");
    case TiStr::Zone: return QStringLiteral("Zone");
    case TiStr::PressurizationTest: return QStringLiteral("Pressurization Test");
    case TiStr::DepressurizationTest: return QStringLiteral("Depressurization Test");
    case TiStr::None: return QStringLiteral("None");
    case TiStr::ClearAllEntries:
        return QStringLiteral("WARNING!  All entries will be cleared.\r\n\r\nDo you wish for all entries to be cleared?");
    case TiStr::ReminderPressurize:
        return QStringLiteral("Reminder:  You have chosen Pressurize mode.\n\nMake sure that the B/P2 Reference tap\n"
                              "is measuring outside pressure.");
    case TiStr::ReminderDepressurize:
        return QStringLiteral("Reminder:  You have chosen Depressurize mode.\n\nMake sure that the B/P2 Reference tap\n"
                              "is measuring inside pressure.");
    default: return {};
    }
}

QString UnableToSaveText(const QString &path, const zv::FileWrite &write, bool existed)
{
    // The fixed heading and a blank line come first, followed by the path, the reason the write
    // failed and whether the old file was kept (existed).
    return TestFileText::kUnableToSave + QStringLiteral("\r\n\r\n") +
           zv::WriteFailureDetails(path, zv::WriteFailureReason(write), existed);
}

void NoteUnreadableNumber(QStringList &problems, const QString &key, const QString &text, const QString &leftOut)
{
    // Blank or space-only text counts as a missing value, and text that CNumberText reads as one
    // whole number is accepted; only other text is reported.
    if (text.trimmed().isEmpty() || CNumberText::IsWholeNumber(text, CNumberText::ReadNumber(text)))
        return;
    constexpr int kShown = 40;
    const QString shown = text.trimmed();
    // A long value is cut so that one damaged field cannot swamp the message: a 50-character value
    // shows its first 40 characters followed by "...".
    const QString quoted = shown.size() <= kShown ? shown : shown.left(kShown) + QStringLiteral("...");
    // With leftOut empty the short form is used; otherwise its third placeholder names what waits
    // on the value.
    problems += leftOut.isEmpty() ? TestFileText::kNotANumber.arg(key, quoted)
                                  : TestFileText::kNotANumberLeftOut.arg(key, quoted, leftOut);
}

QStringList UnreadableNumbers(std::initializer_list<NumberField> fields)
{
    QStringList problems;
    // Each key is taken as Latin-1 and each text through its pointer, so every pointer must be
    // valid for the call. No leftOut is passed here.
    for (const NumberField &field : fields)
        NoteUnreadableNumber(problems, QLatin1String(field.key), *field.text);
    return problems;
}
