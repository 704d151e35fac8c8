/*
 * Parses raw commits and trees without building objects for them. A commit is read line by line up
 * to its first empty line; a tree is read one entry at a time, each call of read_entry moving the
 * caller's view on. Entries point into the tree's content, which must outlive them. To compare two
 * trees, length_of_same_entries gives a prefix to skip that ends between entries, and tree_order
 * tells which side's entry comes first after it.
 */
#include "history/raw_objects.h"

#include "failure.h"
#include "text/common_prefix.h"

#include <algorithm>
#include <cstring>

namespace quillmere {

namespace {

[[noreturn]] void malformed(const char* what)
{
    throw HistoryFailure(std::string("cannot read the history: ") + what + " is malformed");
}

git_oid id_of_hex(std::string_view hex, const char* what)
{
    git_oid id;
    // The length is tested first because the conversion reads 40 characters, and the view need not
    // be followed by more.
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
    // With nothing but spaces left, find_first_not_of gives npos, and the minimum then empties the
    // view.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::int64_t time = 0;
    size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits) {
        // Leaves room for one more digit up to 9, so the step below cannot overflow; a longer
        // number counts as 0.
        if (time > (INT64_MAX - 9) / 10)
            return 0;
        time = time * 10 + (rest[digits] - '0');
    }
    return digits > 0 ? time : 0;
}

// libgit2's normalisation of a file mode: every mode git has written.
std::uint32_t normalised_mode(std::uint32_t mode)
{
    if ((mode & 0170000) == GIT_FILEMODE_TREE)
        return GIT_FILEMODE_TREE;
    // Permission bits other than execute are dropped: 0100664 ends as the plain blob mode, 0100755
    // as the executable one.
    if (mode & 0111)
        return GIT_FILEMODE_BLOB_EXECUTABLE;
    if ((mode & 0170000) == GIT_FILEMODE_COMMIT)
        return GIT_FILEMODE_COMMIT;
    if ((mode & 0170000) == GIT_FILEMODE_LINK)
        return GIT_FILEMODE_LINK;
    return GIT_FILEMODE_BLOB;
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
        commit.remove_prefix(std::min(end + 1, commit.size()));
        // The empty line ends the header, so a message line that starts with "committer " is not
        // taken for the real one.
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
        // Once another line has come, a later "parent " line is no longer counted as a parent.
        parents_end = true;
        if (line.starts_with("committer "))
            fields.time = time_of_signature(line);
    }
    if (!has_tree)
        malformed("a commit without a tree");
    return fields;
}

git_oid TreeEntry::oid() const
{
    git_oid oid;
    std::memcpy(oid.id, id, GIT_OID_RAWSZ);
    return oid;
}

bool TreeEntry::same_as(const TreeEntry& other) const
{
    // The mode counts too: a file made executable keeps its id but is a change.
    return mode == other.mode && std::memcmp(id, other.id, GIT_OID_RAWSZ) == 0;
}

bool read_entry(std::string_view& rest, TreeEntry& entry)
{
    if (rest.empty())
        return false;
    const char* const start = rest.data();
    const char* const end = start + rest.size();
    const char* at = start;
    std::uint32_t mode = 0;
    for (; at != end && *at != ' '; ++at) {
        // Testing the mode before the multiplication keeps it well inside 32 bits however many
        // digits follow.
        if (*at < '0' || *at > '7' || mode > 0777777)
            malformed("a tree's file mode");
        mode = mode * 8 + static_cast<std::uint32_t>(*at - '0');
    }
    if (at == start || at == end)
        malformed("a tree");
    const char* const name = at + 1;
    const auto* nul = static_cast<const char*>(std::memchr(name, '\0', static_cast<size_t>(end - name)));
    // The bytes after the NUL are counted before the id is pointed at, so all 20 lie inside the
    // content.
    if (nul == nullptr || nul == name || end - nul - 1 < GIT_OID_RAWSZ)
        malformed("a tree");
    entry.mode = normalised_mode(mode);
    entry.name = std::string_view(name, static_cast<size_t>(nul - name));
    entry.id = reinterpret_cast<const unsigned char*>(nul + 1);
    rest.remove_prefix(static_cast<size_t>(nul + 1 + GIT_OID_RAWSZ - start));
    return true;
}

size_t length_of_same_entries(std::string_view a, std::string_view b)
{
    if (a == b)
        return a.size();
    const size_t common = common_prefix_length(a, b);
    // An entry's name ends at its first NUL: no NUL comes before it.
    size_t length = 0;
    for (;;) {
        const void* nul = std::memchr(a.data() + length, '\0', common - length);
        if (nul == nullptr)
            return length;
        // The id is stepped over whole, as it may hold zero bytes itself. With "100644 a", the NUL
        // is at 8 and the entry ends at 29; if the trees agree for 41 bytes and the next entry
        // ends at 58, the result is 29.
        const size_t end = static_cast<size_t>(static_cast<const char*>(nul) - a.data()) + 1 + GIT_OID_RAWSZ;
        if (end > common)
            return length;
        length = end;
    }
}

int tree_order(const TreeEntry& a, const TreeEntry& b)
{
    const size_t common = std::min(a.name.size(), b.name.size());
    if (const int order = std::memcmp(a.name.data(), b.name.data(), common))
        return order;
    // When one name begins the other, the byte after the shared part decides: file "a.txt" comes
    // before folder "a", since "." sorts below "/", but after a file "a", which counts as followed
    // by NUL.
    const auto after = [common](const TreeEntry& entry) -> unsigned char {
        if (common < entry.name.size())
            return static_cast<unsigned char>(entry.name[common]);
        return entry.is_folder() ? '/' : '\0';
    };
    return int{after(a)} - int{after(b)};
}

}  // namespace quillmere
