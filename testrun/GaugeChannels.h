#pragma once
// The gauge channels a test uses: the building and the fan pressure on the first two
// channels of the primary device, then one channel for every active zone, taken from the
// slots in order; and the zone each of those zone channels carries.
#include "common/Zones.h"
#include "testrun/ITestDevices.h"

// What the device selection said of one slot.
struct ChannelSlot {
    bool takesPart = false; // a configured slot (with auto-select, the one device found)
    bool connected = false;
    int channels = 0;       // the channels its device reports
};

struct ChannelPlan {
    bool ok = false;
    // Every device taking part answered, but their channels do not cover the test.
    bool insufficient = false;
    int gauges = 0;         // slots in use, from slot 0
    int channelsInUse = 0;
    int channels[kEngineSlots] = {}; // per slot: the channels the test reads
    bool inUse[kEngineSlots] = {};
};

// The channels a test with `zones` active zones reads from these slots: from slot 0 on, up to
// the first slot that takes no part.
ChannelPlan PlanGaugeChannels(const ChannelSlot (&devices)[kEngineSlots], int zones);

// The zone (kFirstZone..kLastZone) the k-th zone channel carries: the active zones in order,
// whichever they are (every zone when zonal pressures are not in use); 0 for none.
int ZoneOfChannel(int k, bool zonal, const ZoneArray<bool> &active);
