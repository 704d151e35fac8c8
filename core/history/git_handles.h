// libgit2's objects as owning handles, the library started once for the
// process, and its errors turned into HistoryFailure with libgit2's reason.
#pragma once

#include <git2.h>

#include <memory>
#include <string>
#include <string_view>

namespace quillmere::git {

template <class Object, void (*free_object)(Object*)>
struct Free {
    void operator()(Object* object) const { free_object(object); }
};

using Repository = std::unique_ptr<git_repository, Free<git_repository, git_repository_free>>;
using Odb = std::unique_ptr<git_odb, Free<git_odb, git_odb_free>>;
using OdbObject = std::unique_ptr<git_odb_object, Free<git_odb_object, git_odb_object_free>>;
using Diff = std::unique_ptr<git_diff, Free<git_diff, git_diff_free>>;
using Index = std::unique_ptr<git_index, Free<git_index, git_index_free>>;

// An object's id in hex, as git writes it.
std::string text_of(const git_oid& id);

// Starts libgit2 on the first call; later calls do nothing.
void start_library();

// Throws HistoryFailure "{doing}: {libgit2's last error}" when `result` is
// below zero, libgit2's sign of failure.
void check(int result, std::string_view doing);

}  // namespace quillmere::git
