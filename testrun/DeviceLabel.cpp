/*
 * Maps a slot to its device name from the string table: slots 1 to 3 get the aux names, any other
 * the primary one.
 */
#include "testrun/DeviceLabel.h"

#include "resources/CStringTable.h"
#include "resources/StringIds.h"

QString GetDeviceLabel(int slot)
{
    switch (slot) {
    case 1:
        return CStringTable::Get(Str::Aux1Device);
    case 2:
        return CStringTable::Get(Str::Aux2Device);
    case 3:
        return CStringTable::Get(Str::Aux3Device);
    default:
        return CStringTable::Get(Str::PrimaryDevice);
    }
}
