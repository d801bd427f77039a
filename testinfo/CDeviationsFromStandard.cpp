/*
 * Stores deviation texts in a table indexed by direction and test, where each cell is a vector of
 * slot texts created on first use. Shared slots are read by GetDeviation from direction 0, test 0
 * for every test, while OwnDeviation and the file writer read only the test's own list.
 * ComposeDeviationText builds the page listing through GetDeviation, breaking long lines, and
 * keeps it in m_strDeviationText. AppendDeviationsSection writes one direction's file lines.
 * RecheckDeviations hands each completed test to a check supplied by the caller.
 */
#include "testinfo/CDeviationsFromStandard.h"

#include <algorithm>

#include "common/CFileTextIndex.h"
#include "common/OneLineText.h"
#include "common/CTextAppender.h"
#include "resources/CStringTable.h"
#include "testinfo/TestInfoStrings.h"

CDeviationsFromStandard::CDeviationsFromStandard()
{
    ClearDeviations();
}

bool CDeviationsFromStandard::InTable(int direction, int test)
{
    return direction >= 0 && direction < kDirectionCount && test >= 0 && test < kMaxTests;
}

bool CDeviationsFromStandard::IsSharedSlot(int slot)
{
    switch (slot) {
    // For these slots GetDeviation always reads the list of direction 0, test 0.
    case 6: case 8: case 9: case 10: case 11: case 12: case 14: case 25: case 26:
        return true;
    default:
        return false;
    }
}

std::vector<QString> &CDeviationsFromStandard::EnsureDeviationList(int direction, int test)
{
    auto &list = m_table[direction][test];
    // A list is sized only while empty, so a list already grown past kSlotCount keeps its length.
    if (list.empty())
        list.resize(kSlotCount);
    return list;
}

bool CDeviationsFromStandard::AddDeviation(int slot, const QString &text, int direction, int test)
{
    // A slot beyond the 40 makes the list grow; the bound only keeps a wild number from
    // allocating without end.
    if (!InTable(direction, test) || slot < 0 || slot >= 4 * kSlotCount)
        return false;
    // A missing list is first created with kSlotCount empty slots.
    auto &list = EnsureDeviationList(direction, test);
    // A slot past the end grows the list to slot + 1; for example, slot 45 gives 46 entries.
    if (slot >= static_cast<int>(list.size()))
        list.resize(slot + 1);
    list[slot] = text;
    return true;
}

void CDeviationsFromStandard::ClearDeviations()
{
    for (auto &direction : m_table)
        for (auto &list : direction)
            list.clear();
    // Recreates the list that holds the shared slots, so HasDeviationList(0, 0) is true after a
    // clear.
    EnsureDeviationList(0, 0);
}

bool CDeviationsFromStandard::HasDeviationList(int direction, int test) const
{
    return InTable(direction, test) && !m_table[direction][test].empty();
}

QString CDeviationsFromStandard::OwnDeviation(int slot, int direction, int test) const
{
    if (!InTable(direction, test) || slot < 0)
        return {};
    const auto &list = m_table[direction][test];
    // Slots beyond the list's length read as empty.
    return slot < static_cast<int>(list.size()) ? list[slot] : QString();
}

QString CDeviationsFromStandard::GetDeviation(int slot, int direction, int test) const
{
    return IsSharedSlot(slot) ? OwnDeviation(slot, 0, 0) : OwnDeviation(slot, direction, test);
}

int CDeviationsFromStandard::CountDeviations(int direction, int test) const
{
    if (!InTable(direction, test))
        return 0;
    int count = 0;
    // Only the test's own list is counted, so a shared slot counts only for direction 0, test 0.
    for (const QString &text : m_table[direction][test])
        if (!text.isEmpty())
            ++count;
    return count;
}

QString CDeviationsFromStandard::ComposeDeviationText(const std::array<int, 2> &completedTests)
{
    constexpr int kLineLimit = 110;
    QString text;
    CTextAppender out(text, m_strDeviationText.size() + 256);
    const QString none = TestInfoText(TiStr::None);
    // Direction 1 is listed first, then direction 0; counts outside 0 to kMaxTests are clamped.
    for (int direction = 1; direction >= 0; --direction) {
        const int tests = qBound(0, completedTests[direction], kMaxTests);
        const QString label = TestInfoText(direction == 1 ? TiStr::DepressurizationTest : TiStr::PressurizationTest);
        for (int test = 0; test < tests; ++test) {
            // Each test gets a heading such as "\r\n  <label> 3:\r\n\r\n".
            out << u"\r\n  " << label << QLatin1Char(' ');
            out.Number(test + 1);
            out << u":\r\n\r\n";
            bool any = false;
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const QString deviation = GetDeviation(slot, direction, test);
                if (deviation.isEmpty())
                    continue;
                any = true;
                // "      - " and the text, broken once at the last blank that leaves the
                // first line within the limit; the rest follows on one indented line.
                constexpr QStringView kBullet = u"      - ";
                // at(i) reads the bullet followed by the text without joining them into a new
                // string.
                const auto at = [&](qsizetype i) {
                    return i < kBullet.size() ? kBullet[i] : deviation[i - kBullet.size()];
                };
                const qsizetype fullSize = kBullet.size() + deviation.size();
                qsizetype lineSize = fullSize;
                // Moves the cut to the last blank before it until the first line fits. For
                // example, an 8-character bullet plus a 120-character text is 128 long; a blank at
                // 100 gives lineSize 100. A text with no blank in reach cuts inside the bullet at
                // 7, giving a first line of "      -" and the whole text on the next line.
                while (lineSize > kLineLimit) {
                    qsizetype blank = lineSize - 1;
                    while (blank >= 0 && at(blank) != QLatin1Char(' '))
                        --blank;
                    if (blank <= 0)
                        break;
                    lineSize = blank;
                }
                out << kBullet.left(std::min(lineSize, kBullet.size()));
                if (lineSize > kBullet.size())
                    out << QStringView(deviation).left(lineSize - kBullet.size());
                out << u"\r\n";
                // The rest begins with the blank at the cut, so after the seven-blank indent it
                // lines up eight columns in. It is not broken again, however long it is.
                if (lineSize < fullSize) {
                    out << u"       ";
                    if (lineSize < kBullet.size())
                        out << kBullet.mid(lineSize);
                    out << QStringView(deviation).mid(std::max<qsizetype>(0, lineSize - kBullet.size())) << u"\r\n";
                }
            }
            // A test with no filled slot gets one indented "None" line.
            if (!any)
                out << u"    " << none << u"\r\n";
        }
    }
    out.Finish();
    m_strDeviationText = text;
    return text;
}

QString CDeviationsFromStandard::WriteDeviationsSection(int direction, const QString &prefix, int completedTests) const
{
    QString lines;
    AppendDeviationsSection(lines, direction, prefix, completedTests);
    return lines;
}

void CDeviationsFromStandard::AppendDeviationsSection(QString &lines, int direction, const QString &prefix,
                                                      int completedTests) const
{
    if (direction < 0 || direction >= kDirectionCount)
        return;
    const int tests = qBound(0, completedTests, kMaxTests);
    CTextAppender out(lines, 2048 * tests);
    for (int test = 0; test < tests; ++test) {
        const auto &list = m_table[direction][test];
        // Only the first kSlotCount slots of the test's own list are written, and shared slots
        // appear only under the test that holds them. Each line has the form
        // "<prefix>Test2_Deviation7: text" and ends in "\n".
        for (int slot = 0; slot < kSlotCount && slot < static_cast<int>(list.size()); ++slot) {
            if (list[slot].isEmpty())
                continue;
            out << prefix << u"Test";
            out.Number(test + 1);
            out << u"_Deviation";
            out.Number(slot + 1);
            out << u": " << FileLineValue(list[slot]) << QLatin1Char('\n');
        }
    }
}

void CDeviationsFromStandard::ReadIncludeFlag(const CFileTextIndex &file)
{
    const QString value = file.GetValue(QStringLiteral("IncludeDeviationsInTestReport:"));
    // A missing or empty value counts as include. "1", "Yes", "Ja" and "Oui" also include, and any
    // other text excludes.
    m_bIncludeInReport = (value.isEmpty() || value == u"1" || value == u"Yes" || value == u"Ja" || value == u"Oui");
}

void CDeviationsFromStandard::RecheckDeviations(bool /*recompute*/, const std::array<int, 2> &completedTests,
                                                const TestCheck &check)
{
    // The (0, 0) list is kept even without a check. The recompute argument is unused; the check
    // gets resultsCurrent false for each direction's test 0 and true for later tests.
    EnsureDeviationList(0, 0);
    if (!check)
        return;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const int tests = qBound(0, completedTests[direction], kMaxTests);
        for (int test = 0; test < tests; ++test)
            check(direction, test, test > 0);
    }
}
