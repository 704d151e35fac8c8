#include "history/storage/grafts.h"

#include "platform/environment.h"
#include "platform/mapped_file.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

constexpr size_t hex_length = GIT_OID_HEXSZ;

// git's own isspace, which unlike the C library's takes neither a
// vertical tab nor a form feed (LF, which it takes too, ends the line).
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view without_trailing_space(std::string_view line)
{
    while (!line.empty() && is_space(line.back()))
        line.remove_suffix(1);
    return line;
}

bool read_id(std::string_view& rest, git_oid& id)
{
    if (rest.size() < hex_length || git_oid_fromstrn(&id, rest.data(), hex_length) < 0)
        return false;
    rest.remove_prefix(hex_length);
    return true;
}

// None for a comment, a blank line or a malformed one. git trims the line,
// then reads it as a C string, so a NUL ends it there.
std::optional<Grafts::Graft> graft_of(std::string_view line)
{
    line = without_trailing_space(line);
    line = line.substr(0, line.find('\0'));
    Grafts::Graft graft;
    if (!read_id(line, graft.commit))
        return std::nullopt;
    while (!line.empty()) {
        git_oid parent;
        if (!is_space(line.front()))
            return std::nullopt;
        line.remove_prefix(1);
        if (!read_id(line, parent))
            return std::nullopt;
        graft.parents.push_back(parent);
    }
    return graft;
}

// git reads GIT_GRAFT_FILE once it has moved to the work tree's root.
std::string grafts_file_of(git_repository* repository)
{
    if (const std::optional<std::string> named = environment_variable("GIT_GRAFT_FILE")) {
        if (named->empty() || path_of(*named).is_absolute())
            return *named;
        const char* root = git_repository_workdir(repository);
        return utf8_of(path_of(root ? root : git_repository_path(repository)) / path_of(*named));
    }
    return utf8_of(path_of(git_repository_commondir(repository)) / "info" / "grafts");
}

}  // namespace

Grafts::Grafts(std::string_view file)
{
    while (!file.empty()) {
        const size_t end = std::min(file.find('\n'), file.size());
        const std::string_view line = file.substr(0, end);
        file.remove_prefix(std::min(end + 1, file.size()));
        if (std::optional<Graft> graft = graft_of(line))
            grafts_.push_back(std::move(*graft));
    }
    const auto by_commit = [](const Graft& a, const Graft& b) { return git_oid_cmp(&a.commit, &b.commit) < 0; };
    const auto same_commit = [](const Graft& a, const Graft& b) { return git_oid_equal(&a.commit, &b.commit); };
    // Of a commit grafted twice, git keeps the first graft.
    std::stable_sort(grafts_.begin(), grafts_.end(), by_commit);
    grafts_.erase(std::unique(grafts_.begin(), grafts_.end(), same_commit), grafts_.end());
}

Grafts Grafts::of_repository(git_repository* repository)
{
    const std::string path = grafts_file_of(repository);
    MappedFile file;
    if (path.empty() || file.open(path))
        return {};
    return Grafts(file.bytes());
}

const std::vector<git_oid>* Grafts::parents_of(const git_oid& commit) const
{
    const auto found = std::lower_bound(grafts_.begin(), grafts_.end(), commit, [](const Graft& graft, const git_oid& id) {
        return git_oid_cmp(&graft.commit, &id) < 0;
    });
    if (found == grafts_.end() || !git_oid_equal(&found->commit, &commit))
        return nullptr;
    return &found->parents;
}

}  // namespace quillmere
