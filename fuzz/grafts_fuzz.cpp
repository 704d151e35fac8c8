// libFuzzer's entry into run_grafts (targets/fuzz_targets.h), which the plain
// test tests/core/fuzz_corpus_test.cpp also replays the seeds through.
#include "targets/fuzz_targets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillmere::fuzz::run_grafts({reinterpret_cast<const char*>(data), size});
    return 0;
}
