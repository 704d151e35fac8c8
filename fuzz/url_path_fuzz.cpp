// Any text as a URL: url_to_path gives a relative path that is never empty,
// never ends in "/" and is well-formed UTF-8; joined onto a folder under
// either set of path rules it either leads outside or gives the folder
// followed by plain names, so it never names anything outside by its text.
// The text is also joined as it is, as a path that no decoding produced.
#include "fuzz_checks.h"
#include "text/code_point.h"
#include "url/full_path.h"
#include "url/url_path.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillmere;
using quillmere::fuzz::require;

namespace {

struct Folder {
    PathRules rules;
    std::string_view path;
    std::string_view separators;
};

constexpr Folder folders[] = {
    {PathRules::posix, "/site", "/"},
    {PathRules::posix, "/", "/"},
    {PathRules::windows, "C:\\site", "/\\"},
    {PathRules::windows, "C:/site/", "/\\"},
    {PathRules::windows, "C:\\", "/\\"},
};

bool is_separator(char c, const Folder& folder)
{
    return folder.separators.find(c) != std::string_view::npos;
}

bool names_drive(std::string_view part)
{
    if (part.empty())
        return false;
    const std::size_t second = code_point_at(part, 0).length;
    return second < part.size() && part[second] == ':';
}

void check_part(std::string_view part, const Folder& folder)
{
    require(!part.empty() && part != "." && part != "..", "a full path with an empty, . or .. part");
    if (folder.rules == PathRules::windows)
        require(!names_drive(part), "a full path with a drive part");
}

void check_joined(std::string_view url_path, const Folder& folder)
{
    const auto full = full_path(folder.path, url_path, folder.rules);
    if (!full)
        return;
    require(full->starts_with(folder.path), "a full path that does not begin with the folder");
    std::string_view rest = std::string_view(*full).substr(folder.path.size());
    if (rest.empty())
        return;
    if (!is_separator(folder.path.back(), folder)) {
        require(is_separator(rest.front(), folder), "a part glued onto the folder");
        rest.remove_prefix(1);
    }
    for (;;) {
        const std::size_t end = rest.find_first_of(folder.separators);
        check_part(rest.substr(0, end), folder);
        if (end == std::string_view::npos)
            return;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const std::string url_path = url_to_path(url);
    require(!url_path.empty(), "an empty url_path");
    require(!url_path.ends_with('/'), "a url_path ending in /");
    require(is_well_formed_utf8(url_path), "a url_path that is not UTF-8");
    for (const Folder& folder : folders) {
        check_joined(url_path, folder);
        check_joined(url, folder);
    }
    return 0;
}
