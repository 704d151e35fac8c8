// ICU is the converter: it knows the sets by every common alias and gives
// each converter the name Windows uses for it, such as "windows-1252".
#include "platform/character_set.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <charconv>
#include <memory>
#include <string_view>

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

// The number in the converter's Windows name "windows-N", or 0.
int windows_code_page(UConverter* converter)
{
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucnv_getName(converter, &status);
    const char* windows_name = U_SUCCESS(status) ? ucnv_getStandardName(name, "WINDOWS", &status) : nullptr;
    constexpr std::string_view prefix = "windows-";
    if (U_FAILURE(status) || windows_name == nullptr || !std::string_view(windows_name).starts_with(prefix))
        return 0;
    const std::string_view number = std::string_view(windows_name).substr(prefix.size());
    int code_page = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code_page);
    return error == std::errc{} && end == number.data() + number.size() ? code_page : 0;
}

}  // namespace

CharacterSet platform_character_set(const std::string& name)
{
    CharacterSet set;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return set;
    if (ucnv_getMaxCharSize(converter.get()) != 1) {
        set.kind = CharacterSetKind::multi_byte;
        return set;
    }
    // Without this ICU would quietly substitute for bytes its table leaves
    // undefined instead of letting the parser refuse them.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return set;
    set.kind = CharacterSetKind::single_byte;
    for (int byte = 0; byte < 256; ++byte)
        set.map[byte] = code_point_of(converter.get(), static_cast<unsigned char>(byte));
    set.code_page = windows_code_page(converter.get());
    return set;
}

}  // namespace quillmere
