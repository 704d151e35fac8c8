// A byte sink that keeps everything written to it, for reading a written
// document back without touching the disk.
#pragma once

#include "xml/xml_output.h"

#include <string>
#include <string_view>

namespace quillmere::testing {

struct StringSink : ByteSink {
    std::string bytes;
    void write(std::string_view piece) override { bytes.append(piece); }
};

}  // namespace quillmere::testing
