#include "resources/CStringTable.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

struct Entry {
    int id;
    const char16_t *text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
#include "resources/StringTable.inc"
};

const Entry *Find(int id)
{
    const auto *it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const Entry &e, int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id)
        return nullptr;
    return it;
}

} // namespace

namespace CStringTable {

QString Get(int id)
{
    // The texts are static: the string refers to them instead of copying them (a change
    // to it makes its own copy).
    const Entry *e = Find(id);
    return e ? QString::fromRawData(reinterpret_cast<const QChar *>(e->text),
                                    static_cast<qsizetype>(std::char_traits<char16_t>::length(e->text)))
             : QString();
}

bool Has(int id)
{
    return Find(id) != nullptr;
}

QChar FirstLetterOfString(int id, bool upper)
{
    const QString text = Get(id);
    if (text.isEmpty())
        return {};
    return upper ? text[0].toUpper() : text[0].toLower();
}

} // namespace CStringTable
