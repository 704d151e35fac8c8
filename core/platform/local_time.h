// The machine's wall-clock time in its own time zone, to the second. The
// dated copy's name and every front end's log stamp are read from here.
#pragma once

#include <chrono>
#include <functional>

namespace quillmere {

std::chrono::local_seconds local_now();

using LocalClock = std::function<std::chrono::local_seconds()>;

}  // namespace quillmere
