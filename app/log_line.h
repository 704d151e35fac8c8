// One line of the status log: "[HH:MM:SS] " in local time, the message
// unchanged, and a line feed.
#pragma once

#include <QString>
#include <QTime>

#include <functional>
#include <string_view>

namespace quillmere {

// Where the status log takes the local time of day from.
using TimeOfDayClock = std::function<QTime()>;

QTime current_time_of_day();

// The fraction of the second is dropped, never rounded up.
QString log_line(QTime time, std::string_view message);

}  // namespace quillmere
