// The machine's wall-clock time in its own time zone, to the second. The
// dated copy's name and every front end's log stamp are read from here.
#pragma once

#include <chrono>
#include <functional>

namespace quillmere {

// The wall-clock time that the machine's time zone gives the instant, with
// the daylight-saving rule in force on that date.
std::chrono::local_seconds local_time_of(std::chrono::sys_seconds instant);

std::chrono::local_seconds local_now();

using LocalClock = std::function<std::chrono::local_seconds()>;

}  // namespace quillmere
