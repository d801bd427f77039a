#pragma once
// Port names stay "COM1" to "COM256" wherever the program shows or stores them. This map
// turns such a number into a device path:
//   1. an explicit entry in the settings: group "SerialPorts", key "COM<n>", value the
//      device path (for example SerialPorts/COM3 = /dev/ttyUSB0);
//   2. otherwise the numbers without an entry take, in order, the devices of the
//      default enumeration: the links of
//      /dev/serial/by-id (sorted by name), then /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*
//      (each sorted by number). A device reached twice (a by-id link and its tty) counts
//      once, and devices that an explicit entry already names are left out.
// A number with neither gives an empty path, which opens as an absent port.
#include <QString>
#include <QStringList>

class CComPortMap {
public:
    static constexpr int kMaxPort = 256;

    // The device path of COM<number>, or empty.
    static QString PathOf(int number);
    // Paths of COM1 to COM256 at once (index = number - 1), for a search over many ports.
    static QStringList Table();
    // The default enumeration, in COM order (without the explicit entries).
    static QStringList Enumerate();

    // How many times the table has been resolved since the program started (every PathOf
    // and Table resolves it whole); tests watch it to see that a search resolves it once.
    static int ResolveCount();

    // Where the enumeration looks (tests point these at folders of links).
    static void SetEnumerationRoots(const QString &byIdFolder, const QString &devFolder);
    static void ResetEnumerationRoots();
};
