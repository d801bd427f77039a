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
const char16_t *const kAccredited[] = {u"Yes", u"No", u"N/A", u"Unknown"};

// The number fields by CBuildingInfo::NumberField: file key, name on the page, and what
// waits on the number while its text is no number (nothing for the footprint).
const struct {
    const char *key;
    const char *name;
    const char *leftOut;
} kNumberFields[] = {
    {"Dwelling_Volume:", "Volume", "the air changes per hour are not computed"},
    {"Dwelling_Surface_Area:", "Envelope Area", "the air permeability is not computed"},
    {"Dwelling_Gross_Floor_Area:", "Footprint", ""},
    {"Design_Air_Permeability:", "Design Air Permeability", "the measured air permeability is not checked against it"},
};

static_assert(std::size(kNumberFields) == static_cast<std::size_t>(CBuildingInfo::NumberField::Count));

int Index(CBuildingInfo::NumberField field)
{
    return static_cast<int>(field);
}
} // namespace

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
    return value >= 0 && value < 4 ? QString::fromUtf16(kAccredited[value]) : QStringLiteral(" ");
}

int CBuildingInfo::AccreditedConstructionFromText(const QString &text)
{
    for (int i = 0; i < 4; ++i)
        if (text == QString::fromUtf16(kAccredited[i]))
            return i;
    return -1;
}

QString CBuildingInfo::WriteDwellingSection()
{
    m_strAccreditedConstruction = AccreditedConstructionText(m_nAccreditedConstruction);
    auto line = [](const char16_t *key, const QString &value) {
        return CFileText::MakeFileLine({}, QString::fromUtf16(key), value);
    };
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
    const QString storeys = get(u"Dwelling_Number_Of_Stories:");
    // Text that holds no number is kept as it stands (and told); an empty count is 0.
    const bool storeysUnreadable = !storeys.trimmed().isEmpty() && !CNumberText::ReadNumber(storeys).IsNumber();
    int count = 0;
    if (storeys.contains(QLatin1Char('.'))) {
        const double value = CNumberText::ParseDouble(storeys) + 0.5;
        count = std::isfinite(value) && std::abs(value) < 1e9 ? static_cast<int>(std::trunc(value)) : 0;
    } else {
        count = CNumberText::ParseInt(storeys);
    }
    m_strStoreys = storeysUnreadable ? storeys : QString::number(count);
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
    m_nAccreditedConstruction = AccreditedConstructionFromText(m_strAccreditedConstruction);
    // A number field whose text is no number is kept as it stands and takes no part in any
    // result until it is changed; the file's reader tells it (UnreadableNumbers). The design
    // air permeability is free text on the page, read by its leading number ("5.0 (SAP
    // 5.5)"): it is no number only where it holds none.
    NormaliseNumberTexts();
    for (int i = 0; i < Index(NumberField::Count); ++i) {
        const QString &text = Text(static_cast<NumberField>(i));
        const CNumberText::NumberRead read = CNumberText::ReadNumber(text);
        const bool freeText = static_cast<NumberField>(i) == NumberField::DesignAirPermeability;
        const bool unread =
            !text.trimmed().isEmpty() && (freeText ? !read.IsNumber() : !CNumberText::IsWholeNumber(text, read));
        m_strUnread[i] = unread ? text : QString();
    }
    SavePage(true);
}

QStringList CBuildingInfo::UnreadableNumbers() const
{
    QStringList problems;
    for (int i = 0; i < Index(NumberField::Count); ++i) {
        const QString &text = Text(static_cast<NumberField>(i));
        const auto &field = kNumberFields[i];
        // One the page told as too large already is not told twice.
        if (!IsUnread(static_cast<NumberField>(i)) ||
            m_ToldUnreadable.contains(QString::fromLatin1(field.name) + u'\n' + text))
            continue;
        NoteUnreadableNumber(problems, QLatin1String(field.key), text, QString::fromLatin1(field.leftOut));
    }
    return problems + ::UnreadableNumbers({{"Dwelling_Number_Of_Stories:", &m_strStoreys},
                                           {"Dwelling_Number_Of_Significant_Penetrations:", &m_strPenetrations}});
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
    default:
        return m_strDesignAirPermeability;
    }
}

bool CBuildingInfo::IsUnread(NumberField field) const
{
    const int i = Index(field);
    return i >= 0 && i < Index(NumberField::Count) && !m_strUnread[i].isEmpty() && Text(field) == m_strUnread[i];
}

std::optional<double> CBuildingInfo::UsableNumber(NumberField field) const
{
    if (IsUnread(field))
        return std::nullopt;
    const CNumberText::NumberRead read = CNumberText::ReadNumber(Text(field));
    if (!read.IsNumber())
        return std::nullopt; // empty, no number at all, or too large for the program
    return read.value;
}

QString CBuildingInfo::PrintedNumber(NumberField field, int decimals) const
{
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
    m_ToldUnreadable.clear();
    for (QString &unread : m_strUnread)
        unread.clear();
    m_dVolume[0] = m_dVolume[1] = 0.0;
    m_dEnvelopeArea[0] = m_dEnvelopeArea[1] = 0.0;
}

void CBuildingInfo::NormaliseNumberTexts()
{
    // A comma is a thousands separator ("1,250.5") or, from a comma locale, the decimal
    // point ("12,5"); dropping it blindly would read the latter as ten times its value.
    m_strVolume = CNumberText::NormaliseCommas(m_strVolume);
    m_strEnvelopeArea = CNumberText::NormaliseCommas(m_strEnvelopeArea);
    m_strFootprint = CNumberText::NormaliseCommas(m_strFootprint);
}

void CBuildingInfo::SavePage(bool force)
{
    NormaliseNumberTexts();
    if (force || m_bVolumeChanged)
        m_dVolume[0] = m_dVolume[1] = UsableNumber(NumberField::Volume).value_or(0.0);
    m_bVolumeChanged = false;
    if (force || m_bEnvelopeAreaChanged)
        m_dEnvelopeArea[0] = m_dEnvelopeArea[1] = UsableNumber(NumberField::EnvelopeArea).value_or(0.0);
    m_bEnvelopeAreaChanged = false;
    TellUnreadableNumbers();
}

void CBuildingInfo::TellUnreadableNumbers()
{
    QString lines;
    QStringList unreadable;
    bool news = false;
    for (int i = 0; i < Index(NumberField::Count); ++i) {
        const QString &text = Text(static_cast<NumberField>(i));
        if (CNumberText::ReadNumber(text).status != CNumberText::NumberStatus::OutOfRange)
            continue;
        const QString name = QString::fromLatin1(kNumberFields[i].name);
        const QString entry = name + u'\n' + text;
        news = news || !m_ToldUnreadable.contains(entry);
        unreadable << entry;
        lines += QStringLiteral("%1: %2\n").arg(name, Elided(text));
    }
    // Each unreadable text is told once, not again every time the page is left.
    m_ToldUnreadable = unreadable;
    if (!news)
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
    return trimmed.size() <= kShown ? trimmed : trimmed.left(kShown) + QStringLiteral("... (%1 characters)").arg(trimmed.size());
}

void CBuildingInfo::ToggleEnvelopeAreaVerified(CDeviationsFromStandard *deviations)
{
    m_bEnvelopeAreaVerified = !m_bEnvelopeAreaVerified;
    if (deviations)
        deviations->AddDeviation(DeviationSlot::EnvelopeAreaNotVerified,
                                 m_bEnvelopeAreaVerified ? QString() : QStringLiteral("Envelope area not verified."), 0, 0);
}
