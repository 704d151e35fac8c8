/*
 * A stamp taken from the platform, of the file or of the link itself, goes through instant_of,
 * which turns its error into a failure naming the path and otherwise makes a whole second of it.
 */
#include "lastmod/file_time.h"

#include "failure.h"
#include "lastmod/file_time_rounding.h"
#include "platform/file_stamp.h"
#include "platform/system_reason.h"

namespace quillmere {

namespace {

Instant instant_of(const FileStamp& stamp, const std::string& full_path)
{
    if (stamp.error)
        throw OtherFailure("cannot read the modification time of " + full_path + ": " + system_reason(stamp.error));
    return whole_second_of_file_time(stamp.seconds, stamp.nanoseconds);
}

}  // namespace

Instant file_time(const std::string& full_path) { return instant_of(modification_stamp(full_path), full_path); }

Instant link_time(const std::string& full_path) { return instant_of(link_stamp(full_path), full_path); }

}  // namespace quillmere
