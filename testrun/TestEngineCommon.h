// Small helpers shared by the test engine's source files.
#pragma once

#include <QString>

#include "resources/CStringTable.h"

namespace engine {

constexpr double kGaugeFullScale = 16127.0;
constexpr double kBoxFullScale = 4095.0;
constexpr int kHistory = 10;

inline int Sign(double v)
{
    return v < 0.0 ? -1 : 1; // a change of exactly 0 counts as +1
}

inline QString Text(int id)
{
    return CStringTable::Get(id);
}

} // namespace engine
