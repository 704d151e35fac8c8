/*
 * Rebuilds an object's content from a base and a delta. The delta opens with two sizes, the base's
 * and the result's, followed by instructions that copy a range of the base or insert bytes from
 * the delta itself. DeltaReader moves through it front to back, and a read past its end, a range
 * outside the base or a result of the wrong length throws HistoryFailure.
 */
#include "history/delta.h"

#include "failure.h"

#include <cstdint>

namespace quillmere {

namespace {

[[noreturn]] void malformed() { throw HistoryFailure("cannot read an object of the history: a delta is malformed"); }

class DeltaReader {
public:
    explicit DeltaReader(std::string_view delta) : delta_(delta) {}

    bool done() const { return at_ == delta_.size(); }
    unsigned byte()
    {
        if (done())
            malformed();
        return static_cast<unsigned char>(delta_[at_++]);
    }
    std::uint64_t size()
    {
        std::uint64_t size = 0;
        unsigned value;
        unsigned shift = 0;
        do {
            value = byte();
            // Nine bytes fill 63 bits; a tenth would shift past them and is refused.
            if (shift > 56)
                malformed();
            // Lowest seven bits come first: 0x91 0x01 gives 17 + 128 = 145.
            size |= std::uint64_t{value & 0x7f} << shift;
            shift += 7;
        } while (value & 0x80);
        return size;
    }
    // The bytes of the copy's offset or size that the bits of `op` name.
    std::uint32_t flagged_bytes(unsigned op, unsigned first_bit, unsigned count)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (op & (1u << (first_bit + i)))
                value |= std::uint32_t{byte()} << (8 * i);
        }
        return value;
    }
    std::string_view take(size_t count)
    {
        if (delta_.size() - at_ < count)
            malformed();
        const std::string_view taken = delta_.substr(at_, count);
        at_ += count;
        return taken;
    }

private:
    std::string_view delta_;
    size_t at_ = 0;
};

}  // namespace

std::string apply_delta(std::string_view base, std::string_view delta)
{
    DeltaReader reader(delta);
    if (reader.size() != base.size())
        malformed();
    const std::uint64_t result_size = reader.size();
    if (result_size > std::string().max_size())
        malformed();
    std::string result;
    result.reserve(static_cast<size_t>(result_size));
    while (!reader.done()) {
        const unsigned op = reader.byte();
        if (op & 0x80) {
            // Op 0x91 has bits 0 and 4 set: one offset byte, then one size byte. Bytes not named
            // count as zero.
            const size_t offset = reader.flagged_bytes(op, 0, 4);
            size_t size = reader.flagged_bytes(op, 4, 3);
            if (size == 0)
                size = 0x10000;
            // Subtracting after the offset test keeps the sums from overflowing.
            if (offset > base.size() || size > base.size() - offset || size > result_size - result.size())
                malformed();
            result.append(base.substr(offset, size));
        } else if (op != 0) {
            if (op > result_size - result.size())
                malformed();
            result.append(reader.take(op));
        } else {
            malformed();
        }
    }
    if (result.size() != result_size)
        malformed();
    return result;
}

}  // namespace quillmere
