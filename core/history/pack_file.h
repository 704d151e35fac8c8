// One pack file of a repository, mapped into memory: each entry's header,
// and its data inflated.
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

#include "history/inflater.h"
#include "platform/mapped_file.h"

#include <git2.h>

#include <cstdint>
#include <string>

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
    // Throws HistoryFailure when the file cannot be opened or is no pack.
    explicit PackFile(std::string path);

    PackEntry entry_at(std::uint64_t offset);
    // The entry's data inflated; throws when it is not `entry.size` bytes.
    std::string data_of(const PackEntry& entry);

private:
    [[noreturn]] void fail(const std::string& what) const;

    std::string path_;
    MappedFile file_;
    Inflater inflater_;
};

}  // namespace quillmere
