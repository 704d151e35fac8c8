// The narrow interface through which an update run talks to its front end:
// one log line at a time, and modal notices that hold the run until closed.
#pragma once

#include <string_view>

namespace quillmere {

enum class NoticeKind { warning, error, information };

class Reporter {
public:
    virtual ~Reporter() = default;
    // The message alone; the front end adds its time stamp and line end.
    virtual void log(std::string_view message) = 0;
    // Returns once the user has closed the notice.
    virtual void notice(NoticeKind kind, std::string_view title, std::string_view text) = 0;
};

}  // namespace quillmere
