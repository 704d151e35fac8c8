// A file as a tree or the index holds it: its mode and its content's id.
#pragma once

#include <git2.h>

#include <cstdint>

namespace quillmere {

struct FileEntry {
    std::uint32_t mode = 0;
    git_oid id{};

    friend bool operator==(const FileEntry& a, const FileEntry& b)
    {
        return a.mode == b.mode && git_oid_equal(&a.id, &b.id);
    }
};

}  // namespace quillmere
