// | input | a pack's entries, after a header of version 2 that counts one, |
// |       | and the same bytes as a whole pack                             |
// Each entry met by walking the pack from its first is read; an offset
// delta is applied to its base, a reference delta to the entry before it.
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "failure.h"
#include "history/storage/delta.h"
#include "history/storage/pack_file.h"

#include <zlib.h>

#include <climits>
#include <optional>
#include <string>

namespace quillmere::fuzz {

namespace {

constexpr int most_entries = 64;

// How many bytes the zlib stream at the start of `bytes` takes, or none
// where it does not end within them.
std::optional<size_t> stream_length(std::string_view bytes)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    static char sink[16 << 10];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), UINT_MAX));
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(sink);
        stream.avail_out = sizeof sink;
        result = inflate(&stream, Z_NO_FLUSH);
    }
    const size_t used = stream.total_in;
    inflateEnd(&stream);
    return result == Z_STREAM_END ? std::optional<size_t>(used) : std::nullopt;
}

template <class Read>
void refused_or(Read read)
{
    try {
        read();
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
    }
}

void walk(std::string_view bytes)
{
    std::optional<PackFile> pack;
    refused_or([&] { pack.emplace("objects/pack/pack-fuzz.pack", bytes); });
    if (!pack)
        return;
    std::uint64_t offset = 12;
    std::optional<std::string> before;  // the entry before's data, whole
    for (int count = 0; count < most_entries && offset < bytes.size(); ++count) {
        std::optional<PackEntry> entry;
        refused_or([&] { entry = pack->entry_at(offset); });
        if (!entry)
            return;
        refused_or([&] {
            const std::string data = pack->data_of(*entry);
            require(data.size() == entry->size, "data not of the size its entry gives");
            if (entry->type == GIT_OBJECT_OFS_DELTA) {
                const PackEntry base = pack->entry_at(entry->base_offset);
                const std::string base_data = pack->data_of(base);
                (void)apply_delta(base_data, data, pack->largest_object());
            } else if (entry->type == GIT_OBJECT_REF_DELTA) {
                if (before)
                    (void)apply_delta(*before, data, pack->largest_object());
            } else {
                before = data;
            }
        });
        const std::optional<size_t> length = stream_length(bytes.substr(entry->data_offset));
        if (!length)
            return;
        offset = entry->data_offset + *length;
    }
}

}  // namespace

void run_pack_entry(std::string_view input)
{
    std::string pack("PACK\0\0\0\2\0\0\0\1", 12);
    pack.append(input);
    walk(pack);
    walk(input);
}

}  // namespace quillmere::fuzz
