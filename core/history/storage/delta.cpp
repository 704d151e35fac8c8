#include "history/storage/delta.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillmere {

namespace {

[[noreturn]] void malformed() { throw DeltaFailure("a delta is malformed"); }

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
            if (shift > 56)
                malformed();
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

// Writes the delta form; offsets and sizes fit the four and three bytes the
// form gives them, which the callers ensure.
class DeltaWriter {
public:
    void size(std::uint64_t value)
    {
        while (value >= 0x80) {
            out_.push_back(static_cast<char>((value & 0x7f) | 0x80));
            value >>= 7;
        }
        out_.push_back(static_cast<char>(value));
    }
    void copy(std::uint32_t offset, std::uint32_t size)
    {
        const size_t op_at = out_.size();
        unsigned op = 0x80;
        out_.push_back('\0');
        for (unsigned i = 0; i < 4; ++i) {
            if (const unsigned byte = (offset >> (8 * i)) & 0xff) {
                op |= 1u << i;
                out_.push_back(static_cast<char>(byte));
            }
        }
        for (unsigned i = 0; i < 3; ++i) {
            if (const unsigned byte = (size >> (8 * i)) & 0xff) {
                op |= 1u << (4 + i);
                out_.push_back(static_cast<char>(byte));
            }
        }
        out_[op_at] = static_cast<char>(op);
    }
    void insert(std::string_view bytes)
    {
        for (; !bytes.empty(); bytes.remove_prefix(std::min<size_t>(bytes.size(), 0x7f))) {
            const size_t count = std::min<size_t>(bytes.size(), 0x7f);
            out_.push_back(static_cast<char>(count));
            out_.append(bytes.substr(0, count));
        }
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads the delta's operations in order, each checked against the base and
// the result's announced size, and hands them to `to`: to.start(result
// size), then to.copy(base offset, size, result offset) or to.insert(bytes).
template <class Visitor>
void read_delta(std::string_view base, std::string_view delta, std::uint64_t largest, Visitor& to)
{
    DeltaReader reader(delta);
    if (reader.size() != base.size())
        malformed();
    const std::uint64_t result_size = reader.size();
    if (result_size > largest || result_size > std::string().max_size())
        throw DeltaFailure("a delta makes an object larger than any this pack can hold");
    to.start(static_cast<size_t>(result_size));
    size_t at = 0;
    while (!reader.done()) {
        const unsigned op = reader.byte();
        if (op & 0x80) {
            const size_t offset = reader.flagged_bytes(op, 0, 4);
            size_t size = reader.flagged_bytes(op, 4, 3);
            if (size == 0)
                size = 0x10000;
            if (offset > base.size() || size > base.size() - offset || size > result_size - at)
                malformed();
            to.copy(offset, size, at);
            at += size;
        } else if (op != 0) {
            if (op > result_size - at)
                malformed();
            to.insert(reader.take(op));
            at += op;
        } else {
            malformed();
        }
    }
    if (at != result_size)
        malformed();
}

class Result {
public:
    Result(std::string_view base, std::string_view delta) : base_(base), delta_(delta) {}
    // Room for what the base and the delta's own bytes make at most once
    // each; a result beyond that grows as it is made.
    void start(size_t size) { result_.reserve(std::min(size, base_.size() + delta_.size())); }
    void copy(size_t offset, size_t size, size_t) { result_.append(base_.substr(offset, size)); }
    void insert(std::string_view bytes) { result_.append(bytes); }
    std::string take() { return std::move(result_); }

private:
    std::string_view base_;
    std::string_view delta_;
    std::string result_;
};

// Where each of the delta's copies takes its bytes from and puts them, and
// the result's size.
struct Copies {
    struct Copy {
        size_t base_offset;
        size_t size;
        size_t result_offset;
    };
    std::vector<Copy> copies;
    size_t result_size = 0;

    void start(size_t size) { result_size = size; }
    void copy(size_t offset, size_t size, size_t at) { copies.push_back({offset, size, at}); }
    void insert(std::string_view) {}
};

}  // namespace

std::string apply_delta(std::string_view base, std::string_view delta, std::uint64_t largest)
{
    Result result(base, delta);
    read_delta(base, delta, largest, result);
    return result.take();
}

std::string reverse_delta(std::string_view base, std::string_view delta, std::uint64_t largest)
{
    Copies read;
    read_delta(base, delta, largest, read);
    std::vector<Copies::Copy>& copies = read.copies;
    std::sort(copies.begin(), copies.end(),
              [](const Copies::Copy& a, const Copies::Copy& b) { return a.base_offset < b.base_offset; });
    DeltaWriter writer;
    writer.size(read.result_size);
    writer.size(base.size());
    // The base from its start: each stretch that a copy took is copied back
    // from where the copy put it, each stretch that none took is inserted.
    size_t at = 0;
    for (const Copies::Copy& copy : copies) {
        const size_t end = copy.base_offset + copy.size;
        if (end <= at)
            continue;
        const size_t from = std::max(copy.base_offset, at);
        writer.insert(base.substr(at, from - at));
        for (size_t done = from; done < end;) {
            const size_t source = copy.result_offset + (done - copy.base_offset);
            const size_t size = std::min<size_t>(end - done, 0xffffff);
            if (source > UINT32_MAX)
                writer.insert(base.substr(done, size));
            else
                writer.copy(static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(size));
            done += size;
        }
        at = end;
    }
    writer.insert(base.substr(at));
    return writer.take();
}

}  // namespace quillmere
