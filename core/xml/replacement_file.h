// A file that takes the place of another only when it is complete: bytes go
// to a new temporary file in the same folder, which is renamed over the
// target on commit and removed if anything fails before that. A device, a
// FIFO or a socket at the target is never replaced.
#pragma once

#include "platform/platform_file.h"
#include "xml/xml_output.h"

#include <string>
#include <string_view>

namespace quillmere {

// How a file already at the target is treated. A dated copy takes the place
// of an earlier one of its name; a file that the user names for the output
// stays theirs: it is replaced only where they may write it, and the new file
// keeps its permissions.
enum class ExistingTarget { replaced, replaced_if_writable };

class ReplacementFile : public ByteSink {
public:
    // Throws WriteFailure naming target_path when the file cannot be created,
    // when a device, a FIFO or a socket is there, or when the rule refuses
    // the file that is there.
    explicit ReplacementFile(std::string target_path, ExistingTarget rule = ExistingTarget::replaced);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() override;

    void write(std::string_view bytes) override;
    void commit();

private:
    std::string target_path_;
    std::string temporary_path_;
    PlatformFile file_;
    bool committed_ = false;
};

}  // namespace quillmere
