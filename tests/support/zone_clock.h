// The wall clock of the zones the tests run in, worked out from each zone's
// own rule rather than by the system, for the tests of what a program shows
// at the moment it runs, which cannot fix the instant beforehand.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quillmere::testing {

// Tokyo, nine hours ahead of UTC all year; St. John's, three and a half
// hours behind, two and a half in daylight saving.
inline const std::vector<std::string> clock_zones = {"Asia/Tokyo", "America/St_Johns"};

// The wall clock of one of clock_zones at the instant.
std::chrono::local_seconds wall_clock_in(const std::string& zone, std::chrono::sys_seconds instant);

// A wall-clock time as "YYYYMMDD-HHMMSS", the form of the dated copy's name.
std::string name_of(std::chrono::local_seconds wall_clock);

// The wall clock of the zone at each second from `first` to `last`, in
// name_of's form.
std::vector<std::string> wall_clock_names(const std::string& zone, std::chrono::sys_seconds first,
                                          std::chrono::sys_seconds last);

}  // namespace quillmere::testing
