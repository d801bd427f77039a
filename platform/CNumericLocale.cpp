/*
 * Puts the C library's and Qt's default numeric formatting on the C locale, and checks the former.
 */
#include "platform/CNumericLocale.h"

#include <clocale>
#include <cstring>

#include <QLocale>

namespace zv {

void ForceCNumeric()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

bool IsCNumeric()
{
    const char *current = std::setlocale(LC_NUMERIC, nullptr);
    // POSIX names the same locale.
    return current && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0);
}

} // namespace zv
