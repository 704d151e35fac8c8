// | input | base length (2 bytes, low first), the base, the delta |
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "history/storage/delta.h"

#include <algorithm>
#include <optional>
#include <string>

namespace quillmere::fuzz {

namespace {

// The size limit given to each delta call, 1048576 bytes, so that a short input cannot ask for a
// huge result.
constexpr std::uint64_t largest = 1 << 20;

// Turns a refusal into an empty optional, so that the outcomes of two calls can be compared.
template <class Make>
std::optional<std::string> made(Make make)
{
    try {
        return make();
    } catch (const DeltaFailure& failure) {
        require_reason_line(failure.reason());
        return std::nullopt;
    }
}

}  // namespace

void run_delta(std::string_view input)
{
    size_t base_size = 0;
    if (input.size() >= 2) {
        // The input 03 00 "abcXYZ" gives base_size 3, so the base is "abc" and the delta "XYZ". A
        // length beyond the input is cut to what is there, leaving an empty delta.
        base_size = static_cast<unsigned char>(input[0]) | static_cast<size_t>(static_cast<unsigned char>(input[1])) << 8;
        input.remove_prefix(2);
    }
    const std::string_view base = input.substr(0, std::min(base_size, input.size()));
    const std::string_view delta = input.substr(base.size());

    const std::optional<std::string> result = made([&] { return apply_delta(base, delta, largest); });
    const std::optional<std::string> reverse = made([&] { return reverse_delta(base, delta, largest); });
    require(result.has_value() == reverse.has_value(), "apply_delta and reverse_delta disagree on a delta");
    if (!result)
        return;
    require(result->size() <= largest, "a result larger than allowed");
    // The check above that both calls agree is what makes *reverse valid here.
    const std::optional<std::string> again = made([&] { return apply_delta(*result, *reverse, largest); });
    require(again.has_value(), "the reverse delta is refused");
    require(*again == base, "the reverse delta does not give the base back");
}

}  // namespace quillmere::fuzz
