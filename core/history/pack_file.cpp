/*
 * Reads entries out of a mapped pack in two steps. entry_at decodes the header at an offset and
 * notes where the compressed data starts; data_of takes that result and inflates from there. A
 * delta comes back as its own delta data, with its base named in the entry, so applying it is left
 * to the caller. A failed check throws HistoryFailure with the pack's path.
 */
#include "history/pack_file.h"

#include "failure.h"
#include "platform/system_reason.h"

#include <algorithm>
#include <cstring>

namespace quillmere {

PackFile::PackFile(std::string path) : path_(std::move(path))
{
    if (const std::error_code error = file_.open(path_))
        throw HistoryFailure("cannot read the pack " + path_ + ": " + system_reason(error));
    const std::string_view header = file_.bytes().substr(0, 12);
    if (header.size() < 12 || header.substr(0, 4) != "PACK" || (header[7] != 2 && header[7] != 3))
        fail("it is no pack file of version 2 or 3");
}

void PackFile::fail(const std::string& what) const
{
    throw HistoryFailure("cannot read the pack " + path_ + ": " + what);
}

PackEntry PackFile::entry_at(std::uint64_t offset)
{
    // Must come before the substr, which throws std::out_of_range itself for an offset past the
    // end.
    if (offset >= file_.bytes().size())
        fail("an entry lies outside the pack");
    const std::string_view bytes = file_.bytes().substr(offset);
    size_t used = 0;
    const auto next = [&]() -> unsigned {
        if (used == bytes.size())
            fail("an entry is cut short");
        return static_cast<unsigned char>(bytes[used++]);
    };
    PackEntry entry;
    unsigned byte = next();
    // The first byte holds the type and only four bits of the size: 0x95 0x0a gives type 1 and
    // size 5 | 10 << 4 = 165.
    entry.type = static_cast<git_object_t>((byte >> 4) & 7);
    entry.size = byte & 15;
    for (unsigned shift = 4; byte & 0x80; shift += 7) {
        byte = next();
        // Shifts run 4, 11 and so on to 53; the next, 60, would push bits out of the 64.
        if (shift > 57)
            fail("an entry's size is too large");
        entry.size |= std::uint64_t{byte & 0x7f} << shift;
    }
    if (entry.type == GIT_OBJECT_OFS_DELTA) {
        byte = next();
        std::uint64_t distance = byte & 0x7f;
        while (byte & 0x80) {
            byte = next();
            if (distance >> 56)
                fail("a delta's base lies too far back");
            // The added one makes two-byte distances start where one byte ends: 0x7f is 127, and
            // 0x80 0x00 is (0 + 1) << 7 = 128.
            distance = ((distance + 1) << 7) | (byte & 0x7f);
        }
        // A distance of 0 would make the entry its own base, and one beyond the offset would wrap
        // the subtraction below.
        if (distance == 0 || distance > offset)
            fail("a delta's base lies outside the pack");
        entry.base_offset = offset - distance;
    } else if (entry.type == GIT_OBJECT_REF_DELTA) {
        if (bytes.size() - used < GIT_OID_RAWSZ)
            fail("an entry is cut short");
        std::memcpy(entry.base_id.id, bytes.data() + used, GIT_OID_RAWSZ);
        used += GIT_OID_RAWSZ;
    } else if (entry.type < GIT_OBJECT_COMMIT || entry.type > GIT_OBJECT_TAG) {
        fail("an entry has an unknown type");
    }
    entry.data_offset = offset + used;
    return entry;
}

std::string PackFile::data_of(const PackEntry& entry)
{
    // Deflate packs at most 1032 bytes into one, so a size beyond that of the
    // bytes left in the pack is a damaged entry, not an allocation to try.
    const std::uint64_t bytes_left = file_.bytes().size() - std::min<std::uint64_t>(entry.data_offset, file_.bytes().size());
    if (entry.size / 1032 > bytes_left || entry.size > std::string().max_size() - 1)
        fail("an object is too large");
    // One byte more than announced, so that data longer than that shows.
    std::string data(static_cast<size_t>(entry.size) + 1, '\0');
    inflater_.reset();
    size_t filled = 0;
    bool ended = false;
    std::string_view input = file_.bytes().substr(entry.data_offset);
    while (!ended && !input.empty()) {
        const size_t used = inflater_.inflate_some(input, data, filled, ended);
        // Cut-short data can leave the inflater with nothing to take; without this stop the loop
        // would not end.
        if (used == 0 && !ended)
            break;
        input.remove_prefix(used);
    }
    if (!ended || filled != entry.size)
        fail("an object's data is not of the size its entry gives");
    data.resize(filled);
    return data;
}

}  // namespace quillmere
