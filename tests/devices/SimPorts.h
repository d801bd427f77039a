#pragma once
// Puts simulated instruments where the port map finds them: a fresh folder of links named
// ttyUSB0, ttyUSB1, ... (COM1, COM2, ...) to their pseudo-terminals, and no explicit
// entries in the settings.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>

#include "devices/CComPortMap.h"
#include "tests/devices/sim/CPtyInstrument.h"
#include "tests/support/CTestEnvironment.h"

class CSimPorts {
public:
    CSimPorts()
    {
        m_strFolder = CTestEnvironment::NewFolder(QStringLiteral("ports"));
        QSettings().remove(QStringLiteral("SerialPorts"));
        CComPortMap::SetEnumerationRoots(QString(), m_strFolder);
    }
    ~CSimPorts()
    {
        QSettings().remove(QStringLiteral("SerialPorts"));
        CComPortMap::ResetEnumerationRoots();
    }
    // Links the instrument as the next ttyUSB; returns its COM number.
    int Add(const CPtyInstrument &instrument) { return AddPath(QString::fromStdString(instrument.DevicePath())); }
    int AddPath(const QString &target)
    {
        const QString link = m_strFolder + QStringLiteral("/ttyUSB") + QString::number(m_nNext);
        QFile::link(target, link);
        return ++m_nNext;
    }
    const QString &Folder() const { return m_strFolder; }

private:
    QString m_strFolder;
    int m_nNext = 0;
};
