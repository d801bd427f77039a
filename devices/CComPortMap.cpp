/*
 * Resolves COM numbers to device paths. Explicit settings entries come first, and the numbers left
 * free are filled in order from an enumeration of the serial device folders. Each Table call reads
 * the settings and folders afresh under one lock and counts itself. PathOf goes through Table, and
 * Enumerate runs alone or from inside Table.
 */
#include "devices/CComPortMap.h"
#include "common/CNumberText.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

namespace {

// Guards only the two root folders and is held just long enough to copy them, so the roots can
// change while a table is being resolved.
std::mutex g_RootsLock;
// Workers resolve ports at the same time; the settings and directory reads are done one at
// a time, and what leaves here shares no data with Qt's caches.
std::recursive_mutex g_TableLock;
std::atomic<int> g_nResolved{0};

QString DeepCopy(const QString &s)
{
    return QString(s.constData(), s.size());
}
QString g_ByIdFolder = QStringLiteral("/dev/serial/by-id");
QString g_DevFolder = QStringLiteral("/dev");

const QString kGroup = QStringLiteral("SerialPorts");

QString Canonical(const QString &path)
{
    // canonicalFilePath follows links and is empty for a path that does not exist; then the path
    // itself serves as the key.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// ttyUSB2 before ttyUSB10.
QStringList SortedByNumber(const QDir &dir, const QString &prefix)
{
    QStringList names = dir.entryList({prefix + QStringLiteral("*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    // Keeps only the prefix followed by digits alone, so a name like ttyUSB0.lock is dropped, and
    // the sort compares the numbers, not the text.
    const QRegularExpression digits(QStringLiteral("^") + QRegularExpression::escape(prefix) + QStringLiteral("(\\d+)$"));
    QStringList out;
    for (const QString &n : names)
        if (digits.match(n).hasMatch())
            out << n;
    std::sort(out.begin(), out.end(), [&](const QString &a, const QString &b) {
        return CNumberText::ParseInt(a.mid(prefix.size())) < CNumberText::ParseInt(b.mid(prefix.size()));
    });
    return out;
}

QStringList ExplicitPaths(QSettings &settings)
{
    QStringList paths;
    settings.beginGroup(kGroup);
    // Every key of the group counts, not only COM1 to COM256.
    for (const QString &key : settings.childKeys())
        paths << settings.value(key).toString();
    settings.endGroup();
    return paths;
}

} // namespace

void CComPortMap::SetEnumerationRoots(const QString &byIdFolder, const QString &devFolder)
{
    std::lock_guard lock(g_RootsLock);
    g_ByIdFolder = byIdFolder;
    g_DevFolder = devFolder;
}

void CComPortMap::ResetEnumerationRoots()
{
    SetEnumerationRoots(QStringLiteral("/dev/serial/by-id"), QStringLiteral("/dev"));
}

QStringList CComPortMap::Enumerate()
{
    // The mutex is recursive because Table already holds it when it calls here.
    std::lock_guard tableLock(g_TableLock);
    QString byId, dev;
    {
        std::lock_guard lock(g_RootsLock);
        byId = g_ByIdFolder;
        dev = g_DevFolder;
    }
    QSettings settings;
    QSet<QString> seen;
    for (const QString &p : ExplicitPaths(settings))
        seen.insert(Canonical(p));

    QStringList result;
    auto add = [&](const QString &path) {
        // A by-id link and the tty it points to meet on one canonical key, and the first one
        // reached, the link, is the one kept.
        const QString key = Canonical(path);
        if (seen.contains(key))
            return;
        seen.insert(key);
        result << path;
    };
    // An empty root skips that source altogether.
    if (!byId.isEmpty()) {
        QDir d(byId);
        QStringList names = d.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &n : names)
            add(d.filePath(n));
    }
    if (!dev.isEmpty()) {
        QDir d(dev);
        for (const QString &prefix : {QStringLiteral("ttyUSB"), QStringLiteral("ttyACM"), QStringLiteral("ttyS")})
            for (const QString &n : SortedByNumber(d, prefix))
                add(d.filePath(n));
    }
    return result;
}

int CComPortMap::ResolveCount()
{
    return g_nResolved.load();
}

QStringList CComPortMap::Table()
{
    std::lock_guard lock(g_TableLock);
    ++g_nResolved;
    QSettings settings;
    QStringList table;
    table.reserve(kMaxPort);
    for (int n = 1; n <= kMaxPort; ++n)
        table << settings.value(kGroup + QStringLiteral("/COM") + QString::number(n)).toString();
    const QStringList found = Enumerate();
    // Free numbers take the found devices in order. With COM3 set to /dev/ttyUSB0 and found =
    // [/dev/ttyUSB1, /dev/ttyACM0], COM1 gets ttyUSB1, COM2 gets ttyACM0 and COM4 onward stay
    // empty; found devices beyond the last free number are dropped.
    int next = 0;
    for (int i = 0; i < kMaxPort && next < found.size(); ++i)
        if (table[i].isEmpty())
            table[i] = found.at(next++);
    QStringList copy;
    copy.reserve(kMaxPort);
    for (const QString &path : table)
        copy << DeepCopy(path);
    return copy;
}

QString CComPortMap::PathOf(int number)
{
    // A number out of range gives an empty path without resolving or counting the table.
    if (number < 1 || number > kMaxPort)
        return {};
    return Table().at(number - 1);
}
