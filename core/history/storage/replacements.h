// The replace refs of a repository, through which git reads every object:
// each ref below refs/replace/ (or GIT_REPLACE_REF_BASE) is named by the hex
// id of an object and points at the object read in its place. libgit2 reads
// objects without them, so the object store asks here before each read.
#pragma once

#include <git2.h>

#include <string>
#include <vector>

namespace quillmere {

class Replacements {
public:
    // Reads the refs once, packed ones included; none where git reads none:
    // core.useReplaceRefs false, or GIT_NO_REPLACE_OBJECTS set to any value
    // while core.useReplaceRefs is not set (git 2.39 lets the setting, read
    // after the variable, turn them back on). A ref whose name holds no id
    // is passed over, as git passes it over with a warning. Throws
    // HistoryFailure when the setting is no boolean, the refs cannot be
    // read, or two refs replace one object, all of which git refuses too.
    explicit Replacements(git_repository* repository);

    // The object read in place of `id`, after as many replacements as git
    // follows; `id` itself where it is not replaced. Throws HistoryFailure
    // where the replacements go on beyond that, or round in a circle.
    const git_oid& object_for(const git_oid& id) const;
    // The ref that replaces `id`, for the reasons of failures.
    std::string ref_of(const git_oid& id) const;

private:
    struct Replacement {
        git_oid original{}, replacement{};
        std::string ref;
    };

    void read_refs(git_repository* repository);
    void add(const char* ref, const git_oid& replacement);
    const Replacement* find(const git_oid& id) const;

    std::string base_;
    std::vector<Replacement> replacements_;  // sorted by the original's id
};

}  // namespace quillmere
