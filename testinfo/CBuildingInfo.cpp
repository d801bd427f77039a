/*
 * Keeps the building page's fields as text and turns the number fields into numbers only where
 * their text passes the same test the page applies when it is typed. Reading a file fills the
 * texts, settles commas, takes the volume and envelope area into m_dVolume and m_dEnvelopeArea,
 * and records any too-large texts without showing them. SavePage repeats those steps when the page
 * is left, and shows a caution for too-large texts not told before. IsUnread, UsableNumber and
 * PrintedNumber all rest on IsPageNumber, so a text it refuses is printed as typed and used in no
 * result. The file keys and page names of the number fields come from one table indexed by
 * NumberField.
 */
#include "testinfo/CBuildingInfo.h"

#include <cmath>
#include <iterator>

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "platform/CMessageService.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/TestInfoStrings.h"
#include "common/CNumberText.h"

namespace {
// Indexed by m_nAccreditedConstruction from 0 to 3, so the order of the words is the order of the
// stored numbers.
const char16_t *const kAccredited[] = {u"Yes", u"No", u"N/A", u"Unknown"};

// The number fields by CBuildingInfo::NumberField: file key, name on the page, and what
// waits on the number while its text is no number (nothing for the others).
const struct {
    const char *key;
    const char *name;
    const char *leftOut;
} kNumberFields[] = {
    {"Dwelling_Volume:", "Volume", "the air changes per hour are not computed"},
    {"Dwelling_Surface_Area:", "Envelope Area", "the air permeability is not computed"},
    {"Dwelling_Gross_Floor_Area:", "Footprint", ""},
    {"Design_Air_Permeability:", "Design Air Permeability", "the measured air permeability is not checked against it"},
    {"Dwelling_Number_Of_Stories:", "No. Storeys", ""},
    {"Dwelling_Number_Of_Significant_Penetrations:", "No. Significant Penetrations", ""},
};

// Stops the build when a NumberField is added without a row in the table.
static_assert(std::size(kNumberFields) == static_cast<std::size_t>(CBuildingInfo::NumberField::Count));

// The number fields in the order of the file.
constexpr CBuildingInfo::NumberField kFileOrder[] = {
    CBuildingInfo::NumberField::Volume,       CBuildingInfo::NumberField::EnvelopeArea,
    CBuildingInfo::NumberField::Footprint,    CBuildingInfo::NumberField::Storeys,
    CBuildingInfo::NumberField::Penetrations, CBuildingInfo::NumberField::DesignAirPermeability,
};

// The text is a number as the page lets the field be typed: an unsigned decimal (a comma
// settled as the reader reads it; the page takes the commas out), within the program's
// range; the design air permeability, free text, by a plainly stated leading number.
bool IsPageNumber(CBuildingInfo::NumberField field, const QString &text)
{
    // The design air permeability is free text, so only a plainly stated leading number is asked
    // for; every other field's text, once its commas are settled, must pass both the field-number
    // check and a full read as a number.
    if (field == CBuildingInfo::NumberField::DesignAirPermeability)
        return CNumberText::ReadStatedNumber(text).has_value();
    const QString settled = CNumberText::NormaliseCommas(text);
    return CNumberText::IsFieldNumber(settled, true, false) && CNumberText::ReadNumber(settled).IsNumber();
}

// The storeys as the file's reader keeps them: a number rounded to a whole one, 0 for
// none; any other text as it stands.
QString StoreysAsRead(const QString &text)
{
    // A blank storeys value becomes "0".
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    // Text the page would refuse stays as it stands, so UnreadableNumbers can still quote it.
    if (!IsPageNumber(CBuildingInfo::NumberField::Storeys, text))
        return text;
    const QString settled = CNumberText::NormaliseCommas(text);
    double value = CNumberText::ReadNumber(settled).value;
    // Only a text with a decimal point is rounded half up: "2.4" gives 2.9 and then 2, "2.5" gives
    // 3.0 and then 3, and "3" stays 3.
    if (settled.contains(QLatin1Char('.')))
        value += 0.5;
    value = std::trunc(value);
    // A value at or beyond the int range keeps its text, so the cast to int never overflows.
    return value < 2147483648.0 ? QString::number(static_cast<int>(value)) : text;
}

int Index(CBuildingInfo::NumberField field)
{
    return static_cast<int>(field);
}
} // namespace

// Starts from the same empty record that ClearDwellingInfo makes, m_nAccreditedConstruction -1
// included.
CBuildingInfo::CBuildingInfo()
{
    ClearDwellingInfo();
}

QString CBuildingInfo::GetAirPermeabilityUnit()
{
    return QStringLiteral("m³.h") + QChar(0x207B) + QChar(0x00B9) + QStringLiteral(".m") + QChar(0x207B) + QChar(0x00B2);
}

QString CBuildingInfo::AccreditedConstructionText(int value)
{
    // Anything outside 0 to 3, the -1 for none included, gives a single space.
    return value >= 0 && value < 4 ? QString::fromUtf16(kAccredited[value]) : QStringLiteral(" ");
}

int CBuildingInfo::AccreditedConstructionFromText(const QString &text)
{
    for (int i = 0; i < 4; ++i)
        if (text == QString::fromUtf16(kAccredited[i]))
            return i;
    // A text that is none of the four words gives -1, which is written back as a single space.
    return -1;
}

QString CBuildingInfo::WriteDwellingSection()
{
    // The text is refreshed from the number before writing, so the written value is always one of
    // the four words or a space, whatever text was read.
    m_strAccreditedConstruction = AccreditedConstructionText(m_nAccreditedConstruction);
    auto line = [](const char16_t *key, const QString &value) {
        return CFileText::MakeFileLine({}, QString::fromUtf16(key), value);
    };
    // Flags go out as "1" or "0"; ReadDwellingSection takes only an exact "1" as true.
    auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    QString text;
    text += line(u"Dwelling_Volume:", m_strVolume);
    text += line(u"Dwelling_Surface_Area:", m_strEnvelopeArea);
    text += line(u"Dwelling_Gross_Floor_Area:", m_strFootprint);
    text += line(u"Dwelling_Number_Of_Stories:", m_strStoreys);
    text += line(u"Accredited_Construction_Details:", m_strAccreditedConstruction);
    text += line(u"Dwelling_Number_Of_Significant_Penetrations:", m_strPenetrations);
    text += line(u"Dwelling_Year_Of_Construction:", m_strYearOfConstruction);
    text += line(u"Dwelling_Warm_Roof_Construction:", flag(m_bWarmRoof));
    text += line(u"Envelope_Area_Verified:", flag(m_bEnvelopeAreaVerified));
    text += line(u"Dwelling_Type:", m_strBuildingType);
    text += line(u"Building_Classification:", m_strBuildingClassification);
    text += line(u"Dwelling_Construction_Type:", m_strConstructionType);
    text += line(u"Dwelling_Year_Of_Construction:", m_strYearOfConstruction);
    text += line(u"Dwelling_Type_Of_Heating:", m_strHeating);
    text += line(u"Dwelling_Type_Of_Air_Conditioning:", m_strAirConditioning);
    text += line(u"Dwelling_Type_Of_Ventilation:", m_strVentilation);
    text += line(u"Test_Type:", m_strTestType);
    text += line(u"Design_Air_Permeability:", m_strDesignAirPermeability);
    text += line(u"NonStandard_Adjacency_To_Unheated_Space:", m_strNonStandardAdjacency);
    return text;
}

void CBuildingInfo::ReadDwellingSection(const CFileTextIndex &file)
{
    auto get = [&file](const char16_t *key) { return file.GetValue(QStringView(key)); };
    m_strVolume = get(u"Dwelling_Volume:");
    m_strEnvelopeArea = get(u"Dwelling_Surface_Area:");
    m_strFootprint = get(u"Dwelling_Gross_Floor_Area:");
    // Storeys alone is rounded at reading, so a stored "2.5" is kept as "3".
    m_strStoreys = StoreysAsRead(get(u"Dwelling_Number_Of_Stories:"));
    m_strPenetrations = get(u"Dwelling_Number_Of_Significant_Penetrations:");
    m_strYearOfConstruction = get(u"Dwelling_Year_Of_Construction:");
    m_bWarmRoof = get(u"Dwelling_Warm_Roof_Construction:") == u"1";
    m_bEnvelopeAreaVerified = get(u"Envelope_Area_Verified:") == u"1";
    m_strBuildingType = get(u"Dwelling_Type:");
    m_strBuildingClassification = get(u"Building_Classification:");
    m_strConstructionType = get(u"Dwelling_Construction_Type:");
    m_strHeating = get(u"Dwelling_Type_Of_Heating:");
    m_strAirConditioning = get(u"Dwelling_Type_Of_Air_Conditioning:");
    m_strVentilation = get(u"Dwelling_Type_Of_Ventilation:");
    m_strTestType = get(u"Test_Type:");
    m_strDesignAirPermeability = get(u"Design_Air_Permeability:");
    m_strNonStandardAdjacency = get(u"NonStandard_Adjacency_To_Unheated_Space:");
    m_strAccreditedConstruction = get(u"Accredited_Construction_Details:");
    // An unrecognised accreditation text leaves -1 here; the text itself stays until the next
    // write replaces it with a space.
    m_nAccreditedConstruction = AccreditedConstructionFromText(m_strAccreditedConstruction);
    // A number field whose text is no number the page takes is kept as it stands and takes
    // no part in any result until it is changed; the file's reader tells it, in its one
    // notice (UnreadableNumbers).
    NormaliseNumberTexts();
    // With force, both numbers are taken whatever the changed flags say, and the flags are
    // cleared.
    TakeNumbers(true);
    // With show 0 the too-large texts are only recorded as told, so leaving the page after opening
    // the file does not repeat what the file's notice names.
    TellUnreadableNumbers(false);
}

QStringList CBuildingInfo::UnreadableNumbers() const
{
    using namespace TestFileText;
    constexpr int kShown = 40;
    QStringList problems;
    for (const NumberField field : kFileOrder) {
        if (!IsUnread(field))
            continue;
        const auto &names = kNumberFields[Index(field)];
        const QString &text = Text(field);
        const QString shown = text.trimmed();
        // At most 40 characters of the trimmed text are quoted, so each line stays short; a longer
        // text ends in "...".
        const QString quoted = shown.size() <= kShown ? shown : shown.left(kShown) + QStringLiteral("...");
        const CNumberText::NumberRead read = CNumberText::ReadNumber(text);
        // An out-of-range read gets the "too large" form, a text that IsWholeNumber accepts but
        // the page refuses gets the "not a page number" form, and any other text gets the "not a
        // number" form.
        const bool oneNumber =
            CNumberText::IsWholeNumber(text, read) || read.status == CNumberText::NumberStatus::OutOfRange;
        const bool tooLarge = oneNumber && read.status == CNumberText::NumberStatus::OutOfRange;
        const QString leftOut = QString::fromLatin1(names.leftOut);
        const QString &form = tooLarge    ? (leftOut.isEmpty() ? kTooLargeToUse : kTooLargeToUseLeftOut)
                              : oneNumber ? (leftOut.isEmpty() ? kNotAPageNumber : kNotAPageNumberLeftOut)
                                          : (leftOut.isEmpty() ? kNotANumber : kNotANumberLeftOut);
        // Forms with a leftOut text take the key, the quoted text and what waits on the number;
        // the others take only the first two.
        problems += leftOut.isEmpty() ? form.arg(QLatin1String(names.key), quoted)
                                      : form.arg(QLatin1String(names.key), quoted, leftOut);
    }
    return problems;
}

QString CBuildingInfo::FieldName(NumberField field)
{
    const int i = Index(field);
    // Count, or any value outside the table, gives an empty name.
    return i >= 0 && i < Index(NumberField::Count) ? QString::fromLatin1(kNumberFields[i].name) : QString();
}

const QString &CBuildingInfo::Text(NumberField field) const
{
    switch (field) {
    case NumberField::Volume:
        return m_strVolume;
    case NumberField::EnvelopeArea:
        return m_strEnvelopeArea;
    case NumberField::Footprint:
        return m_strFootprint;
    case NumberField::Storeys:
        return m_strStoreys;
    case NumberField::Penetrations:
        return m_strPenetrations;
    // Any value not listed, Count included, falls to the design air permeability text, so the
    // reference returned is always to a member.
    default:
        return m_strDesignAirPermeability;
    }
}

bool CBuildingInfo::IsUnread(NumberField field) const
{
    const int i = Index(field);
    if (i < 0 || i >= Index(NumberField::Count))
        return false;
    const QString &text = Text(field);
    // A blank text is an unused field and never counts as unread.
    return !text.trimmed().isEmpty() && !IsPageNumber(field, text);
}

std::optional<double> CBuildingInfo::UsableNumber(NumberField field) const
{
    const QString &text = Text(field);
    // A blank or refused text gives no number; TakeNumbers then uses 0.0 in its place.
    if (text.trimmed().isEmpty() || IsUnread(field))
        return std::nullopt;
    if (field == NumberField::DesignAirPermeability)
        return CNumberText::ReadStatedNumber(text);
    return CNumberText::ReadNumber(CNumberText::NormaliseCommas(text)).value;
}

QString CBuildingInfo::PrintedNumber(NumberField field, int decimals) const
{
    // A refused text is printed trimmed but otherwise unchanged; only a text the page takes goes
    // through FormatNumberText with the decimals asked for.
    return IsUnread(field) ? Text(field).trimmed() : CNumberText::FormatNumberText(Text(field), decimals);
}

void CBuildingInfo::ClearDwellingInfo()
{
    for (QString *text : {&m_strVolume, &m_strEnvelopeArea, &m_strFootprint, &m_strStoreys, &m_strAccreditedConstruction,
                          &m_strPenetrations, &m_strYearOfConstruction, &m_strBuildingType, &m_strBuildingClassification,
                          &m_strConstructionType, &m_strHeating, &m_strAirConditioning, &m_strVentilation, &m_strTestType,
                          &m_strDesignAirPermeability, &m_strNonStandardAdjacency})
        text->clear();
    m_bWarmRoof = false;
    m_bEnvelopeAreaVerified = false;
    m_nAccreditedConstruction = -1;
    m_bVolumeChanged = false;
    m_bEnvelopeAreaChanged = false;
    // With the told list cleared, a too-large text in the next record is told again even when it
    // is identical.
    m_ToldUnreadable.clear();
    m_dVolume[0] = m_dVolume[1] = 0.0;
    m_dEnvelopeArea[0] = m_dEnvelopeArea[1] = 0.0;
}

void CBuildingInfo::NormaliseNumberTexts()
{
    // A comma is a thousands separator ("1,250.5") or, from a comma locale, the decimal
    // point ("12,5"); dropping it blindly would read the latter as ten times its value. A
    // text that is no number with its commas settled ("1,2,3") stays as it is.
    for (QString *text : {&m_strVolume, &m_strEnvelopeArea, &m_strFootprint}) {
        const QString settled = CNumberText::NormaliseCommas(*text);
        // NumberField::Volume only picks the unsigned-decimal rule, which IsPageNumber applies to
        // every field but the design air permeability; a text is replaced only when settling
        // changed it and the result passes.
        if (settled != *text && IsPageNumber(NumberField::Volume, settled))
            *text = settled;
    }
}

void CBuildingInfo::TakeNumbers(bool force)
{
    // Both slots of each pair get the same value; a text with no usable number gives 0.0.
    if (force || m_bVolumeChanged)
        m_dVolume[0] = m_dVolume[1] = UsableNumber(NumberField::Volume).value_or(0.0);
    // The flag is cleared even when nothing was forced, so each change is taken once.
    m_bVolumeChanged = false;
    if (force || m_bEnvelopeAreaChanged)
        m_dEnvelopeArea[0] = m_dEnvelopeArea[1] = UsableNumber(NumberField::EnvelopeArea).value_or(0.0);
    m_bEnvelopeAreaChanged = false;
}

void CBuildingInfo::SavePage(bool force)
{
    // Commas are settled first, so TakeNumbers and the too-large check read the settled text.
    NormaliseNumberTexts();
    TakeNumbers(force);
    TellUnreadableNumbers(true);
}

void CBuildingInfo::TellUnreadableNumbers(bool show)
{
    QString lines;
    QStringList unreadable;
    bool news = false;
    for (const NumberField field : kFileOrder) {
        const QString &text = Text(field);
        // Only an out-of-range read is told here; a text that is simply no number is left to
        // UnreadableNumbers.
        if (CNumberText::ReadNumber(text).status != CNumberText::NumberStatus::OutOfRange)
            continue;
        const QString name = QString::fromLatin1(kNumberFields[Index(field)].name);
        // The entry pairs the name with the text, so the same text in another field, or a changed
        // text in the same field, counts as new.
        const QString entry = name + u'\n' + text;
        // One new entry is enough to show the whole list, texts already told included.
        news = news || !m_ToldUnreadable.contains(entry);
        unreadable << entry;
        lines += QStringLiteral("%1: %2\n").arg(name, Elided(text));
    }
    // Each unreadable text is told once, not again every time the page is left.
    m_ToldUnreadable = unreadable;
    if (!news || !show)
        return;
    zv::CMessageService::Show(QStringLiteral("These numbers are too large for the program to use:\n\n") + lines +
                                  QStringLiteral("\nThey are kept and printed as typed, but no result is computed "
                                                 "from them until they are corrected on the Building Information page."),
                              zv::kIconCaution, zv::kButtonSetOk);
}

QString CBuildingInfo::Elided(const QString &text)
{
    constexpr int kShown = 40;
    const QString trimmed = text.trimmed();
    // A text of 55 characters after trimming gives its first 40 characters, followed by "... (55
    // characters)".
    return trimmed.size() <= kShown ? trimmed : trimmed.left(kShown) + QStringLiteral("... (%1 characters)").arg(trimmed.size());
}

void CBuildingInfo::ToggleEnvelopeAreaVerified(CDeviationsFromStandard *deviations)
{
    m_bEnvelopeAreaVerified = !m_bEnvelopeAreaVerified;
    // Without a deviations record only the flag changes; with one, an empty text is passed once
    // the area is verified and the message is passed otherwise.
    if (deviations)
        deviations->AddDeviation(DeviationSlot::EnvelopeAreaNotVerified,
                                 m_bEnvelopeAreaVerified ? QString() : QStringLiteral("Envelope area not verified."), 0, 0);
}
