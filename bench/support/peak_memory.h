// Peak memory of one piece of work, measured in a fresh process so that what
// earlier benchmarks left in the allocator does not hide or inflate it: the
// benchmark binary starts itself again with a child flag, and the child
// reports its resident high-water mark before and after the work.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillmere::bench {

// VmHWM of this process, in bytes.
size_t resident_high_water_mark();

struct PeakMemory {
    size_t before = 0;  // the child's high-water mark once started
    size_t after = 0;   // and once the work is done
    size_t growth() const { return after > before ? after - before : 0; }
};

// Runs this binary again with `arguments` and reads the two numbers that
// the child prints on its standard output with print_peak_memory.
PeakMemory measure_in_child(const std::vector<std::string>& arguments);

void print_peak_memory(const PeakMemory& peak);

}  // namespace quillmere::bench
