// The index beside a pack file (its .idx): where in the pack each object
// lies, found by the object's id. The bytes are the caller's. Version 2 is
// what git writes; version 1, which it wrote before and still reads, lists
// each id with its offset.
//
// | version 2      | form                                                  |
// |----------------|-------------------------------------------------------|
// | magic, version | ff 74 4f 63, then 2, four bytes each                  |
// | fan-out        | 256 x 4: how many ids begin with a byte <= i          |
// | ids            | n x 20, sorted                                        |
// | checksums      | n x 4                                                 |
// | offsets        | n x 4; with the high bit set, an index into the next  |
// | large offsets  | m x 8                                                 |
// | trailer        | the pack's and the index's checksums, 20 bytes each   |
//
// | version 1      | form                                                  |
// |----------------|-------------------------------------------------------|
// | fan-out        | 256 x 4, as above                                     |
// | entries        | n x (offset, 4 bytes; id, 20 bytes), sorted by id     |
// | trailer        | as above                                              |
#pragma once

#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

class PackIndex {
public:
    // `name` is the file's path, for reasons; `bytes` must outlive the
    // index. Throws HistoryFailure when the bytes are malformed or of a
    // version git does not write.
    static PackIndex read(std::string name, std::string_view bytes);

    std::optional<std::uint64_t> offset_of(const git_oid& id) const;

private:
    PackIndex(std::string name, std::string_view bytes);

    std::uint32_t word_at(size_t position) const;
    const char* id_at(size_t number) const;
    std::uint64_t offset_at(size_t number) const;
    [[noreturn]] void fail(const std::string& what) const;

    std::string name_;
    std::string_view bytes_;
    int version_ = 2;
    size_t fan_out_ = 0;  // where the fan-out starts
    std::uint32_t count_ = 0;
};

}  // namespace quillmere
