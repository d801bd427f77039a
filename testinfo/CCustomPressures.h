#pragma once
// The custom target pressures (the CUSTOM PRESSURES INFO section): 20 entries as typed,
// and both direction rows of numbers with a closing 0.
#include <QString>
#include <QStringList>

#include "common/Globals.h"

class CFileTextIndex;

class CCustomPressures {
public:
    CCustomPressures();

    QString WritePressuresSection() const;
    void ReadPressuresSection(const CFileTextIndex &file);
    void ClearPressures();
    void SetDefaultPressures();
    void ParsePressures();
    // Leading entries of a row above 0.001 Pa (at most 20).
    int CountTargetPressures(int direction) const;

    // The pressures read from a file that hold text and no number, one line each.
    QStringList UnreadableNumbers() const;

    QString m_strPressure[kMaxTargetPressures];
    double m_dTargetPressure[2][kMaxTargetPressures + 1] = {};
};
