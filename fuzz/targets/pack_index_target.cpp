// | input | a pack index; its 20-byte stretches are also the ids asked for |
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "failure.h"
#include "history/storage/pack_index.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace quillmere::fuzz {

namespace {

constexpr size_t ids_at = 8 + 256 * 4;
constexpr size_t most_asked = 512;

git_oid id_at(std::string_view bytes, size_t at)
{
    git_oid id{};
    std::memcpy(id.id, bytes.data() + at, std::min<size_t>(GIT_OID_RAWSZ, bytes.size() - at));
    return id;
}

}  // namespace

void run_pack_index(std::string_view input)
{
    try {
        const PackIndex read = PackIndex::read("objects/pack/pack-fuzz.idx", input);
        const PackIndex* index = &read;
        size_t asked = 0;
        // Its own ids, each of which a well-formed index finds.
        for (size_t at = ids_at; at < input.size() && asked < most_asked; at += GIT_OID_RAWSZ, ++asked)
            (void)index->offset_of(id_at(input, at));
        // Ids from anywhere in it, at every offset modulo 20 in turn.
        for (size_t at = 0; at < input.size() && asked < 2 * most_asked; at += GIT_OID_RAWSZ + 1, ++asked)
            (void)index->offset_of(id_at(input, at));
        git_oid extreme{};
        (void)index->offset_of(extreme);
        std::memset(extreme.id, 0xff, sizeof extreme.id);
        (void)index->offset_of(extreme);
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
    }
}

}  // namespace quillmere::fuzz
