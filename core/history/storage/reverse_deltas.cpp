/*
 * Keeps steps in a table by place key, with a queue of the same keys in insertion order that
 * decides which go first; find leaves the queue untouched, so use does not prolong a step's stay.
 */
#include "history/storage/reverse_deltas.h"

namespace quillmere {

// A step's string, its node in the table and its place in the order.
size_t ReverseDeltas::cost_of(const Step& step) { return step.delta.capacity() + 96; }

const ReverseDeltas::Step* ReverseDeltas::find(const ObjectCache::Place& place) const
{
    const auto found = steps_.find(place.key());
    return found == steps_.end() ? nullptr : &found->second;
}

void ReverseDeltas::add(const ObjectCache::Place& place, Step&& step)
{
    const std::uint64_t key = place.key();
    // With the cap at a quarter of the budget, the loop below stops before the queue runs empty.
    if (cost_of(step) > budget_ / 4 || steps_.count(key) != 0)
        return;
    bytes_ += cost_of(step);
    while (bytes_ > budget_) {
        const auto oldest = steps_.find(order_.front());
        bytes_ -= cost_of(oldest->second);
        steps_.erase(oldest);
        order_.pop_front();
    }
    steps_.emplace(key, std::move(step));
    order_.push_back(key);
}

}  // namespace quillmere
