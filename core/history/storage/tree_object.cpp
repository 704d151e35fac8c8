/*
 * Reads entries straight out of a tree's bytes, each a view into them rather than a copy. next
 * reads one entry, checks it against the last and then remembers it. To save that work for two
 * versions of a folder, same_entries measures the whole entries both have next, and pass moves a
 * reader over that length.
 */
#include "history/storage/tree_object.h"

#include "failure.h"
#include "history/git_handles.h"
#include "text/common_prefix.h"

#include <algorithm>
#include <cstring>

namespace quillmere {

using git::text_of;

namespace {

// libgit2's normalisation of a file mode: every mode git has written.
std::uint32_t normalised_mode(std::uint32_t mode)
{
    if ((mode & 0170000) == GIT_FILEMODE_TREE)
        return GIT_FILEMODE_TREE;
    // Tested before the kinds below, so an execute bit decides by itself: 0100775 becomes 0100755,
    // while 0100664 falls through to 0100644.
    if (mode & 0111)
        return GIT_FILEMODE_BLOB_EXECUTABLE;
    if ((mode & 0170000) == GIT_FILEMODE_COMMIT)
        return GIT_FILEMODE_COMMIT;
    if ((mode & 0170000) == GIT_FILEMODE_LINK)
        return GIT_FILEMODE_LINK;
    return GIT_FILEMODE_BLOB;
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
    // A name that has run out goes on as "/" for a folder and NUL for a file: file lib.c comes
    // before folder lib, as "." (46) is below "/" (47), but after a file lib.
    const auto after = [common](const TreeEntry& entry) -> unsigned char {
        if (common < entry.name.size())
            return static_cast<unsigned char>(entry.name[common]);
        return entry.is_folder() ? '/' : '\0';
    };
    return int{after(a)} - int{after(b)};
}

// No share of the content is taken, so it must outlive this reader and the entries read from it.
TreeEntries::TreeEntries(const Tree& tree)
    : id_(tree.id), rest_(tree.content ? std::string_view(*tree.content) : std::string_view())
{
}

void TreeEntries::damaged(const char* what) const
{
    throw HistoryFailure("the history's folder (tree " + text_of(id_) + ") is damaged: " + what +
                         "; git fsck names the damage");
}

bool TreeEntries::next(TreeEntry& entry)
{
    if (rest_.empty())
        return false;
    rest_.remove_prefix(read_entry(rest_, entry));
    check_order(entry);
    last_ = entry;
    has_last_ = true;
    return true;
}

// mode SP name NUL id, straight through.
size_t TreeEntries::read_entry(std::string_view bytes, TreeEntry& entry) const
{
    const char* const start = bytes.data();
    const char* const end = start + bytes.size();
    const char* at = start;
    std::uint32_t mode = 0;
    for (; at != end && *at != ' '; ++at) {
        // The bound is tested before the multiplication, which keeps mode within 07777777 and far
        // from wrapping at 32 bits.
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
    return static_cast<size_t>(nul + 1 + GIT_OID_RAWSZ - start);
}

void TreeEntries::check_order(const TreeEntry& entry) const
{
    if (!has_last_)
        return;
    // Names are compared on their own because the order tells a file lib from a folder lib and
    // would let both through.
    if (last_.name == entry.name)
        damaged("it names an entry twice");
    if (tree_order(last_, entry) > 0)
        damaged("its entries are out of order");
}

// An entry's name ends at its first NUL: no NUL comes before it. The first
// and the last entry alike are read whole, from this tree's copy of them.
SameEntries TreeEntries::same_entries(const TreeEntries& other) const
{
    SameEntries same;
    // Alike to the end, as most folders are after their last change: no
    // entry follows to be checked against the last, so it is not looked for.
    if (!rest_.empty() && rest_ == other.rest_) {
        same.length = rest_.size();
        read_entry(rest_, same.first);
        same.last = same.first;
        return same;
    }
    const size_t common = common_prefix_length(rest_, other.rest_);
    size_t last_start = 0;
    while (same.length < common) {
        // The search begins where an entry begins, so it finds the NUL after the name and not one
        // inside an id. With entries of 29 bytes ("100644 a") and 43 bytes in common, the first
        // ends at 29 and counts; the second would end at 58 and does not.
        const void* nul = std::memchr(rest_.data() + same.length, '\0', common - same.length);
        if (nul == nullptr)
            break;
        const size_t end = static_cast<size_t>(static_cast<const char*>(nul) - rest_.data()) + 1 + GIT_OID_RAWSZ;
        if (end > common)
            break;
        last_start = same.length;
        same.length = end;
    }
    if (same.length > 0) {
        read_entry(rest_, same.first);
        read_entry(rest_.substr(last_start), same.last);
    }
    return same;
}

void TreeEntries::pass(const SameEntries& same)
{
    if (same.length == 0)
        return;
    // Checked while last_ is still the entry before the run. Afterwards last_ points into the
    // content of the tree that same came from, which must live as long as this reader uses it.
    check_order(same.first);
    rest_.remove_prefix(same.length);
    last_ = same.last;
    has_last_ = true;
}

}  // namespace quillmere
