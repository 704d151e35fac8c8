// The structured input of history_walk_fuzz: a small program that describes
// a repository object by object, and the writer that makes it a real one
// (packs of version 2 or 3 with their version-2 indexes, loose objects,
// HEAD and a branch). Whole-file mutations of a pack die at zlib's
// checksum; these descriptions are compressed here, so mutations reach the
// walk and the object store behind it. Test support only: the writer takes
// nothing on trust either, but it writes what it is told, ids included, as
// a hostile repository would hold it.
//
// | program | flags, HEAD's object, path count, paths, object*            |
// | flags   | bit 0: packs of version 3; 1: a pack's trailer not the one  |
// |         | its index names; 2: every offset in the large-offset table; |
// |         | 3: index ids in pack order, unsorted; 4: HEAD detached;     |
// |         | 5: no branch for HEAD                                       |
// | path    | part count (1 + n % 4), that many names                     |
// | name    | n < 0xf0: one of eight names; else n - 0xf0 bytes follow    |
// | object  | kind: bits 0-1 commit, tree, blob, raw; 2-3 stored whole,   |
// |         | as an offset delta, a reference delta, loose; 4: in the     |
// |         | second pack; 5: its id follows (20 bytes); 6: a damage byte |
// |         | follows; 7: a tree left unsorted                            |
// |         | then the damage: bits 0-1 the entry's size lies by a signed |
// |         | byte that follows (0x7f: by 2^40), its zlib stream cut by   |
// |         | 1 + bits 2-4 bytes, a byte of its delta (position, xor) or  |
// |         | its id that of another object (reference)                   |
// |         | then for a delta the base (reference), then the content:    |
// | commit  | tree (reference; 0xff none), parent count % 4, parents,     |
// |         | committer time (0xff: no committer; else 1700000000 + an   |
// |         | hour times the signed byte)                                 |
// | tree    | entry count % 8, each: mode (one of eight), name, reference |
// | blob    | length, bytes                                               |
// | raw     | pack type (% 8), length (2 bytes, low first), bytes         |
// | reference | r < 0xf8: object r % count; else an id no object has      |
#pragma once

#include "history/git_handles.h"

#include <git2.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::fuzz {

struct PlannedObject {
    enum class Storage { whole, offset_delta, ref_delta, loose };

    int type = GIT_OBJECT_BLOB;  // as a pack names it, whatever the number
    std::string content;
    git_oid id{};
    Storage storage = Storage::whole;
    int pack = 0;
    size_t base = 0;                     // a delta's base, an index into the objects
    std::uint64_t distance_if_later = 0;  // an offset delta's distance where its base is not before it
    std::int64_t size_lie = 0;
    size_t cut = 0;                      // bytes cut from the end of its zlib stream
    bool corrupt = false;
    size_t corrupt_at = 0;
    unsigned char corrupt_xor = 0;
};

struct PlannedRepository {
    unsigned flags = 0;
    size_t head = 0;
    std::vector<std::string> paths;
    std::vector<PlannedObject> objects;
};

PlannedRepository decode_history(std::string_view program);

// Writes the repository's .git folder at `git_folder`, which must not
// exist; `pack_name` tells this run's packs from an earlier run's.
void write_repository(const PlannedRepository& plan, const std::filesystem::path& git_folder,
                      const std::string& pack_name);

// The repository written at `git_folder`, opened; throws HistoryFailure
// where libgit2 cannot open it.
git::Repository open_repository(const std::filesystem::path& git_folder);

// zlib's form of `data`, as a pack or a loose object holds it.
std::string compressed(std::string_view data);

// git's delta that makes `target` from `base`: their common start and end
// copied, the rest inserted.
std::string make_delta(std::string_view base, std::string_view target);

}  // namespace quillmere::fuzz
