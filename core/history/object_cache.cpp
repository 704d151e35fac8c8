/*
 * Finds and adds objects through a list in order of use and a map of iterators into it, which stay
 * valid while entries move or others are dropped.
 */
#include "history/object_cache.h"

namespace quillmere {

const RawObject* ObjectCache::find(const Place& place)
{
    const auto found = by_place_.find(place);
    if (found == by_place_.end())
        return nullptr;
    by_use_.splice(by_use_.begin(), by_use_, found->second);
    return &found->second->object;
}

void ObjectCache::add(const Place& place, const RawObject& object)
{
    const size_t size = object.data->size();
    // At a quarter of the budget or less, the object just added is never dropped by the loop
    // below.
    if (size > budget_ / 4 || by_place_.contains(place))
        return;
    by_use_.push_front({place, object});
    by_place_.emplace(place, by_use_.begin());
    bytes_ += size;
    while (bytes_ > budget_) {
        const Kept& oldest = by_use_.back();
        bytes_ -= oldest.object.data->size();
        by_place_.erase(oldest.place);
        by_use_.pop_back();
    }
}

}  // namespace quillmere
