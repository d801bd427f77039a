/*
 * Keeps up to kSize recent paths, most recent first, in the settings group "Recent File List"
 * under keys File1 onwards; paths are compared by absolute path, so two spellings of one file
 * count as one.
 */
#include "app/CRecentFileList.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const QString kSection = QStringLiteral("Recent File List");

bool SameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
} // namespace

void CRecentFileList::Load(QSettings &settings)
{
    m_files.clear();
    settings.beginGroup(kSection);
    for (int i = 1; i <= kSize; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_files.append(path);
    }
    settings.endGroup();
}

void CRecentFileList::Store(QSettings &settings) const
{
    settings.beginGroup(kSection);
    for (int i = 1; i <= kSize; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Keys past the list's end are removed, so a shorter list leaves no stale entry from an
        // earlier store.
        if (i <= m_files.size())
            settings.setValue(key, m_files[i - 1]);
        else
            settings.remove(key);
    }
    settings.endGroup();
}

void CRecentFileList::Add(const QString &path)
{
    if (path.isEmpty())
        return;
    // Removing first means re-adding an entry already listed moves it to the top instead of
    // growing the list.
    Remove(path);
    m_files.prepend(path);
    while (m_files.size() > kSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(const QString &path)
{
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        if (SameFile(m_files[i], path))
            m_files.removeAt(i);
}
