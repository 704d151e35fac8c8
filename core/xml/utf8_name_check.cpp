/*
 * Wraps a name in an empty element and has Expat parse it as a whole UTF-8 document, with one
 * parser created on the first call and reset before each later one.
 */
#include "xml/utf8_name_check.h"

#include <climits>
#include <new>
#include <string>

namespace quillmere {

Utf8NameCheck::Utf8NameCheck() = default;

Utf8NameCheck::~Utf8NameCheck()
{
    if (parser_)
        XML_ParserFree(parser_);
}

bool Utf8NameCheck::accepts(std::string_view name)
{
    if (!parser_)
        parser_ = XML_ParserCreate("UTF-8");
    else if (!XML_ParserReset(parser_, "UTF-8"))
        throw std::bad_alloc();
    if (!parser_)
        throw std::bad_alloc();
    // Leaves room for the three added bytes within the int length XML_Parse takes.
    if (name.size() > INT_MAX - 3)
        return false;
    std::string element;
    element.reserve(name.size() + 3);
    element.append("<").append(name).append("/>");
    return XML_Parse(parser_, element.data(), static_cast<int>(element.size()), XML_TRUE) == XML_STATUS_OK;
}

}  // namespace quillmere
