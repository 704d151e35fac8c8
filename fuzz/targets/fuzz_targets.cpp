/*
 * Gives out a constant table that pairs each name with the function to run.
 */
#include "targets/fuzz_targets.h"

namespace quillmere::fuzz {

std::span<const Target> repository_targets()
{
    // Static, as the returned span only points into it and must outlive the call.
    static constexpr Target targets[] = {
        {"delta_fuzz", run_delta},
        {"pack_index_fuzz", run_pack_index},
        {"pack_entry_fuzz", run_pack_entry},
        {"git_objects_fuzz", run_git_objects},
        {"history_walk_fuzz", run_history_walk},
        {"gzip_fuzz", run_gzip},
        {"grafts_fuzz", run_grafts},
        {"alternates_fuzz", run_alternates},
    };
    return targets;
}

}  // namespace quillmere::fuzz
