#include "xml/encoding_map.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <memory>

namespace quillmere {

namespace {

struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

int code_point_of(UConverter* converter, unsigned char byte)
{
    UErrorCode status = U_ZERO_ERROR;
    UChar units[4];
    const char source = static_cast<char>(byte);
    ucnv_reset(converter);
    const int32_t length = ucnv_toUChars(converter, units, 4, &source, 1, &status);
    if (U_FAILURE(status) || length == 0)
        return -1;
    UChar32 c;
    int32_t at = 0;
    U16_NEXT(units, at, length, c);
    // One byte must give exactly one character of the basic plane.
    return at == length && c <= 0xFFFF ? c : -1;
}

}  // namespace

std::variant<ByteMap, EncodingRefusal> single_byte_map(std::string_view encoding_name)
{
    const std::string name(encoding_name);
    // ICU reads an empty name as its default converter; the file named none.
    if (name.empty() || name.find('\0') != std::string::npos)
        return EncodingRefusal{"unknown encoding: " + name};
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return EncodingRefusal{"unknown encoding: " + name};
    if (ucnv_getMaxCharSize(converter.get()) != 1)
        return EncodingRefusal{"multi-byte encodings are not supported: " + name};
    // Without this ICU would quietly substitute for bytes the set leaves
    // undefined instead of letting the parser refuse them.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return EncodingRefusal{"unknown encoding: " + name};
    ByteMap map;
    for (int byte = 0; byte < 256; ++byte)
        map[byte] = code_point_of(converter.get(), static_cast<unsigned char>(byte));
    return map;
}

}  // namespace quillmere
