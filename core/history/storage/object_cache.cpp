#include "history/storage/object_cache.h"

namespace quillmere {

namespace {

// Room for many more objects than a budget of trees holds, so that probes
// stay short.
constexpr size_t slot_count = 1 << 17;

// What keeping an object costs beside its bytes: its string, its shared
// pointer's count and the allocator's headers.
constexpr size_t overhead = 128;

size_t cost_of(const RawObject& object) { return object.data->size() + overhead; }

}  // namespace

ObjectCache::ObjectCache(size_t budget) : budget_(budget), slots_(slot_count, no_entry) {}

size_t ObjectCache::slot_of(const Place& place) const
{
    return static_cast<size_t>((place.key() * 0x9e3779b97f4a7c15u) >> 40) & (slots_.size() - 1);
}

const RawObject* ObjectCache::find(const Place& place)
{
    for (size_t slot = slot_of(place);; slot = (slot + 1) & (slots_.size() - 1)) {
        const std::uint32_t entry = slots_[slot];
        if (entry == no_entry)
            return nullptr;
        if (kept_[entry].place.offset == place.offset && kept_[entry].place.pack == place.pack) {
            kept_[entry].asked = true;
            return &kept_[entry].object;
        }
    }
}

void ObjectCache::add(const Place& place, const RawObject& object, bool asked)
{
    const size_t size = cost_of(object);
    if (size > budget_ / 2 || find(place) != nullptr)
        return;
    bytes_ += size;
    while (bytes_ > budget_ || kept_.size() - free_.size() >= slots_.size() / 2)
        drop_one();
    std::uint32_t entry;
    if (free_.empty()) {
        entry = static_cast<std::uint32_t>(kept_.size());
        kept_.emplace_back();
    } else {
        entry = free_.back();
        free_.pop_back();
    }
    kept_[entry] = {place, object, asked};
    size_t slot = slot_of(place);
    while (slots_[slot] != no_entry)
        slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = entry;
}

// The hand passes over objects asked for since it last came by, clearing
// their mark, and drops the first without one.
void ObjectCache::drop_one()
{
    for (;; hand_ = (hand_ + 1) % kept_.size()) {
        Kept& kept = kept_[hand_];
        if (!kept.object.data)
            continue;
        if (kept.asked) {
            kept.asked = false;
            continue;
        }
        bytes_ -= cost_of(kept.object);
        size_t slot = slot_of(kept.place);
        while (slots_[slot] != hand_)
            slot = (slot + 1) & (slots_.size() - 1);
        unlink(slot);
        kept.object = {};
        free_.push_back(static_cast<std::uint32_t>(hand_));
        hand_ = (hand_ + 1) % kept_.size();
        return;
    }
}

// Empties a slot and moves later entries of its run back into the gap, so
// that every entry stays reachable from its own slot without tombstones.
void ObjectCache::unlink(size_t slot)
{
    const size_t mask = slots_.size() - 1;
    size_t gap = slot;
    for (size_t next = (gap + 1) & mask; slots_[next] != no_entry; next = (next + 1) & mask) {
        const size_t home = slot_of(kept_[slots_[next]].place);
        // The entry may fill the gap when its home does not lie after the
        // gap and up to its own slot, going round the table.
        const bool home_between = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (!home_between) {
            slots_[gap] = slots_[next];
            gap = next;
        }
    }
    slots_[gap] = no_entry;
}

}  // namespace quillmere
