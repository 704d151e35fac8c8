// The objects of a repository's history as their raw content. Objects in the
// repository's pack files are read from there directly, each delta resolved
// on a base kept from the read before, or gone back to from one read above it
// on its chain; libgit2 reads the rest (loose
// objects, alternates). libgit2's own pack reader keeps only the end of each
// delta chain, so reading a history's trees from new to old applied most of
// a chain again for every tree; that was most of the time of a walk.
#pragma once

#include "history/git_handles.h"
#include "history/object_cache.h"
#include "history/pack_file.h"
#include "history/pack_index.h"
#include "history/reverse_deltas.h"

#include <git2.h>

#include <optional>
#include <vector>

namespace quillmere {

class ObjectStore {
public:
    explicit ObjectStore(git_repository* repository);

    // Throws HistoryFailure when the object is absent or cannot be read.
    RawObject read(const git_oid& id);

private:
    struct Pack {
        PackIndex index;
        PackFile file;
    };

    void open_packs(git_repository* repository);
    RawObject read_packed(size_t pack, std::uint64_t offset);
    std::optional<RawObject> read_by_going_back(size_t pack, std::uint64_t offset);
    RawObject read_down_the_chain(size_t pack, std::uint64_t offset);
    RawObject read_through_libgit2(const git_oid& id);

    git::Odb odb_;
    std::vector<Pack> packs_;
    ObjectCache cache_;
    ReverseDeltas reverse_deltas_;
};

}  // namespace quillmere
