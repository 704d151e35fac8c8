#include "log_line.h"

#include "platform/local_time.h"

#include <chrono>

namespace quillmere {

// The core's local time, as the dated copy's name and the command line's
// stamps take it, so that the window's stamps never disagree with them.
QTime current_time_of_day()
{
    const std::chrono::local_seconds now = local_now();
    const std::chrono::hh_mm_ss time{now - std::chrono::floor<std::chrono::days>(now)};
    return QTime(int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count()));
}

QString log_line(QTime time, std::string_view message)
{
    return QString::asprintf("[%02d:%02d:%02d] ", time.hour(), time.minute(), time.second())
        + QString::fromUtf8(message.data(), qsizetype(message.size())) + u'\n';
}

}  // namespace quillmere
