// The commits and folders of a repository's history, as the walk reads
// them: the one way into git's object storage. Objects in the repository's
// pack files are read from there directly, each delta resolved on a base
// kept from the read before, or gone back to from one read above it on its
// chain; libgit2 reads the loose ones. libgit2's own
// pack reader keeps only the end of each delta chain, so reading a
// history's trees from new to old applied most of a chain again for every
// tree; that was most of the time of a walk. Objects are read through the
// replace refs, and commits take their grafts' parents, as git log reads
// them.
#pragma once

#include "history/git_handles.h"
#include "history/storage/commit_object.h"
#include "history/storage/grafts.h"
#include "history/storage/object_cache.h"
#include "history/storage/pack_file.h"
#include "history/storage/pack_index.h"
#include "history/storage/replacements.h"
#include "history/storage/reverse_deltas.h"
#include "history/storage/tree_object.h"
#include "platform/mapped_file.h"

#include <git2.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace quillmere {

class ObjectStore {
public:
    explicit ObjectStore(git_repository* repository);

    // Each throws HistoryFailure when the object is absent, cannot be read,
    // or is of another kind. The id is the one the history names, which a
    // tree keeps whatever object replaces it, and by which a commit's graft
    // is found.
    CommitFields commit(const git_oid& id);
    Tree tree(const git_oid& id);

private:
    struct Pack {
        MappedFile index_file, pack_file;
        PackIndex index;
        PackFile file;
    };

    void open_packs();
    void open_loose_objects();
    void open_packs_in(const std::filesystem::path& folder);
    // `kind` names the object for a reason: "commit" or "folder".
    RawObject read(const git_oid& named, const char* kind);
    RawObject read_packed(size_t pack, std::uint64_t offset);
    std::optional<RawObject> read_by_going_back(size_t pack, std::uint64_t offset);
    RawObject read_down_the_chain(size_t pack, std::uint64_t offset);
    RawObject read_base_elsewhere(size_t pack, const git_oid& id);
    using DeltaStep = std::string (*)(std::string_view base, std::string_view delta, std::uint64_t largest);
    std::string through_delta(size_t pack, DeltaStep step, std::string_view base, std::string_view delta);
    RawObject read_through_libgit2(const git_oid& id, const char* kind);
    [[noreturn]] void missing(const git_oid& id, const char* kind);

    git_repository* repository_;
    git::Odb odb_;
    std::vector<std::string> object_folders_;  // the repository's own, then its alternates
    std::vector<Pack> packs_;
    ObjectCache cache_;
    ReverseDeltas reverse_deltas_;
    Replacements replacements_;
    Grafts grafts_;
    size_t packs_entered_ = 0;  // by read_base_elsewhere, now
};

}  // namespace quillmere
