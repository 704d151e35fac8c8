// A growable array stored in fixed-size chunks: elements never move once
// stored, so growing it copies nothing and pointers to its elements stay
// valid, and a large array never needs one huge block or a doubling reserve.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace quillmere {

template <class T, size_t chunk_bits = 12>
class ChunkedVector {
public:
    size_t size() const { return size_; }

    T& operator[](size_t i) { return chunks_[i >> chunk_bits][i & mask]; }
    const T& operator[](size_t i) const { return chunks_[i >> chunk_bits][i & mask]; }

    T& push_back(const T& value)
    {
        if ((size_ & mask) == 0)
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(chunk_size));
        T& slot = chunks_.back()[size_ & mask];
        slot = value;
        ++size_;
        return slot;
    }

private:
    static constexpr size_t chunk_size = size_t{1} << chunk_bits;
    static constexpr size_t mask = chunk_size - 1;

    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

}  // namespace quillmere
