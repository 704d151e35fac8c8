#include "lastmod/file_time.h"

#include "failure.h"
#include "lastmod/file_time_rounding.h"
#include "platform/file_stamp.h"
#include "platform/system_reason.h"

namespace quillmere {

Instant file_time(const std::string& full_path)
{
    const FileStamp stamp = modification_stamp(full_path);
    if (stamp.error)
        throw OtherFailure("cannot read the modification time of " + full_path + ": " + system_reason(stamp.error));
    return whole_second_of_file_time(stamp.seconds, stamp.nanoseconds);
}

}  // namespace quillmere
