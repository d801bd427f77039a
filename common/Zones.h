#pragma once
// Zones: the pressure channels beyond the building's (1) and the fan's (2), numbered 3 to 8
// as the test file, the screen and the reports number them. Every table of zones is indexed
// by that number: a ZoneArray holds the six zones alone, a table of kZoneSlots holds every
// channel up to the last zone.
constexpr int kFirstZone = 3;
constexpr int kLastZone = 8;
constexpr int kZoneCount = kLastZone - kFirstZone + 1;
constexpr int kZoneSlots = kLastZone + 1;

constexpr bool IsZone(int channel)
{
    return channel >= kFirstZone && channel <= kLastZone;
}

// Six values, one a zone, indexed by the zone's number (kFirstZone..kLastZone).
template <typename T>
struct ZoneArray {
    T byZone[kZoneCount];

    T &operator[](int zone) { return byZone[zone - kFirstZone]; }
    const T &operator[](int zone) const { return byZone[zone - kFirstZone]; }
};
