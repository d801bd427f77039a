#pragma once
// What the device information dialog shows of one device: its identity read afresh (once
// when the dialog opens and on Refresh, never on every paint), and the three tables of a
// gauge or of the data box.
#include <QString>
#include <QStringList>
#include <QVector>

class CZelCommunications;

struct DeviceInfoTable {
    QString title;              // empty, or "Calibration Readings"
    QStringList header;         // column captions of the box's calibration table, else empty
    QVector<QStringList> rows;  // label first, then the values
};

namespace DeviceInfoTables {

// Reads the identity of a connected device again and rebuilds its texts. When the device
// does not answer, the identity read before is kept (it is what the test file records) and
// false is returned.
bool RefreshIdentity(CZelCommunications &device);

// The three tables; none for a device that is not connected.
QVector<DeviceInfoTable> Build(const CZelCommunications &device);

} // namespace DeviceInfoTables
