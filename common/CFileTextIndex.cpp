#include "common/CFileTextIndex.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <nmmintrin.h>
#endif
#include <limits>

namespace {

const QStringView kMultiLineKeys[] = {
    u"Comments:",
    u"Deviations_from_Standard:",
    u"Observations_and_Comments:",
    u"P_Manual_Entry_Pretest_Baseline_Data:",
    u"P_Manual_Entry_Posttest_Baseline_Data:",
    u"D_Manual_Entry_Pretest_Baseline_Data:",
    u"D_Manual_Entry_Posttest_Baseline_Data:",
    u"PretestBaselineData:",
    u"PosttestBaselineData:",
};

const QStringView kEndOfComments = u"END OF COMMENTS";

} // namespace

CFileTextIndex::CFileTextIndex(const QString &text)
    : m_text(text)
{
    Build();
}

// The hash holds views into m_text, so a copy must index its own text.
CFileTextIndex::CFileTextIndex(const CFileTextIndex &other)
    : m_text(other.m_text)
{
    Build();
}

void CFileTextIndex::Reset(const QString &text)
{
    m_text = text;
    Build();
}

CFileTextIndex &CFileTextIndex::operator=(const CFileTextIndex &other)
{
    if (this != &other) {
        m_text = other.m_text;
        Build();
    }
    return *this;
}

bool CFileTextIndex::IsMultiLineKey(QStringView key)
{
    // Every such key ends in "Comments:", "Standard:" or "Data:".
    if (key.size() < 5 || (key[key.size() - 2] != u's' && key[key.size() - 2] != u'd' && key[key.size() - 2] != u'a'))
        return false;
    for (QStringView k : kMultiLineKeys)
        if (k == key)
            return true;
    return false;
}

namespace {
// Position of the first of up to three code units at or after from (c3 may repeat c2);
// end when there is none. Eight units at a time where the processor allows.
qsizetype FindFirstOf(const char16_t *data, qsizetype from, qsizetype end, char16_t c1, char16_t c2, char16_t c3)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i v1 = _mm_set1_epi16(static_cast<short>(c1));
    const __m128i v2 = _mm_set1_epi16(static_cast<short>(c2));
    const __m128i v3 = _mm_set1_epi16(static_cast<short>(c3));
    for (; i + 8 <= end; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, v1), _mm_cmpeq_epi16(chunk, v2)),
                                         _mm_cmpeq_epi16(chunk, v3));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; i < end; ++i)
        if (data[i] == c1 || data[i] == c2 || data[i] == c3)
            return i;
    return end;
}

// A hash of a key taken eight code units at a time in two independent lanes, so that a
// long key costs few dependent steps.
quint32 MultiplyHashOf(const char16_t *data, qsizetype length)
{
    quint64 a = 0x9E3779B97F4A7C15ull ^ static_cast<quint64>(length);
    quint64 b = 0xC2B2AE3D27D4EB4Full;
    while (length >= 8) {
        quint64 first;
        quint64 second;
        std::memcpy(&first, data, sizeof first);
        std::memcpy(&second, data + 4, sizeof second);
        a = (a ^ first) * 0xFF51AFD7ED558CCDull;
        b = (b ^ second) * 0xC4CEB9FE1A85EC53ull;
        a ^= a >> 32;
        b ^= b >> 29;
        data += 8;
        length -= 8;
    }
    if (length > 0) {
        quint64 tail[2] = {0, 0};
        std::memcpy(tail, data, static_cast<size_t>(length) * sizeof(char16_t));
        a = (a ^ tail[0]) * 0xFF51AFD7ED558CCDull;
        b = (b ^ tail[1]) * 0xC4CEB9FE1A85EC53ull;
    }
    quint64 hash = (a ^ (b >> 31) ^ (b << 33)) * 0x9FB21C651E98DF25ull;
    hash ^= hash >> 32;
    return static_cast<quint32>(hash);
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZV_CRC_HASH 1
// The same walk with the processor's CRC instruction, where it has one: fewer and cheaper
// steps. One process always uses the same hash, which is all the index needs. The walk is
// written out again rather than shared: a shared walker cannot inline a step compiled for
// another instruction set, and the calls cost more than the hash saves.
__attribute__((target("sse4.2"))) quint32 CrcHashOf(const char16_t *data, qsizetype length)
{
    quint64 a = static_cast<quint64>(length);
    quint64 b = 0x9E3779B9u;
    while (length >= 8) {
        quint64 first;
        quint64 second;
        std::memcpy(&first, data, sizeof first);
        std::memcpy(&second, data + 4, sizeof second);
        a = _mm_crc32_u64(a, first);
        b = _mm_crc32_u64(b, second);
        data += 8;
        length -= 8;
    }
    if (length > 0) {
        quint64 tail[2] = {0, 0};
        std::memcpy(tail, data, static_cast<size_t>(length) * sizeof(char16_t));
        a = _mm_crc32_u64(a, tail[0]);
        b = _mm_crc32_u64(b, tail[1]);
    }
    return static_cast<quint32>(a) ^ (static_cast<quint32>(b) * 0x9E3779B1u);
}
#endif

quint32 HashOf(const char16_t *data, qsizetype length)
{
#ifdef ZV_CRC_HASH
    static const bool crc = __builtin_cpu_supports("sse4.2");
    if (crc)
        return CrcHashOf(data, length);
#endif
    return MultiplyHashOf(data, length);
}

quint32 HashOf(QStringView key)
{
    return HashOf(reinterpret_cast<const char16_t *>(key.utf16()), key.size());
}
} // namespace

bool CFileTextIndex::Insert(quint32 hash, quint32 line, quint32 length)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.length == 0) {
            slot = {hash, length, line, line};
            return true;
        }
        if (slot.hash == hash && slot.length == length
            && QStringView(TokenOf(slot.first), length) == QStringView(TokenOf(line), length)) {
            m_lines[slot.last].next = line;
            slot.last = line;
            return false;
        }
    }
}

void CFileTextIndex::Build()
{
    m_lines.clear();
    const auto *data = reinterpret_cast<const char16_t *>(m_text.utf16());
    const qsizetype size = m_text.size();
    // The views and positions below point into m_text's buffer, which this index keeps
    // alive and never changes (a holder of the same text that changes it gets its own copy).
    // Test files run at about one key line per 60 to 80 characters; the table grows when
    // a text has more.
    size_t capacity = 64;
    while (capacity < static_cast<size_t>(size / 48))
        capacity <<= 1;
    m_slots.assign(capacity, Slot());
    size_t used = 0;
    m_lines.reserve(size / 32 + 1);
    // The next form feed and "END OF COMMENTS" at or after a position, found once and
    // remembered, so that a damaged text of many value keys without their ends is still
    // indexed in one pass.
    struct NextOccurrence {
        const QString &text;
        QStringView what;
        qsizetype found = -2; // -2 not searched yet, -1 none after searchedFrom
        qsizetype searchedFrom = 0;
        qsizetype After(qsizetype from)
        {
            if (found == -1 && from >= searchedFrom)
                return -1;
            if (found < from) {
                found = text.indexOf(what, from);
                searchedFrom = from;
            }
            return found;
        }
    };
    NextOccurrence nextFormFeed{m_text, u"\f"};
    NextOccurrence nextEndOfComments{m_text, kEndOfComments};
    qsizetype pos = 0;
    // Positions are kept in 32 bits: a longer text is no file of ours and is not indexed.
    if (size >= std::numeric_limits<qint32>::max())
        return;
    while (pos < size) {
        const auto line = static_cast<quint32>(m_lines.size());
        m_lines.push_back({static_cast<quint32>(pos), kNoLine});
        qsizetype end = FindFirstOf(data, pos, size, u':', u'\n', u'\r');
        if (end < size && data[end] == u':') {
            const qsizetype length = end - pos + 1;
            const quint32 hash = HashOf(data + pos, length);
            if (10 * (used + 1) > 7 * m_slots.size()) {
                // Grow: re-insert what is there.
                std::vector<Slot> old;
                old.swap(m_slots);
                m_slots.assign(old.size() * 2, Slot());
                const size_t mask = m_slots.size() - 1;
                for (const Slot &slot : old) {
                    if (!slot.length)
                        continue;
                    size_t k = slot.hash & mask;
                    while (m_slots[k].length)
                        k = (k + 1) & mask;
                    m_slots[k] = slot;
                }
            }
            if (Insert(hash, line, static_cast<quint32>(length)))
                ++used;
            const QStringView token(m_text.constData() + pos, length);
            if (IsMultiLineKey(token)) {
                // Skip the value's own lines: nothing inside them is a key line.
                qsizetype stop = nextFormFeed.After(end + 1);
                if (stop < 0 && token == u"Comments:")
                    stop = nextEndOfComments.After(end + 1);
                if (stop >= 0)
                    end = stop;
            }
        }
        end = FindFirstOf(data, end, size, u'\n', u'\r', u'\r');
        pos = end + 1;
    }
}

qsizetype CFileTextIndex::FindKeyLine(QStringView key) const
{
    if (key.isEmpty())
        return -1;
    qsizetype colon = FindFirstOf(reinterpret_cast<const char16_t *>(key.utf16()), 0, key.size(), u':', u':', u':');
    if (colon == key.size())
        colon = -1;
    if (colon < 0) {
        // A key without a colon: test every key line.
        for (const KeyLine &line : m_lines)
            if (QStringView(m_text).mid(line.start).startsWith(key))
                return line.start;
        return -1;
    }
    if (m_slots.empty() || m_lines.empty())
        return -1;
    // The lines that begin with the key's text up to its first colon, in text order; the
    // first of them that begins with the whole key.
    const QStringView token = key.left(colon + 1);
    const quint32 hash = HashOf(token);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.length == 0)
            return -1;
        if (slot.hash != hash || slot.length != token.size() || QStringView(TokenOf(slot.first), slot.length) != token)
            continue;
        for (quint32 line = slot.first;; line = m_lines[line].next) {
            const qsizetype start = m_lines[line].start;
            if (colon == key.size() - 1 || QStringView(m_text).mid(start).startsWith(key))
                return start;
            if (m_lines[line].next == kNoLine)
                return -1;
        }
    }
}

QStringView CFileTextIndex::ValueView(QStringView key) const
{
    const qsizetype at = FindKeyLine(key);
    if (at < 0)
        return {};
    const auto *data = reinterpret_cast<const char16_t *>(m_text.utf16());
    const qsizetype size = m_text.size();
    qsizetype begin = at + key.size();
    const qsizetype end = FindFirstOf(data, begin, size, u'\n', u'\r', u'\r');
    while (begin < end && data[begin] == u' ')
        ++begin;
    return QStringView(data + begin, end - begin);
}

QString CFileTextIndex::GetValue(QStringView key) const
{
    return ValueView(key).toString();
}

QString CFileTextIndex::GetValueOf(const QString &prefix, const QString &key) const
{
    return GetValue(prefix + key);
}

QString CFileTextIndex::GetFormFeedValue(const QString &key, const QString &altEnd) const
{
    const qsizetype at = FindKeyLine(key);
    if (at < 0)
        return {};
    const qsizetype begin = at + key.size();
    qsizetype end = m_text.indexOf(QLatin1Char('\f'), begin);
    if (end < 0 && !altEnd.isEmpty())
        end = m_text.indexOf(altEnd, begin);
    if (end < 0)
        return {};
    qsizetype from = begin;
    while (from < end && m_text[from] == QLatin1Char(' '))
        ++from;
    return m_text.mid(from, end - from);
}
