#pragma once
// The four most recent files of the File menu, kept in the settings profile under
// "Recent File List" as "File1" to "File4" (most recent first).
#include <QString>
#include <QStringList>

class QSettings;

class CRecentFileList {
public:
    static constexpr int kSize = 4;

    void Load(QSettings &settings);
    void Store(QSettings &settings) const;
    // Puts the path at the top; an entry for the same file moves up instead of doubling.
    void Add(const QString &path);
    void Remove(const QString &path);
    const QStringList &Files() const { return m_files; }

private:
    QStringList m_files;
};
