#pragma once
// One entry of a device object's channel table.

struct ChannelDescriptor {
    short m_nCode = 0;  // 1, 2 gauge channels A, B; 1 to 8 box pressure channels; 17 to 24 box inputs
    short m_nRange = 0; // 0 first range (gain 1, offset 1), 1 second range (gain 2, offset 2)
    double m_Gain1 = 0.0;
    double m_Gain2 = 0.0;
    double m_Offset1 = 0.0;
    double m_Offset2 = 0.0;
};

constexpr int kChannelTableSize = 16;
