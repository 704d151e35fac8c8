// On POSIX systems ICU is the converter: it knows the sets by every common
// alias and gives each converter the name Windows uses for it, such as
// "windows-1252". On Windows the system's code pages convert, found by name
// in a table of their own.
#include "platform/character_set.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace quillmere {

namespace {

struct NamedCodePage {
    std::string_view name;  // in lower case
    int code_page;
    bool single_byte;
};

// Windows has no look-up by name, so the usual names of its code pages are
// listed here by hand. UTF-32 has a number but no converter.
constexpr NamedCodePage named_code_pages[] = {
    {"windows-874", 874, true},    {"cp874", 874, true},
    {"windows-1250", 1250, true},  {"cp1250", 1250, true},
    {"windows-1251", 1251, true},  {"cp1251", 1251, true},
    {"windows-1252", 1252, true},  {"cp1252", 1252, true},
    {"windows-1253", 1253, true},  {"cp1253", 1253, true},
    {"windows-1254", 1254, true},  {"cp1254", 1254, true},
    {"windows-1255", 1255, true},  {"cp1255", 1255, true},
    {"windows-1256", 1256, true},  {"cp1256", 1256, true},
    {"windows-1257", 1257, true},  {"cp1257", 1257, true},
    {"windows-1258", 1258, true},  {"cp1258", 1258, true},
    {"latin1", 28591, true},       {"iso-8859-1", 28591, true},
    {"latin2", 28592, true},       {"iso-8859-2", 28592, true},
    {"latin3", 28593, true},       {"iso-8859-3", 28593, true},
    {"latin4", 28594, true},       {"iso-8859-4", 28594, true},
    {"iso-8859-5", 28595, true},   {"iso-8859-6", 28596, true},
    {"iso-8859-7", 28597, true},   {"iso-8859-8", 28598, true},
    {"latin5", 28599, true},       {"iso-8859-9", 28599, true},
    {"iso-8859-13", 28603, true},
    {"latin-9", 28605, true},      {"iso-8859-15", 28605, true},
    {"koi8-r", 20866, true},       {"koi8-u", 21866, true},
    {"ibm437", 437, true},         {"cp437", 437, true},
    {"ibm850", 850, true},         {"cp850", 850, true},
    {"ibm866", 866, true},         {"cp866", 866, true},
    {"macintosh", 10000, true},
    {"shift_jis", 932, false},     {"windows-31j", 932, false},   {"cp932", 932, false},
    {"euc-jp", 20932, false},      {"iso-2022-jp", 50220, false},
    {"gbk", 936, false},           {"gb2312", 936, false},        {"gb18030", 54936, false},
    {"big5", 950, false},          {"euc-kr", 949, false},
    {"utf-7", 65000, false},       {"utf-32", 12000, false},
    {"utf-32le", 12000, false},    {"utf-32be", 12001, false},
};

std::string lower_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A byte the code page leaves undefined is refused, not replaced, thanks to
// MB_ERR_INVALID_CHARS; so is one that would give more than one character.
int code_point_of(int code_page, unsigned char byte)
{
    const char source = static_cast<char>(byte);
    wchar_t units[2];
    const int length = MultiByteToWideChar(static_cast<UINT>(code_page), MB_ERR_INVALID_CHARS, &source, 1, units, 2);
    return length == 1 ? units[0] : -1;
}

}  // namespace

CharacterSet platform_character_set(const std::string& name)
{
    CharacterSet set;
    const std::string key = lower_case(name);
    const auto found = std::find_if(std::begin(named_code_pages), std::end(named_code_pages),
                                    [&key](const NamedCodePage& row) { return row.name == key; });
    if (found == std::end(named_code_pages))
        return set;
    if (!found->single_byte) {
        set.kind = CharacterSetKind::multi_byte;
        return set;
    }
    // A code page this installation of Windows cannot convert is unknown here.
    if (!IsValidCodePage(static_cast<UINT>(found->code_page)))
        return set;
    set.kind = CharacterSetKind::single_byte;
    for (int byte = 0; byte < 256; ++byte)
        set.map[byte] = code_point_of(found->code_page, static_cast<unsigned char>(byte));
    set.code_page = found->code_page;
    return set;
}

}  // namespace quillmere

#else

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

#endif
