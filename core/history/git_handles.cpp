#include "history/git_handles.h"

#include "failure.h"

#include <string>

namespace quillmere::git {

namespace {

// libgit2 hashes every object it reads again to check its name, which git
// itself leaves to git fsck; on a long history that is most of the walk.
struct Library {
    Library()
    {
        git_libgit2_init();
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    }
    ~Library() { git_libgit2_shutdown(); }
};

}  // namespace

std::string text_of(const git_oid& id)
{
    char hex[GIT_OID_HEXSZ + 1];
    return git_oid_tostr(hex, sizeof hex, &id);
}

void start_library() { static const Library library; }

void check(int result, std::string_view doing)
{
    if (result >= 0)
        return;
    const git_error* error = git_error_last();
    std::string reason(doing);
    reason += ": ";
    reason += error && error->message ? error->message : "libgit2 error " + std::to_string(result);
    throw HistoryFailure(reason);
}

}  // namespace quillmere::git
