// The objects read from packs lately, within a budget of bytes. Walking a
// history from new to old reads each tree as a delta on another that was
// read a moment before, and a commit's trees again as the parent of the
// commit visited next: both come from here instead of being inflated and
// resolved again. An open-addressed table finds an object in one or two
// memory reads, which matters as every step down a delta chain asks; the
// clock algorithm drops an object not asked for since the hand last passed.
#pragma once

#include <git2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillmere {

struct RawObject {
    git_object_t type = GIT_OBJECT_INVALID;
    std::shared_ptr<const std::string> data;
};

class ObjectCache {
public:
    explicit ObjectCache(size_t budget);

    // A pack's number and an entry's offset in it.
    struct Place {
        size_t pack;
        std::uint64_t offset;

        // One number for both: packs are few and offsets below 2^56.
        std::uint64_t key() const { return offset ^ (std::uint64_t{pack} << 56); }
    };

    // Null when not kept.
    const RawObject* find(const Place& place);
    // Objects larger than half the budget are not kept: a site of tens of
    // thousands of pages in one folder still has its folder kept. One added
    // as `asked` is spared by the hand's next pass, as if asked for.
    void add(const Place& place, const RawObject& object, bool asked = false);

private:
    static constexpr std::uint32_t no_entry = UINT32_MAX;

    struct Kept {
        Place place{};
        RawObject object;  // without data where the entry is free
        bool asked = false;
    };

    size_t slot_of(const Place& place) const;
    void drop_one();
    void unlink(size_t slot);

    size_t budget_;
    size_t bytes_ = 0;
    std::vector<std::uint32_t> slots_;  // indexes into kept_, or no_entry
    std::vector<Kept> kept_;            // in the order the clock's hand passes
    std::vector<std::uint32_t> free_;   // places in kept_ to reuse
    size_t hand_ = 0;
};

}  // namespace quillmere
