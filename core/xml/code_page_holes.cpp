// Written by hand from the published tables of the Windows code pages 874 and
// 1250 to 1258: no library lists the holes apart from what it fills them with.
#include "xml/code_page_holes.h"

#include <algorithm>
#include <iterator>

namespace quillmere {

namespace {

struct Holes {
    int code_page;
    std::string_view bytes;
};

// Code page 1256 defines all 256 bytes. Byte 0xCA of 1255 is left undefined
// as in the published table, although newer Windows versions map it.
constexpr Holes holes_of_code_pages[] = {
    {874, "\x81\x82\x83\x84\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"
          "\xDB\xDC\xDD\xDE\xFC\xFD\xFE\xFF"},
    {1250, "\x81\x83\x88\x90\x98"},
    {1251, "\x98"},
    {1252, "\x81\x8D\x8F\x90\x9D"},
    {1253, "\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF"},
    {1254, "\x81\x8D\x8E\x8F\x90\x9D\x9E"},
    {1255, "\x81\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F\xCA\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC\xFF"},
    {1257, "\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5"},
    {1258, "\x81\x8A\x8D\x8E\x8F\x90\x9A\x9D\x9E"},
};

}  // namespace

std::string_view code_page_holes(int code_page)
{
    const auto found = std::find_if(std::begin(holes_of_code_pages), std::end(holes_of_code_pages),
                                    [code_page](const Holes& holes) { return holes.code_page == code_page; });
    return found == std::end(holes_of_code_pages) ? std::string_view{} : found->bytes;
}

}  // namespace quillmere
