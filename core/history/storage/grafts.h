// The grafts file, which gives commits other parents than their own; git
// log still honours it, though git calls it deprecated. Read as git 2.39
// reads it, line by line:
//
// | line    | graft | comment | blank                                      |
// | graft   | HEX (SEP HEX)*, trailing SEPs ignored: the commit, then        |
// |         | the parents it is given instead of its own, none for a root    |
// | HEX     | 40 hex digits, either case                                     |
// | SEP     | one white-space character as git counts them: space, tab, CR   |
// | comment | "#" first in the line                                          |
// | blank   | SEPs only                                                      |
//
// A NUL ends a line's content. A line of any other form is passed over, as
// is the graft of a commit grafted on an earlier line: git reports both as
// errors and reads on.
#pragma once

#include <git2.h>

#include <string_view>
#include <vector>

namespace quillmere {

class Grafts {
public:
    Grafts() = default;
    explicit Grafts(std::string_view file);

    // The file git reads for the repository: GIT_GRAFT_FILE where set (a
    // relative path from the work tree's root), else info/grafts in the
    // repository's common folder. No grafts where it is absent or cannot be
    // read, which git passes over with a warning.
    static Grafts of_repository(git_repository* repository);

    // The parents the commit is grafted onto, or null where it has no graft.
    const std::vector<git_oid>* parents_of(const git_oid& commit) const;

    struct Graft {
        git_oid commit{};
        std::vector<git_oid> parents;
    };

private:
    std::vector<Graft> grafts_;  // sorted by commit, as the lookups are many
};

}  // namespace quillmere
