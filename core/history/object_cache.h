// The objects read from packs lately, the least recently used dropped first
// once their bytes pass a budget. Walking a history from new to old reads
// each tree as a delta on a newer one that was read a moment before, and a
// commit's trees again as the parent of the commit visited next: both come
// from here instead of being inflated and resolved again.
#pragma once

#include <git2.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace quillmere {

struct RawObject {
    git_object_t type = GIT_OBJECT_INVALID;
    std::shared_ptr<const std::string> data;
};

class ObjectCache {
public:
    explicit ObjectCache(size_t budget) : budget_(budget) {}

    // A pack's number and an entry's offset in it.
    struct Place {
        size_t pack;
        std::uint64_t offset;
        bool operator==(const Place&) const = default;
    };

    // Null when not kept.
    const RawObject* find(const Place& place);
    // Objects larger than a quarter of the budget are not kept.
    void add(const Place& place, const RawObject& object);

private:
    struct PlaceHash {
        size_t operator()(const Place& place) const
        {
            return static_cast<size_t>((place.offset ^ (std::uint64_t{place.pack} << 48)) * 0x9e3779b97f4a7c15u >> 16);
        }
    };
    struct Kept {
        Place place;
        RawObject object;
    };

    size_t budget_;
    size_t bytes_ = 0;
    std::list<Kept> by_use_;  // most recent first
    std::unordered_map<Place, std::list<Kept>::iterator, PlaceHash> by_place_;
};

}  // namespace quillmere
