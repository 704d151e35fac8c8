#include "history/storage/tree_object.h"

#include "failure.h"

#include <algorithm>
#include <cstring>

namespace quillmere {

namespace {

// libgit2's normalisation of a file mode: every mode git has written.
std::uint32_t normalised_mode(std::uint32_t mode)
{
    if ((mode & 0170000) == GIT_FILEMODE_TREE)
        return GIT_FILEMODE_TREE;
    if (mode & 0111)
        return GIT_FILEMODE_BLOB_EXECUTABLE;
    if ((mode & 0170000) == GIT_FILEMODE_COMMIT)
        return GIT_FILEMODE_COMMIT;
    if ((mode & 0170000) == GIT_FILEMODE_LINK)
        return GIT_FILEMODE_LINK;
    return GIT_FILEMODE_BLOB;
}

std::string text_of(const git_oid& id)
{
    char hex[GIT_OID_HEXSZ + 1];
    return git_oid_tostr(hex, sizeof hex, &id);
}

}  // namespace

git_oid TreeEntry::oid() const
{
    git_oid oid;
    std::memcpy(oid.id, id, GIT_OID_RAWSZ);
    return oid;
}

bool TreeEntry::same_as(const TreeEntry& other) const
{
    return mode == other.mode && std::memcmp(id, other.id, GIT_OID_RAWSZ) == 0;
}

int tree_order(const TreeEntry& a, const TreeEntry& b)
{
    const size_t common = std::min(a.name.size(), b.name.size());
    if (const int order = common == 0 ? 0 : std::memcmp(a.name.data(), b.name.data(), common))
        return order;
    const auto after = [common](const TreeEntry& entry) -> unsigned char {
        if (common < entry.name.size())
            return static_cast<unsigned char>(entry.name[common]);
        return entry.is_folder() ? '/' : '\0';
    };
    return int{after(a)} - int{after(b)};
}

TreeEntries::TreeEntries(const Tree& tree)
    : id_(tree.id), rest_(tree.content ? std::string_view(*tree.content) : std::string_view())
{
}

void TreeEntries::damaged(const char* what) const
{
    throw HistoryFailure("the history's folder (tree " + text_of(id_) + ") is damaged: " + what +
                         "; git fsck names the damage");
}

// mode SP name NUL id, straight through.
bool TreeEntries::next(TreeEntry& entry)
{
    if (rest_.empty())
        return false;
    const char* const start = rest_.data();
    const char* const end = start + rest_.size();
    const char* at = start;
    std::uint32_t mode = 0;
    for (; at != end && *at != ' '; ++at) {
        if (*at < '0' || *at > '7' || mode > 0777777)
            damaged("an entry's file mode is malformed");
        mode = mode * 8 + static_cast<std::uint32_t>(*at - '0');
    }
    if (at == start || at == end)
        damaged("an entry is malformed");
    const char* const name = at + 1;
    const auto* nul = static_cast<const char*>(std::memchr(name, '\0', static_cast<size_t>(end - name)));
    if (nul == nullptr || nul == name || end - nul - 1 < GIT_OID_RAWSZ)
        damaged("an entry is malformed");
    entry.mode = normalised_mode(mode);
    entry.name = std::string_view(name, static_cast<size_t>(nul - name));
    entry.id = reinterpret_cast<const unsigned char*>(nul + 1);
    rest_.remove_prefix(static_cast<size_t>(nul + 1 + GIT_OID_RAWSZ - start));
    if (has_last_ && (last_.name == entry.name || tree_order(last_, entry) > 0))
        damaged(last_.name == entry.name ? "it names an entry twice" : "its entries are out of order");
    last_ = entry;
    has_last_ = true;
    return true;
}

size_t TreeEntries::pass_within(size_t length)
{
    const std::string_view start = rest_;
    TreeEntry entry;
    for (;;) {
        const std::string_view before = rest_;
        const TreeEntry last = last_;
        const bool had_last = has_last_;
        if (start.size() - rest_.size() >= length || !next(entry))
            break;
        if (start.size() - rest_.size() > length) {
            rest_ = before;
            last_ = last;
            has_last_ = had_last;
            break;
        }
    }
    return start.size() - rest_.size();
}

void TreeEntries::pass_as(const TreeEntries& other, size_t length)
{
    rest_.remove_prefix(length);
    if (length > 0) {
        last_ = other.last_;
        has_last_ = other.has_last_;
    }
}

}  // namespace quillmere
