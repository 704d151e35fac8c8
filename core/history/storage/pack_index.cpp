/*
 * Finds an object's offset in the pack by a binary search over the index's sorted ids, in place on
 * the caller's bytes. PackIndex::read settles the version, where the fan-out starts and how many
 * ids there are, and checks that the tables fit; the lookups rest on that, since word_at and id_at
 * check no bounds themselves. offset_of narrows the search by the id's first byte, and offset_at
 * turns the place found into an offset.
 */
#include "history/storage/pack_index.h"

#include "failure.h"

#include <cstring>

namespace quillmere {

namespace {

constexpr size_t header_size = 8;
constexpr size_t fan_out_size = 256 * 4;
constexpr size_t id_size = GIT_OID_RAWSZ;
constexpr size_t trailer_size = 2 * id_size;
constexpr size_t version_1_entry_size = 4 + id_size;
constexpr std::uint32_t large_offset_bit = 0x80000000u;

// The first eight bytes of an id as a number in their order.
std::uint64_t head_of(const char* id)
{
    // Built with the first byte highest, so comparing two heads as numbers orders ids as memcmp
    // does.
    std::uint64_t head = 0;
    for (int i = 0; i < 8; ++i)
        head = head << 8 | static_cast<unsigned char>(id[i]);
    return head;
}

}  // namespace

PackIndex PackIndex::read(std::string name, std::string_view bytes)
{
    PackIndex index(std::move(name), bytes);
    // Version 1 has no magic and starts with its fan-out instead.
    const bool has_magic = bytes.starts_with("\xfftOc");
    index.fan_out_ = has_magic ? header_size : 0;
    if (bytes.size() < index.fan_out_ + fan_out_size)
        index.fail("it is cut short");
    if (has_magic && index.word_at(4) != 2)
        index.fail("its version " + std::to_string(index.word_at(4)) + " is none that git writes");
    index.version_ = has_magic ? 2 : 1;
    index.count_ = index.word_at(index.fan_out_ + fan_out_size - 4);
    // Counted in 64 bits, as 28 bytes times a 32-bit count can pass 32. With 1000 ids, version 2
    // needs at least 8 + 1024 + 28000 + 40 = 29072 bytes. The large offsets are not included, so
    // offset_at checks those itself.
    const std::uint64_t entries = std::uint64_t{index.count_} * (index.version_ == 2 ? id_size + 8 : version_1_entry_size);
    if (bytes.size() < index.fan_out_ + fan_out_size + entries + trailer_size)
        index.fail("it is cut short");
    return index;
}

PackIndex::PackIndex(std::string name, std::string_view bytes) : name_(std::move(name)), bytes_(bytes) {}

void PackIndex::fail(const std::string& what) const
{
    throw HistoryFailure("the history's pack index " + name_ + " is damaged: " + what +
                         "; git fsck names the damage, and a fresh clone mends it");
}

std::uint32_t PackIndex::word_at(size_t position) const
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data()) + position;
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

const char* PackIndex::id_at(size_t number) const
{
    const size_t table = fan_out_ + fan_out_size;
    if (version_ == 1)
        return bytes_.data() + table + number * version_1_entry_size + 4;
    return bytes_.data() + table + number * id_size;
}

std::uint64_t PackIndex::offset_at(size_t number) const
{
    const size_t table = fan_out_ + fan_out_size;
    if (version_ == 1)
        return word_at(table + number * version_1_entry_size);
    const size_t offsets = table + size_t{count_} * (id_size + 4);
    const std::uint32_t offset = word_at(offsets + number * 4);
    if (!(offset & large_offset_bit))
        return offset;
    // The low 31 bits number an eight-byte entry: 0x80000002 is the third, 16 bytes into the large
    // offsets.
    const size_t large = offsets + size_t{count_} * 4 + size_t{offset & ~large_offset_bit} * 8;
    if (large + 8 > bytes_.size() - trailer_size)
        fail("an offset lies outside it");
    return std::uint64_t{word_at(large)} << 32 | word_at(large + 4);
}

std::optional<std::uint64_t> PackIndex::offset_of(const git_oid& id) const
{
    const size_t first = id.id[0];
    // The fan-out counts are cumulative, so the ids starting with this byte fill [low, high); byte
    // 0 has no count before it.
    size_t low = first == 0 ? 0 : word_at(fan_out_ + (first - 1) * 4);
    size_t high = word_at(fan_out_ + first * 4);
    // Keeps the search within the id table, as PackIndex::read checks only the last count against
    // the length.
    if (high > count_ || low > high)
        fail("its fan-out is malformed");
    const std::uint64_t wanted_head = head_of(reinterpret_cast<const char*>(id.id));
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const char* at = id_at(middle);
        // The first eight bytes decide nearly always.
        const std::uint64_t head = head_of(at);
        const int order = head != wanted_head ? (head < wanted_head ? -1 : 1) : std::memcmp(at, id.id, id_size);
        if (order == 0)
            return offset_at(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return std::nullopt;
}

}  // namespace quillmere
