/*
 * Reads a pack's entries in two steps: entry_at decodes the header at an offset and notes where
 * the compressed data begins, and data_of takes that PackEntry and inflates from there. A delta
 * entry yields its raw delta data and where its base is; nothing here applies it. Calls to data_of
 * share the one inflater the object holds, so they must not overlap.
 */
#include "history/storage/pack_file.h"

#include "failure.h"

#include <algorithm>
#include <cstring>

namespace quillmere {

PackFile::PackFile(std::string name, std::string_view bytes) : name_(std::move(name)), bytes_(bytes)
{
    const std::string_view header = bytes_.substr(0, 12);
    if (header.size() < 12 || header.substr(0, 4) != "PACK" || header.substr(4, 3) != std::string_view("\0\0\0", 3) ||
        (header[7] != 2 && header[7] != 3))
        fail("it is no pack file of version 2 or 3");
}

void PackFile::fail(const std::string& what) const
{
    throw HistoryFailure("the history's pack " + name_ + " is damaged: " + what +
                         "; git fsck names the damage, and a fresh clone mends it");
}

std::uint64_t PackFile::largest_object() const { return (std::uint64_t{6} << 20) + bytes_.size() / 4; }

PackEntry PackFile::entry_at(std::uint64_t offset) const
{
    if (offset < 12 || offset >= bytes_.size())
        fail("an entry lies outside the pack");
    const std::string_view bytes = bytes_.substr(offset);
    size_t used = 0;
    const auto next = [&]() -> unsigned {
        if (used == bytes.size())
            fail("an entry is cut short");
        return static_cast<unsigned char>(bytes[used++]);
    };
    PackEntry entry;
    unsigned byte = next();
    entry.type = static_cast<git_object_t>((byte >> 4) & 7);
    entry.size = byte & 15;
    // The first byte holds the size's low four bits, later ones seven each: 0x95 0x0a gives type 1
    // and size 5 + (10 << 4) = 165.
    for (unsigned shift = 4; byte & 0x80; shift += 7) {
        byte = next();
        // The last shift let through is 53; at 60, seven more bits would run past the 64.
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
            // The added one lets the two-byte form start where one byte ends: 0x80 0x00 is 128,
            // not a second zero.
            distance = ((distance + 1) << 7) | (byte & 0x7f);
        }
        // A zero distance would make the entry its own base, and one above the offset would wrap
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

// The data grows as zlib gives it, so that an entry whose header claims
// more than its bytes hold costs no more than they do.
std::string PackFile::data_of(const PackEntry& entry)
{
    if (entry.size > largest_object())
        fail("an object is larger than any this pack can hold");
    const size_t size = static_cast<size_t>(entry.size);
    // One byte more than announced, so that data longer than that shows.
    std::string data(std::min<size_t>(size + 1, 64 << 10), '\0');
    // Clears what the last entry left in the shared inflater, which may have stopped midway.
    inflater_.reset();
    size_t filled = 0;
    std::string_view input = bytes_.substr(std::min<std::uint64_t>(entry.data_offset, bytes_.size()));
    for (;;) {
        const size_t input_before = input.size(), filled_before = filled;
        const Inflater::Step step = inflater_.inflate_some(input, data, filled);
        if (step == Inflater::Step::broken)
            fail("an object's compressed data is broken");
        if (step == Inflater::Step::ended || filled > size)
            break;
        // A full buffer means more may follow, so it doubles, up to size + 1. If there was room
        // yet nothing was read or written, no further step would help, and stopping keeps the loop
        // from spinning.
        if (filled == data.size())
            data.resize(std::min(data.size() * 2, size + 1));
        else if (input.size() == input_before && filled == filled_before)
            break;
    }
    if (filled != size)
        fail("an object's data is not of the size its entry gives");
    data.resize(filled);
    return data;
}

}  // namespace quillmere
