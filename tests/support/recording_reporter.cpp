/*
 * Appends one text per call to the shared events list, so log lines and notices stay interleaved.
 */
#include "support/recording_reporter.h"

namespace quillmere::testing {

void RecordingReporter::log(std::string_view message)
{
    events.push_back("log: " + std::string(message));
    // Calling an empty std::function would throw.
    if (on_log)
        on_log(message);
}

void RecordingReporter::notice(NoticeKind kind, std::string_view title, std::string_view text)
{
    // Indexed by the enum's value, so the order must match NoticeKind.
    const char* kinds[] = {"warning", "error", "information"};
    events.push_back(std::string(kinds[static_cast<int>(kind)]) + ": " + std::string(title) + " | " +
                     std::string(text));
}

}  // namespace quillmere::testing
