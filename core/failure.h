// The one failure type of the core: every operation that can fail throws a
// Failure (or one of its subclasses) carrying a one-line reason that the
// update run shows unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace quillmere {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& reason) : std::runtime_error(reason) {}
    std::string reason() const { return what(); }
};

// A lastmod text that is empty, breaks the lastmod grammar or has a field out
// of range. Only the lastmod parser raises it.
class DateFormatFailure : public Failure {
public:
    using Failure::Failure;
};

// Any other failure of the time step: a file time that cannot be read or
// converted, or a lastmod value that leaves the range of instants in UTC.
class OtherFailure : public Failure {
public:
    using Failure::Failure;
};

// A git history that cannot give file times: the folder is in no work tree,
// the clone is shallow, HEAD has no commit yet, or the repository cannot be
// read. The reason names the repository's state and, where there is one, the
// way to mend it.
class HistoryFailure : public Failure {
public:
    using Failure::Failure;
};

}  // namespace quillmere
