// A reporter that keeps every event of a run as one text, in the order the
// events came: each log line as "log: {message}" and each notice as
// "{kind}: {title} | {text}".
#pragma once

#include "run/reporter.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::testing {

class RecordingReporter : public Reporter {
public:
    std::vector<std::string> events;
    // Called with each message after it has been recorded.
    std::function<void(std::string_view message)> on_log;

    void log(std::string_view message) override;
    void notice(NoticeKind kind, std::string_view title, std::string_view text) override;
};

}  // namespace quillmere::testing
