#pragma once
// String-table ids of the test information and the test file, with the program's own
// text of each, used while the string table lacks an id.
#include <initializer_list>

#include <QString>
#include <QStringList>

namespace TiStr {
constexpr int FileFormatInvalid = 4480;
constexpr int FileFromPlainProduct = 20013;
constexpr int ConfigurationDropsTestData = 4423;
constexpr int Untitled = 4424;
constexpr int Zone = 4098;
constexpr int PressurizationTest = 17034;
constexpr int DepressurizationTest = 17035;
constexpr int None = 5079;
constexpr int ClearAllEntries = 4024;
constexpr int ReminderPressurize = 4487;
constexpr int ReminderDepressurize = 4502;
} // namespace TiStr

QString TestInfoText(int id);

namespace zv { struct FileWrite; }
// Adds to problems the line telling that key holds text and no number, unless the text is
// empty or one number; leftOut, when given, says which results wait on it.
void NoteUnreadableNumber(QStringList &problems, const QString &key, const QString &text, const QString &leftOut = {});
// The same for each field, by its key.
struct NumberField {
    const char *key;
    const QString *text;
};
QStringList UnreadableNumbers(std::initializer_list<NumberField> fields);

// "Unable to save file" with the path, why the write failed, and whether the old file was
// left as it was (existed) or no file was written.
QString UnableToSaveText(const QString &path, const zv::FileWrite &write, bool existed);

// Texts of the test file's messages that have no string-table id.
namespace TestFileText {
inline const QString kNonUkVersion = QStringLiteral("\n\nThis file was generated on\n a non-UK version of ZELVORN Vovedor.");
inline const QString kUnableToOpen = QStringLiteral("Unable to open file\r\n\r\n%1\r\n\r\nPress OK to continue.");
inline const QString kUnableToSave = QStringLiteral("Unable to save file");
inline const QString kTooManyTests = QStringLiteral("\n\nThe file holds %1 completed tests in one direction;\nat most %2 can be kept.");
inline const QString kNoVersionLine = QStringLiteral("\n\nThe version line of this file is missing or damaged,\nso its test data cannot be read.");
inline const QString kIncomplete = QStringLiteral("This test file is incomplete or damaged:\n\n%1\n\nWhat the file does not hold "
                                                  "was left empty.\nCheck the test before saving it over the file.");
inline const QString kCutShort = QStringLiteral("The file ends in the middle of a line: it was cut short, and what "
                                               "followed is missing.");
inline const QString kEquipmentCut = QStringLiteral("The file ends before its equipment section is complete: the "
                                                   "equipment, gauge and calibration lines\nthat follow are missing.");
// What a file that is damaged or lacks a part is told; each names the key or section.
inline const QString kNotANumber = QStringLiteral("%1 \"%2\" is not a number; it is kept as it stands in the file.");
inline const QString kNotANumberLeftOut =
    QStringLiteral("%1 \"%2\" is not a number; it is kept as it stands in the file, and %3 until it is corrected on "
                   "the Building Information page.");
// A building number the page would not let be typed ("-5", "1e308"), and one too large for
// the program; the second form says what waits on it.
inline const QString kNotAPageNumber =
    QStringLiteral("%1 \"%2\" is not a number the Building Information page takes; it is kept as it stands in the "
                   "file.");
inline const QString kNotAPageNumberLeftOut =
    QStringLiteral("%1 \"%2\" is not a number the Building Information page takes; it is kept as it stands in the "
                   "file, and %3 until it is corrected on the Building Information page.");
inline const QString kTooLargeToUse =
    QStringLiteral("%1 \"%2\" is too large for the program to use; it is kept as it stands in the file.");
inline const QString kTooLargeToUseLeftOut =
    QStringLiteral("%1 \"%2\" is too large for the program to use; it is kept as it stands in the file, and %3 "
                   "until it is corrected on the Building Information page.");
inline const QString kSectionMissing = QStringLiteral("The file has no %1 section: %2");
inline const QString kNoSettingsSection = QStringLiteral("the test settings are the defaults.");
inline const QString kNoSettingsSectionManual =
    QStringLiteral("the test settings are the defaults, and the test was taken as a manual test from its manual "
                   "data rows.");
inline const QString kNoDwellingSection =
    QStringLiteral("the building information is empty, and no result that needs the building's volume or envelope "
                   "area is computed.");
inline const QString kNoEquipmentSection =
    QStringLiteral("the equipment information is empty, and the fan calibrations are the defaults.");
inline const QString kDirectionTaken = QStringLiteral("The test direction of the file (Build_Test_Mode: %1) names no "
                                                      "direction;\nthe test was taken as a %2 test.");
} // namespace TestFileText
