// One pack file of a repository: each entry's header, and its data
// inflated. The bytes are the caller's, mapped or in memory.
//
// | part   | form                                                          |
// |--------|---------------------------------------------------------------|
// | header | "PACK", version 2 or 3, object count (four bytes each)        |
// | entry  | type (3 bits) and inflated size, 7 bits a byte, high bit more |
// |        | then for an offset delta: the base's distance back, 7 bits a  |
// |        |   byte, each continued byte adding one before the shift       |
// |        | or for a reference delta: the base's id, 20 bytes             |
// |        | then the data, zlib-compressed                                |
#pragma once

#include "history/storage/inflater.h"

#include <git2.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

struct PackEntry {
    git_object_t type = GIT_OBJECT_INVALID;  // GIT_OBJECT_OFS_DELTA and _REF_DELTA included
    std::uint64_t size = 0;                  // inflated
    std::uint64_t data_offset = 0;           // where the compressed data starts
    std::uint64_t base_offset = 0;           // an offset delta's base
    git_oid base_id{};                       // a reference delta's base
};

class PackFile {
public:
    // `name` is the file's path, for reasons; `bytes` must outlive the pack.
    // Throws HistoryFailure when the bytes are no pack.
    PackFile(std::string name, std::string_view bytes);

    PackEntry entry_at(std::uint64_t offset) const;
    // The entry's data inflated; throws when it is not `entry.size` bytes.
    std::string data_of(const PackEntry& entry);
    // The largest object this pack may hold, in bytes, deltas applied: far
    // above any commit or folder git writes, and small beside the pack
    // itself, so that an entry or a delta that claims more is refused
    // before the memory is taken.
    std::uint64_t largest_object() const;
    [[noreturn]] void fail(const std::string& what) const;

private:
    std::string name_;
    std::string_view bytes_;
    Inflater inflater_;
};

}  // namespace quillmere
