// The notices that end a run, with the log lines that go with the two
// failures, in the one wording a sitemap's run and an index's run share.
#pragma once

#include "run/reporter.h"

#include <cstddef>
#include <string_view>

namespace quillmere {

// The notice first, and the log line once it is closed.
void report_read_failure(Reporter& reporter, std::string_view reason);
// The log line first, then the notice.
void report_save_failure(Reporter& reporter, std::string_view reason);
// `save_paths` names each file saved on a line of its own.
void notice_saved(Reporter& reporter, size_t updated, std::string_view save_paths);
void notice_nothing_to_update(Reporter& reporter);

}  // namespace quillmere
