// Any bytes as a lastmod text: parse_lastmod gives an instant in range or
// raises one of its two failure classes, and an accepted value written back
// in the tool's own form reads as the same whole second.
#include "failure.h"
#include "fuzz_checks.h"
#include "lastmod/instant.h"
#include "lastmod/lastmod.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillmere;
using quillmere::fuzz::require;

namespace {

void check_round_trip(Instant dt)
{
    require(dt >= earliest_instant && dt <= latest_instant, "an instant out of range");
    const Instant whole = whole_second(dt);
    require(whole <= dt && dt - whole < std::chrono::seconds{1}, "whole_second moved the instant");
    const std::string written = format_utc_z(dt);
    require(written.size() == 20 && written[10] == 'T' && written[19] == 'Z', "a written form not of 20 characters");
    require(parse_lastmod(written) == whole, "the written form reads as another instant");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Instant dt;
    try {
        dt = parse_lastmod(text);
    } catch (const DateFormatFailure& failure) {
        fuzz::require_reason_line(failure.reason());
        return 0;
    } catch (const OtherFailure& failure) {
        fuzz::require_reason_line(failure.reason());
        return 0;
    }
    check_round_trip(dt);
    return 0;
}
