// The index beside a pack file (its .idx, version 2): where in the pack each
// object lies, found by the object's id. The bytes are the caller's.
//
// | part           | size                                                |
// |----------------|-----------------------------------------------------|
// | magic, version | ff 74 4f 63, then 2, four bytes each                |
// | fan-out        | 256 x 4: how many ids begin with a byte <= i        |
// | ids            | n x 20, sorted                                      |
// | checksums      | n x 4                                               |
// | offsets        | n x 4; with the high bit set, an index into the next |
// | large offsets  | m x 8                                               |
// | trailer        | the pack's and the index's checksums, 20 bytes each |
#pragma once

#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

class PackIndex {
public:
    // `name` is the file's path, for reasons; `bytes` must outlive the
    // index. Throws HistoryFailure when the bytes are malformed; gives none
    // for an index of another version.
    static std::optional<PackIndex> read(std::string name, std::string_view bytes);

    std::optional<std::uint64_t> offset_of(const git_oid& id) const;

private:
    PackIndex(std::string name, std::string_view bytes);

    std::uint32_t word_at(size_t position) const;
    [[noreturn]] void fail(const std::string& what) const;

    std::string name_;
    std::string_view bytes_;
    std::uint32_t count_ = 0;
};

}  // namespace quillmere
