// Where an update run takes the time of each file it found: the interface it
// asks through, and the file system's answer, which is the run's default.
#pragma once

#include "lastmod/instant.h"

#include <string>
#include <vector>

namespace quillmere {

class FileTimes {
public:
    virtual ~FileTimes() = default;
    // A source that answers for many files at once more cheaply than for each
    // alone says so; the run then calls expect once, before the first
    // time_of, with the file of every entry, found or not; the source may
    // keep them or let them go.
    virtual bool answers_all_at_once() const { return false; }
    virtual void expect(std::vector<std::string> full_paths);
    // The whole-second time of a file the run has found. Throws Failure
    // (never DateFormatFailure) when there is none.
    virtual Instant time_of(const std::string& full_path) = 0;
};

// Each file's modification time, and every time it gave, in order, so a
// caller can judge them afterwards.
class FileSystemTimes : public FileTimes {
public:
    Instant time_of(const std::string& full_path) override;
    const std::vector<Instant>& given() const { return given_; }

private:
    std::vector<Instant> given_;
};

}  // namespace quillmere
