// Splits a URL just far enough to find its path. The authority is skipped
// unexamined, so a malformed host (unpaired brackets, a bracketed IPv4
// address, characters that normalise to delimiters) never stops the path
// from being found. Written by hand because no library splits exactly so.
//
//   url        = [scheme ":"] rest            (after leading C0/space, tab, LF, CR go)
//   scheme     = ALPHA *(ALPHA / DIGIT / "+" / "-" / ".")
//   rest       = ["//" authority] path ["?" query] ["#" fragment]
//   authority  = anything up to "/", "?" or "#"
//   path       = segments; the last one loses ";params" under a parameter scheme
#include "url/url_path.h"

#include <algorithm>
#include <array>

namespace quillmere {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_scheme_char(char c)
{
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool is_ignored(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// A view of the URL itself when nothing inside it is dropped, as is usual;
// otherwise of `kept`, which holds the rest.
std::string_view without_ignored_characters(std::string_view url, std::string& kept)
{
    size_t start = 0;
    while (start < url.size() && static_cast<unsigned char>(url[start]) <= 0x20)
        ++start;
    url.remove_prefix(start);
    if (url.find('\t') == std::string_view::npos && url.find('\n') == std::string_view::npos
        && url.find('\r') == std::string_view::npos)
        return url;
    kept.reserve(url.size());
    for (char c : url)
        if (!is_ignored(c))
            kept += c;
    return kept;
}

struct SchemeSplit {
    std::string scheme;  // lower case; empty when the URL has none
    std::string_view rest;
};

SchemeSplit split_scheme(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_ascii_letter(text[0]))
        return {"", text};
    const std::string_view scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), is_scheme_char))
        return {"", text};
    std::string lower(scheme);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return {lower, text.substr(colon + 1)};
}

std::string_view without_authority(std::string_view rest)
{
    if (!rest.starts_with("//"))
        return rest;
    const auto end = std::find_if(rest.begin() + 2, rest.end(), [](char c) { return c == '/' || c == '?' || c == '#'; });
    return rest.substr(static_cast<size_t>(end - rest.begin()));
}

std::string_view before_first(std::string_view rest, char c)
{
    return rest.substr(0, rest.find(c));
}

bool takes_parameters(std::string_view scheme)
{
    static constexpr std::array<std::string_view, 16> schemes = {
        "", "ftp", "hdl", "http", "https", "imap", "mms", "prospero",
        "rtsp", "rtsps", "rtspu", "sftp", "shttp", "sip", "sips", "tel",
    };
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

// Parameters of earlier segments are part of their names and stay.
std::string_view without_last_parameters(std::string_view path)
{
    const size_t last_slash = path.rfind('/');
    const size_t from = last_slash == std::string_view::npos ? 0 : last_slash;
    return path.substr(0, path.find(';', from));
}


// The path as a view of the URL, or of `kept` where characters were dropped.
std::string_view encoded_path(std::string_view url, std::string& kept)
{
    const std::string_view text = without_ignored_characters(url, kept);
    const auto [scheme, rest] = split_scheme(text);
    std::string_view path = without_authority(rest);
    path = before_first(path, '#');
    path = before_first(path, '?');
    if (takes_parameters(scheme))
        path = without_last_parameters(path);
    return path;
}

}  // namespace

std::string url_path_of(std::string_view url)
{
    std::string kept;
    return std::string(encoded_path(url, kept));
}

std::string url_to_path(std::string_view url)
{
    std::string kept;
    const std::string_view path = encoded_path(url, kept);
    // Only literal slashes go: an encoded one at the start survives decoding.
    const size_t first_kept = std::min(path.find_first_not_of('/'), path.size());
    std::string decoded = percent_decode(path.substr(first_kept));
    if (decoded.empty() || decoded.ends_with('/'))
        decoded += "index.html";
    return decoded;
}

}  // namespace quillmere
