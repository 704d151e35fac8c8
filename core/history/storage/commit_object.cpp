/*
 * Reads a commit's header in one pass, line by line, up to the first empty line. commit_fields
 * picks out the lines it needs by their prefix, leaving ids to id_of_hex and the time to
 * time_of_signature. A bad id or a missing tree throws, while an unreadable time only becomes 0.
 */
#include "history/storage/commit_object.h"

#include "failure.h"

#include <algorithm>
#include <cstdint>

namespace quillmere {

namespace {

[[noreturn]] void malformed(const char* what)
{
    throw HistoryFailure(std::string("cannot read the history: ") + what + " is malformed");
}

git_oid id_of_hex(std::string_view hex, const char* what)
{
    git_oid id;
    // The length is checked first, as the parser is told to read 40 digits whatever the view
    // holds; text after them is ignored.
    if (hex.size() < GIT_OID_HEXSZ || git_oid_fromstrn(&id, hex.data(), GIT_OID_HEXSZ) < 0)
        malformed(what);
    return id;
}

// The number after the last ">" of the committer's line.
std::int64_t time_of_signature(std::string_view line)
{
    const size_t email_end = line.rfind('>');
    if (email_end == std::string_view::npos)
        return 0;
    std::string_view rest = line.substr(email_end + 1);
    // With nothing but spaces left the search gives npos, which min turns into the whole length.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::int64_t time = 0;
    size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits) {
        // Up to this bound, time * 10 + 9 still fits; beyond it the time counts as 0.
        if (time > (INT64_MAX - 9) / 10)
            return 0;
        time = time * 10 + (rest[digits] - '0');
    }
    return digits > 0 ? time : 0;
}

}  // namespace

CommitFields commit_fields(std::string_view commit)
{
    CommitFields fields;
    bool has_tree = false;
    bool parents_end = false;  // the parents follow the tree, one line each
    while (!commit.empty()) {
        const size_t end = std::min(commit.find('\n'), commit.size());
        const std::string_view line = commit.substr(0, end);
        // A last line without a newline has end equal to the size, so end + 1 must be capped.
        commit.remove_prefix(std::min(end + 1, commit.size()));
        if (line.empty())
            break;
        if (line.starts_with("tree ") && !has_tree) {
            fields.tree = id_of_hex(line.substr(5), "a commit's tree");
            has_tree = true;
            continue;
        }
        if (line.starts_with("parent ") && has_tree && !parents_end) {
            fields.parents.push_back(id_of_hex(line.substr(7), "a commit's parent"));
            continue;
        }
        // Any other header line closes the list of parents, so a "parent " line after it is
        // ignored.
        parents_end = true;
        if (line.starts_with("committer "))
            fields.time = time_of_signature(line);
    }
    if (!has_tree)
        malformed("a commit without a tree");
    return fields;
}

}  // namespace quillmere
