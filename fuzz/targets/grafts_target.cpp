// | input | a grafts file |
// Each line is read here a second way, by its shape alone: with its
// trailing white space (git's: space, tab, CR) and all from a NUL cut off,
// a graft is 40 hex digits and then, every 41st byte, one of those white
// spaces and 40 more. The reader must give each commit so grafted the
// parents of its first such line, in order and back in the same hex, and
// no graft to any other id the file holds.
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "history/git_handles.h"
#include "history/storage/grafts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::fuzz {

namespace {

constexpr size_t hex_length = GIT_OID_HEXSZ;

bool is_git_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_id(std::string_view text) { return text.size() >= hex_length && std::all_of(text.begin(), text.begin() + hex_length, is_hex); }

std::string lower_hex(std::string_view text)
{
    std::string lower(text.substr(0, hex_length));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'F' ? c + ('a' - 'A') : c; });
    return lower;
}

struct GraftByShape {
    std::string commit;
    std::vector<std::string> parents;  // in lower-case hex, as on the line
};

std::optional<GraftByShape> graft_by_shape(std::string_view line)
{
    while (!line.empty() && is_git_space(line.back()))
        line.remove_suffix(1);
    line = line.substr(0, line.find('\0'));
    if (line.size() < hex_length || (line.size() - hex_length) % (hex_length + 1) != 0)
        return std::nullopt;
    for (size_t at = 0; at < line.size(); ++at) {
        const bool separator = at >= hex_length && (at - hex_length) % (hex_length + 1) == 0;
        if (!(separator ? is_git_space(line[at]) : is_hex(line[at])))
            return std::nullopt;
    }
    GraftByShape graft{lower_hex(line), {}};
    for (size_t at = hex_length + 1; at < line.size(); at += hex_length + 1)
        graft.parents.push_back(lower_hex(line.substr(at)));
    return graft;
}

git_oid id_of(const std::string& hex)
{
    git_oid id{};
    require(git_oid_fromstrn(&id, hex.data(), hex.size()) == 0, "40 hex digits that libgit2 takes for no id");
    return id;
}

}  // namespace

void run_grafts(std::string_view input)
{
    // libgit2 reports a malformed id through its error state, which needs it started.
    git::start_library();
    const Grafts grafts(input);
    std::map<std::string, GraftByShape> first_grafts;
    std::vector<std::string> ids;  // every line's first 40 bytes where hex, and every parent
    for (std::string_view rest = input; !rest.empty();) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (is_id(line))
            ids.push_back(lower_hex(line));
        if (std::optional<GraftByShape> graft = graft_by_shape(line)) {
            ids.insert(ids.end(), graft->parents.begin(), graft->parents.end());
            first_grafts.try_emplace(graft->commit, std::move(*graft));
        }
    }
    for (const std::string& id : ids) {
        const std::vector<git_oid>* parents = grafts.parents_of(id_of(id));
        const auto expected = first_grafts.find(id);
        require((parents != nullptr) == (expected != first_grafts.end()),
                parents ? "a graft for a commit no line grafts" : "no graft for a commit a line grafts");
        if (parents == nullptr)
            continue;
        std::vector<std::string> hex;
        for (const git_oid& parent : *parents)
            hex.push_back(git::text_of(parent));
        require(hex == expected->second.parents, "a graft whose parents are not those of the commit's first graft line");
    }
}

}  // namespace quillmere::fuzz
