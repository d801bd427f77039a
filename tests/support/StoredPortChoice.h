#pragma once
// The serial port choice of an earlier session as the program finds it in its settings: the
// port numbers of the primary device and auxiliaries 1 to 3, each a 32-bit little-endian
// number, and auto-select off, so that the program looks for the gauges where they are.
#include <array>

#include <QByteArray>
#include <QSettings>
#include <QString>

inline QByteArray StoredInt32(int value)
{
    QByteArray bytes(4, '\0');
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<char>((static_cast<quint32>(value) >> (8 * b)) & 0xFF);
    return bytes;
}

inline void StorePortChoice(QSettings &settings, const std::array<int, 4> &portNumbers)
{
    QByteArray ports;
    for (int port : portNumbers)
        ports += StoredInt32(port);
    settings.setValue(QStringLiteral("Preferences/PortsConfiguration"), ports);
    settings.setValue(QStringLiteral("Preferences/AutoSelect"), StoredInt32(0));
}
