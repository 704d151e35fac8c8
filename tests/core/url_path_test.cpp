/*
 * Checks the two steps from a URL to a file path: url_path_of cuts out the path and leaves it
 * encoded, and url_to_path makes it relative, decodes it and adds index.html to a folder. One
 * broad table runs every URL through both functions. Two smaller tests go deeper into which
 * schemes lose the parameters of the last segment and into authorities that are not well formed.
 */
#include "url/url_path.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using quillmere::url_path_of;
using quillmere::url_to_path;

TEST(UrlPath, PathOfUrlAndItsRelativeForm)
{
    // The texts are std::string because some contain a NUL. With the s suffix "a\0b.html" keeps
    // all 8 characters, whereas a plain character pointer would end after the "a".
    struct Case {
        const char* name;
        std::string url;
        std::string path;      // still encoded
        std::string url_path;  // relative, decoded
    };
    // The results depend on the order of steps. Splitting comes before decoding, so %3F, %23 and
    // %3B end up as ordinary characters of a name. Leading slashes go before decoding too: "///"
    // becomes empty, but "/%2Fa.html" keeps its decoded slash and gives "/a.html". index.html is
    // added last, to an empty result or one ending in a slash, so "/%2F" becomes "/" and then
    // "/index.html". Dot segments are never resolved, even when they were encoded.
    const Case cases[] = {
        {"host only", "https://example.com", "", "index.html"},
        {"root", "https://example.com/", "/", "index.html"},
        {"slashes only", "https://example.com///", "///", "index.html"},
        {"query only", "https://example.com?x=1", "", "index.html"},
        {"fragment only", "https://example.com#top", "", "index.html"},
        {"folder", "https://example.com/a/", "/a/", "a/index.html"},
        {"no index.html without a final slash", "https://example.com/a", "/a", "a"},
        {"query then fragment", "http://h/a/b.html?x=1#top", "/a/b.html", "a/b.html"},
        {"fragment then query", "http://h/a/b.html#top?x=1", "/a/b.html", "a/b.html"},

        {"parameters under http", "http://h/a/b.html;p=1", "/a/b.html", "a/b.html"},
        {"parameters after a folder", "HTTPS://h/a/;p=1", "/a/", "a/index.html"},
        {"parameters of an earlier segment stay", "/a;p=1/b.html", "/a;p=1/b.html", "a;p=1/b.html"},
        {"no parameters after the last slash", "Http://h/a/b;p=1/", "/a/b;p=1/", "a/b;p=1/index.html"},
        {"parameters without any slash", "a.html;p=1", "a.html", "a.html"},
        {"only the first semicolon counts", "tel:/a;b;c", "/a", "a"},
        {"file keeps its parameters", "file:///a/b.html;p=1", "/a/b.html;p=1", "a/b.html;p=1"},
        {"ws keeps its parameters", "ws://h/a;p", "/a;p", "a;p"},
        {"an unknown scheme keeps its parameters", "ab:c;d", "c;d", "c;d"},

        {"user information and port", "https://user:pw@example.com:8080/a.html", "/a.html", "a.html"},
        {"relative without slash", "a/b.html", "a/b.html", "a/b.html"},
        {"relative with slash", "/a/b.html", "/a/b.html", "a/b.html"},
        {"network-path reference", "//example.com/a.html", "/a.html", "a.html"},
        {"network-path reference ended by a query", "//example.com?x/a.html", "", "index.html"},
        {"site name without scheme is a folder", "example.com/a.html", "example.com/a.html", "example.com/a.html"},
        {"backslash does not end the authority", "http://h\\x/a.html", "/a.html", "a.html"},
        {"backslashes are no authority", "http:\\\\h\\a.html", "\\\\h\\a.html", "\\\\h\\a.html"},

        {"any word is a scheme", "ab:c/d.html", "c/d.html", "c/d.html"},
        {"a drive reads as a scheme", "C:/site/a.html", "/site/a.html", "site/a.html"},
        {"file URL with a drive", "file:///C:/site/a.html", "/C:/site/a.html", "C:/site/a.html"},
        {"scheme must start with a letter", "1a:b/c.html", "1a:b/c.html", "1a:b/c.html"},
        {"scheme must not be empty", ":a/b.html", ":a/b.html", ":a/b.html"},
        {"scheme allows only some characters", "a_b:c/d.html;p", "a_b:c/d.html", "a_b:c/d.html"},
        {"first colon after a slash", "a/b:c.html", "a/b:c.html", "a/b:c.html"},

        {"plus stays", "/a+b.html", "/a+b.html", "a+b.html"},
        {"encoded space", "/a%20b.html", "/a%20b.html", "a b.html"},
        {"unencoded space and letters stay", "/a b/\u00E4.html", "/a b/\u00E4.html", "a b/\u00E4.html"},
        {"encoded slash inside", "/a%2Fb.html", "/a%2Fb.html", "a/b.html"},
        {"encoded slash at the start", "/%2Fa.html", "/%2Fa.html", "/a.html"},
        {"encoded slash alone", "/%2F", "/%2F", "/index.html"},
        {"encoded question mark", "/a%3Fb.html", "/a%3Fb.html", "a?b.html"},
        {"encoded number sign and semicolon", "http://h/a%23b%3Bp", "/a%23b%3Bp", "a#b;p"},
        {"encoded NUL", "/a%00b.html", "/a%00b.html", "a\0b.html"s},
        {"dot segments stay", "http://h/a/./../b.html", "/a/./../b.html", "a/./../b.html"},
        {"encoded dots", "/%2E%2E/x.html", "/%2E%2E/x.html", "../x.html"},
        {"invalid UTF-8", "http://h/\xFF%FF.html", "/\xFF%FF.html", "\uFFFD\uFFFD.html"},

        {"leading controls and spaces", "\0\x01 \x1F https://h/a.html"s, "/a.html", "a.html"},
        {"line break in the host", "https://exa\r\nmple.com/a.html", "/a.html", "a.html"},
        {"line break in the path keeps the spaces after it", "https://h/a\n    /b\t.html", "/a    /b.html",
         "a    /b.html"},
        {"trailing space stays", "/a.html ", "/a.html ", "a.html "},
        {"inner NUL stays", "/a\0b"s, "/a\0b"s, "a\0b"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT goes on after a failure, so a wrong path and a wrong relative form are both
        // reported for the same URL.
        EXPECT_EQ(url_path_of(c.url), c.path);
        EXPECT_EQ(url_to_path(c.url), c.url_path);
    }
}

// Only the listed schemes drop the last segment's parameters; every other
// scheme, known or not, keeps them as part of the name.
TEST(UrlPath, LastSegmentLosesItsParametersOnlyUnderTheListedSchemes)
{
    struct Case {
        const char* scheme;  // empty: a URL with no scheme
        const char* url_path;
    };
    // "SFTP" shows that the case of the scheme does not matter, and "httpx" that the whole name
    // has to match and not just its beginning. A URL with no scheme is treated like the listed
    // ones.
    const Case cases[] = {
        {"", "a.html"},       {"ftp", "a.html"},   {"hdl", "a.html"},   {"http", "a.html"},
        {"https", "a.html"},  {"imap", "a.html"},  {"mms", "a.html"},   {"prospero", "a.html"},
        {"rtsp", "a.html"},   {"rtsps", "a.html"}, {"rtspu", "a.html"}, {"sftp", "a.html"},
        {"shttp", "a.html"},  {"sip", "a.html"},   {"sips", "a.html"},  {"tel", "a.html"},
        {"SFTP", "a.html"},

        {"file", "a.html;p"}, {"ws", "a.html;p"},  {"wss", "a.html;p"}, {"mailto", "a.html;p"},
        {"gopher", "a.html;p"}, {"httpx", "a.html;p"}, {"x", "a.html;p"},
    };
    for (const Case& c : cases) {
        const std::string url =
            (*c.scheme ? std::string(c.scheme) + ":" : std::string()) + "//h/a.html;p";
        SCOPED_TRACE(url);
        EXPECT_EQ(url_to_path(url), c.url_path);
    }
}

// The authority is skipped without being looked at, so hosts that a strict
// URL parser would refuse still give their path.
TEST(UrlPath, MalformedAuthorityStillYieldsThePath)
{
    // Unbalanced or wrongly filled brackets must not cause a failure. The full-width signs must
    // stay part of the host: if they were taken for their ASCII forms, the authority would end at
    // the first one and the path would begin too early.
    const char* urls[] = {
        "http://[::1/a.html",
        "http://]::1[/a.html",
        "http://[zz]/a.html",
        "http://[192.0.2.1]/a.html",
        "http://a\uFF0Fb\uFF1Fc\uFF03d\uFF20e\uFF1Af/a.html",  // full-width / ? # @ :
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // The path begins at the first plain slash after the authority, so every URL here gives
        // the same name.
        EXPECT_EQ(url_to_path(url), "a.html");
    }
}
