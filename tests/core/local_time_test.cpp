// The local time that names the dated copy and stamps the log: the wall
// clock of the machine's zone on the instant's own date, checked in zones
// whose date or daylight-saving rule differs from UTC's.
#include "platform/local_time.h"
#include "run/update_run.h"

#include "support/file_bytes.h"
#include "support/recording_reporter.h"
#include "support/scratch_folder.h"
#include "support/time_zone.h"
#include "support/zone_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quillmere {
namespace {

using namespace std::chrono;
using namespace quillmere::testing;

// 2026-12-31 20:30 UTC is already New Year's morning in Tokyo.
const sys_seconds new_years_eve_utc = sys_days{2026y / 12 / 31} + 20h + 30min;

TEST(LocalTime, IsTheWallClockOfTheZoneOnTheInstantsDate)
{
    struct Case {
        const char* name;
        const char* zone;
        sys_seconds instant;
        local_seconds wall_clock;
    };
    const Case cases[] = {
        {"Tokyo, a day ahead of UTC", "Asia/Tokyo", new_years_eve_utc, local_days{2027y / 1 / 1} + 5h + 30min},
        {"Tokyo, a day before the epoch", "Asia/Tokyo", sys_days{1969y / 12 / 31} + 16h,
         local_days{1970y / 1 / 1} + 1h},
        {"St. John's in winter, a day behind", "America/St_Johns", sys_days{2027y / 1 / 1} + 2h,
         local_days{2026y / 12 / 31} + 22h + 30min},
        {"St. John's in summer", "America/St_Johns", sys_days{2026y / 7 / 1} + 1h + 15min,
         local_days{2026y / 6 / 30} + 22h + 45min},
        {"St. John's, the last second before daylight saving", "America/St_Johns",
         sys_days{2026y / 3 / 8} + 5h + 29min + 59s, local_days{2026y / 3 / 8} + 1h + 59min + 59s},
        {"St. John's, daylight saving begun", "America/St_Johns", sys_days{2026y / 3 / 8} + 5h + 30min,
         local_days{2026y / 3 / 8} + 3h},
        // Daylight saving ends at 02:00 of its own clock, which goes back to
        // 01:00: the hour from 01:00 is shown twice, first in daylight saving.
        {"St. John's, the repeated hour's first pass", "America/St_Johns", sys_days{2026y / 11 / 1} + 3h + 30min,
         local_days{2026y / 11 / 1} + 1h},
        {"St. John's, the last second of daylight saving", "America/St_Johns",
         sys_days{2026y / 11 / 1} + 4h + 29min + 59s, local_days{2026y / 11 / 1} + 1h + 59min + 59s},
        {"St. John's, the repeated hour's second pass", "America/St_Johns", sys_days{2026y / 11 / 1} + 4h + 30min,
         local_days{2026y / 11 / 1} + 1h},
        {"St. John's, the day after daylight saving", "America/St_Johns", sys_days{2026y / 11 / 2} + 15h,
         local_days{2026y / 11 / 2} + 11h + 30min},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeZoneScope zone(c.zone);
        // A Windows process keeps the zone it started in; CTest runs this
        // test there once in each zone.
        if (!zone.entered())
            continue;
        EXPECT_EQ(name_of(local_time_of(c.instant)), name_of(c.wall_clock));
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no case for TZ=" << zone_of_process();
}

// A run at a fixed instant names its copy after the zone's date and time,
// not UTC's, in daylight saving or out of it.
TEST(LocalTime, DatedCopyIsNamedInTheZonesTime)
{
    struct Case {
        const char* zone;
        sys_seconds instant;
        const char* copy_name;
    };
    const Case cases[] = {
        {"Asia/Tokyo", new_years_eve_utc, "sitemap-20270101-053000.xml"},
        {"America/St_Johns", new_years_eve_utc, "sitemap-20261231-170000.xml"},
        {"America/St_Johns", sys_days{2026y / 7 / 1} + 1h + 15min, "sitemap-20260630-224500.xml"},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy_name);
        const TimeZoneScope zone(c.zone);
        if (!zone.entered())
            continue;
        ScratchFolder scratch;
        std::filesystem::create_directory(scratch.path() / "site");
        write_file(scratch.path() / "site" / "page.html", "page");
        write_file(scratch.path() / "sitemap.xml",
                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>https://example.com/"
                   "page.html</loc><lastmod>2000-01-01</lastmod></url></urlset>\n");
        RecordingReporter reporter;
        const RunHooks hooks{[&] { return local_time_of(c.instant); }, {}};

        EXPECT_EQ(update_sitemap(scratch.file("sitemap.xml"), scratch.file("site"), reporter, hooks),
                  RunOutcome::saved);
        EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"site", c.copy_name, "sitemap.xml"}));
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no case for TZ=" << zone_of_process();
}

}  // namespace
}  // namespace quillmere
