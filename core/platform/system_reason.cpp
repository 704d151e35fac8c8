#include "platform/system_reason.h"

namespace quillmere {

std::string system_reason(std::error_code error)
{
    return error.message() + " (error " + std::to_string(error.value()) + ")";
}

std::string system_reason(std::error_code error, std::string_view path)
{
    std::string reason = system_reason(error);
    reason.append(": ").append(path);
    return reason;
}

}  // namespace quillmere
