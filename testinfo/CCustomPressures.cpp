/*
 * Keeps each custom target pressure both as typed text and as a number. Every change of the texts
 * (file read, clear, defaults) ends in ParsePressures. ParsePressures copies the parsed numbers
 * into both direction rows and puts a 0 after the last entry, which CountTargetPressures relies on
 * as its stop.
 */
#include "testinfo/CCustomPressures.h"

#include <array>

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "common/CNumberText.h"
#include "testinfo/TestInfoStrings.h"

namespace {
// The keys are built once on first use: entry 0 gives "Build_Press_#1:". The entry index is not
// range-checked here.
const QString &PressureKey(int entry)
{
    static const auto keys = [] {
        std::array<QString, kMaxTargetPressures> k;
        for (int i = 0; i < kMaxTargetPressures; ++i)
            k[i] = QStringLiteral("Build_Press_#") + QString::number(i + 1) + QLatin1Char(':');
        return k;
    }();
    return keys[entry];
}
} // namespace

CCustomPressures::CCustomPressures()
{
    ClearPressures();
}

QString CCustomPressures::WritePressuresSection() const
{
    QString text;
    for (int i = 0; i < kMaxTargetPressures; ++i)
        text += CFileText::MakeFileLine({}, PressureKey(i), m_strPressure[i]);
    return text;
}

void CCustomPressures::ReadPressuresSection(const CFileTextIndex &file)
{
    for (int i = 0; i < kMaxTargetPressures; ++i) {
        m_strPressure[i] = file.GetValue(PressureKey(i));
        // A value that parses as exactly -1.0 is stored as the text "0.0" before the numbers are
        // derived.
        if (CNumberText::ParseDouble(m_strPressure[i]) == -1.0)
            m_strPressure[i] = QStringLiteral("0.0");
    }
    ParsePressures();
}

QStringList CCustomPressures::UnreadableNumbers() const
{
    QStringList problems;
    for (int i = 0; i < kMaxTargetPressures; ++i)
        NoteUnreadableNumber(problems, PressureKey(i), m_strPressure[i]);
    return problems;
}

void CCustomPressures::ClearPressures()
{
    for (QString &text : m_strPressure)
        text.clear();
    ParsePressures();
}

void CCustomPressures::SetDefaultPressures()
{
    // Only the first ten entries are set, to 25, 30, ... 70; later entries keep their current
    // texts.
    for (int i = 0; i < 10; ++i)
        m_strPressure[i] = QString::number(25 + 5 * i);
    ParsePressures();
}

void CCustomPressures::ParsePressures()
{
    for (int i = 0; i < kMaxTargetPressures; ++i)
        m_dTargetPressure[0][i] = m_dTargetPressure[1][i] = CNumberText::ParseDouble(m_strPressure[i]);
    // The extra closing column always holds 0, so a walk along a row meets an end after the last
    // entry.
    m_dTargetPressure[0][kMaxTargetPressures] = m_dTargetPressure[1][kMaxTargetPressures] = 0.0;
}

int CCustomPressures::CountTargetPressures(int direction) const
{
    const int row = direction == 1 ? 1 : 0;
    int count = 0;
    // Counting stops at the first entry at or below 0.001, so entries after a gap are not counted.
    // Any direction other than 1 reads row 0.
    while (count < kMaxTargetPressures && m_dTargetPressure[row][count] > 0.001)
        ++count;
    return count;
}
