#include "platform/system_reason.h"

#include <system_error>

namespace quillmere {

std::string system_reason(int error_number)
{
    return std::generic_category().message(error_number) + " (error " + std::to_string(error_number) + ")";
}

std::string system_reason(int error_number, std::string_view path)
{
    std::string reason = system_reason(error_number);
    reason.append(": ").append(path);
    return reason;
}

}  // namespace quillmere
