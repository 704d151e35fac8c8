// The way back down delta chains that were read from their base up. A pack
// may keep a folder's versions as a chain from the oldest up to the newest,
// which a walk from new to old asks for in the opposite order; each object
// passed on the way up is remembered as a small delta on the one above it,
// so that the walk's next read is one step rather than the whole chain.
#pragma once

#include "history/storage/object_cache.h"

#include <git2.h>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace quillmere {

class ReverseDeltas {
public:
    explicit ReverseDeltas(size_t budget) : budget_(budget) {}

    struct Step {
        std::uint64_t newer;  // the offset, in the same pack, of the object the delta applies to
        git_object_t type;
        std::string delta;
    };

    // Null when not kept.
    const Step* find(const ObjectCache::Place& place) const;
    // The oldest steps are dropped to stay within the budget.
    void add(const ObjectCache::Place& place, Step&& step);

private:
    static size_t cost_of(const Step& step);

    size_t budget_;
    size_t bytes_ = 0;
    std::unordered_map<std::uint64_t, Step> steps_;
    std::deque<std::uint64_t> order_;
};

}  // namespace quillmere
