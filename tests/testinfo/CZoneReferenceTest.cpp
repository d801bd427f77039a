// A zone's reference as a file holds it: the building (0) or another zone (3 to 8) is read
// as that; anything else is unknown, never another zone, and is saved back as it was read.
#include <gtest/gtest.h>

#include "common/CFileTextIndex.h"
#include "testinfo/CTestSettings.h"

TEST(ZoneReference, AReferenceTheProgramDoesNotKnowIsKeptAsReadAndToldUnknown)
{
    const struct {
        const char *text; // nullptr: no reference line at all
        bool known;
        int reference;   // when known
        const char *written;
    } cases[] = {
        {"0", true, 0, "0"},
        {"3", true, 3, "3"},
        {"8", true, 8, "8"},
        {"04", true, 4, "4"},
        {nullptr, true, 0, "0"}, // a missing line leaves the reset slot: the building
        {"2147483648", false, 0, "2147483648"},
        {"abc", false, 0, "abc"},
        {"", false, 0, ""},
        {"0x4", false, 0, "0x4"},
        {"4.5", false, 0, "4.5"},
        {"-1", false, 0, "-1"},
        {"1", false, 0, "1"},
        {"9", false, 0, "9"},
        {"4abc", false, 0, "4abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no line)");
        QString file = QStringLiteral("Zonal_Pressures_Active: 1\nZone4_Active: 1\nZone4_Name: Loft\n");
        if (c.text)
            file += QStringLiteral("Zone4_Reference: ") + QLatin1String(c.text) + QLatin1Char('\n');
        for (int index : {0, 1}) {
            CTestSettings settings;
            settings.ReadSettingsSection(CFileTextIndex(file), index, {});
            EXPECT_EQ(CTestSettings::IsKnownZoneReference(settings.m_nZoneReference[index][4]), c.known);
            if (c.known)
                EXPECT_EQ(settings.m_nZoneReference[index][4], c.reference);
            else
                EXPECT_EQ(settings.m_nZoneReference[index][4], CTestSettings::kUnknownZoneReference);
            const QString written = settings.WriteSettingsSection(index, {});
            EXPECT_TRUE(written.contains(QStringLiteral("\nZone4_Reference: ") + QLatin1String(c.written) + QLatin1Char('\n')))
                << written.toStdString();
            // The other direction takes it over as it is, and a reset slot is the building's.
            settings.CopyTestSettings(1 - index, index, false);
            EXPECT_EQ(settings.ZoneReferenceText(1 - index, 4), QLatin1String(c.written));
            settings.ResetZones(index);
            EXPECT_TRUE(CTestSettings::IsKnownZoneReference(settings.m_nZoneReference[index][4]));
            EXPECT_EQ(settings.ZoneReferenceText(index, 4), QStringLiteral("0"));
        }
    }
}
