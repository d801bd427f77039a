#pragma once
// The limits on how long the program may keep the user waiting (the longest the window goes
// without handling its events). ThreadSanitizer slows the program's own work several times
// over: a build with it prints the times it measures but holds them to no limit; its run
// judges races, the other builds judge the times.
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define ZV_RESPONSE_LIMITS_HELD 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZV_RESPONSE_LIMITS_HELD 0
#endif
#endif
#ifndef ZV_RESPONSE_LIMITS_HELD
#define ZV_RESPONSE_LIMITS_HELD 1
#endif

// Expects a measured time (in ms) below a limit the user would notice.
#define EXPECT_RESPONSE_WITHIN(measuredMs, limitMs) \
    switch (0)                                        \
    case 0:                                           \
    default:                                          \
        if (!ZV_RESPONSE_LIMITS_HELD) {               \
        } else                                        \
            EXPECT_LT(measuredMs, limitMs)
