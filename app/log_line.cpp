#include "log_line.h"

namespace quillmere {

QTime current_time_of_day() { return QTime::currentTime(); }

QString log_line(QTime time, std::string_view message)
{
    return QString::asprintf("[%02d:%02d:%02d] ", time.hour(), time.minute(), time.second())
        + QString::fromUtf8(message.data(), qsizetype(message.size())) + u'\n';
}

}  // namespace quillmere
