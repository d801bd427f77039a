#include "testrun/GaugeChannels.h"

ChannelPlan PlanGaugeChannels(const ChannelSlot (&devices)[kEngineSlots], int zones)
{
    ChannelPlan plan;
    for (int j = 0; j < kEngineSlots; ++j)
        plan.channels[j] = devices[j].channels;
    const int need = zones + 2;
    int remaining = zones;
    bool ok = true;
    for (int j = 0; j < kEngineSlots; ++j) {
        // The slots in use are the first ones, up to the first without a device: the readings
        // and the auto-zero cover slots 0 to gauges - 1, so a device behind such a gap would
        // carry a zone that is never read.
        if (!devices[j].takesPart)
            break;
        if (!devices[j].connected) {
            ok = false;
            break;
        }
        plan.inUse[j] = true;
        ++plan.gauges;
        int &channels = plan.channels[j];
        if (j == 0) {
            if (channels >= need) {
                channels = need;
                plan.channelsInUse = need;
                break;
            }
            // A one-channel primary device counts nothing: its channels are the building's
            // and the fan's.
            if (channels > 1) {
                plan.channelsInUse += channels;
                remaining -= channels - 2;
            }
        } else {
            if (channels >= remaining) {
                channels = remaining;
                plan.channelsInUse += remaining;
                break;
            }
            plan.channelsInUse += channels;
            remaining -= channels;
        }
    }
    if (plan.channelsInUse < need) {
        // Not that a device is missing: every one answered, and is connected all the same.
        plan.insufficient = ok && plan.gauges > 0;
        ok = false;
    }
    plan.ok = ok;
    return plan;
}

int ZoneOfChannel(int k, bool zonal, const ZoneArray<bool> &active)
{
    int seen = 0;
    for (int z = kFirstZone; z <= kLastZone; ++z) {
        if (zonal && !active[z])
            continue;
        if (seen++ == k)
            return z;
    }
    return 0;
}
