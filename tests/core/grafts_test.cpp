// The grafts file's lines as git 2.39 reads them. The git-oracle tests read
// a real file with a few of these forms; here is each of them.
#include "history/git_handles.h"
#include "history/storage/grafts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace quillmere;

namespace {

const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');

// Expects 40 hex digits, as a, b and c are.
git_oid oid_of(const std::string& hex)
{
    git_oid id;
    git_oid_fromstr(&id, hex.c_str());
    return id;
}

// Keeps two answers apart: nullopt where the file has no graft for the commit, and an empty list
// where it grafts the commit to have no parents.
std::optional<std::vector<std::string>> parents_in(const Grafts& grafts, const std::string& commit)
{
    const std::vector<git_oid>* parents = grafts.parents_of(oid_of(commit));
    if (parents == nullptr)
        return std::nullopt;
    std::vector<std::string> hex;
    for (const git_oid& parent : *parents) {
        char text[GIT_OID_HEXSZ + 1];
        // The ids come back in lower case, so they compare equal to b and c however the file
        // spelled them.
        hex.push_back(git_oid_tostr(text, sizeof text, &parent));
    }
    return hex;
}

}  // namespace

TEST(Grafts, ReadsEachLineAsGitDoes)
{
    git::start_library();
    using Parents = std::optional<std::vector<std::string>>;
    // One capital among lower-case digits; the lookup still uses a, so both spellings must give
    // the same id.
    std::string upper_a = a;
    upper_a[0] = 'A';
    struct Case {
        const char* name;
        std::string file;
        Parents parents_of_a;  // none where the file grafts nothing onto a
    };
    // The root case spells out an empty vector, because plain {} would make an empty optional,
    // which means no graft. The NUL case needs the s suffix: without it the string would stop at
    // the NUL and the junk after it would never reach the parser.
    const Case cases[] = {
        {"one parent", a + " " + b + "\n", {{b}}},
        {"a root", a + "\n", std::vector<std::string>{}},
        {"two parents, after a tab and a space", a + "\t" + b + " " + c + "\n", {{b, c}}},
        {"CR LF and white space at the end", a + " " + b + " \t\r\n", {{b}}},
        {"upper-case hex", upper_a + " " + b, {{b}}},
        {"no line end at the end", a + " " + b, {{b}}},
        {"a NUL ends the line", a + " " + b + "\0 junk\n"s, {{b}}},
        {"blank lines first", "\n \t\n" + a + " " + b + "\n", {{b}}},
        {"grafted twice: the first counts", a + " " + b + "\n" + a + " " + c + "\n", {{b}}},
        {"a malformed line passed over", "graft\n" + a + " " + c + "\n", {{c}}},
        {"a comment", "# " + a + " " + b + "\n", std::nullopt},
        {"white space first", " " + a + " " + b + "\n", std::nullopt},
        {"two spaces between", a + "  " + b + "\n", std::nullopt},
        {"a vertical tab between, not white space to git", a + "\v" + b + "\n", std::nullopt},
        {"a form feed at the end, not white space to git", a + " " + b + "\f\n", std::nullopt},
        {"41 digits", a + "a " + b + "\n", std::nullopt},
        {"39 digits", a.substr(1) + " " + b + "\n", std::nullopt},
        {"a parent of 41 digits", a + " " + b + "b\n", std::nullopt},
        {"a parent not hex", a + " " + std::string(40, 'g') + "\n", std::nullopt},
        {"something after the parents", a + " " + b + " x\n", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Grafts takes the file's contents, not its path, so no case needs a file on disk.
        const Grafts grafts(test.file);
        EXPECT_EQ(parents_in(grafts, a), test.parents_of_a);
        // No line starts with b, so b must never have a graft of its own, even where it follows a
        // as a parent or stands in a line that is passed over.
        EXPECT_EQ(parents_in(grafts, b), std::nullopt);
    }
}
