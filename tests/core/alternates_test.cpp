// The object folders a repository reads through its lists of alternates, as
// git 2.39 reads them: each layout below was also given to git, which read
// an object that only the folders listed here hold, and no other.
#include "fault_harness.h"
#include "history/storage/alternates.h"
#include "history/storage/alternates_list.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;
using namespace quillmere;
using namespace quillmere::testing;
namespace fs = std::filesystem;

namespace {

// Objects folders r0-r7 as bare repositories hold them, d/r8 one folder
// deeper, and a plain file f.
class Alternates : public ::testing::Test {
protected:
    Alternates()
    {
        for (int n = 0; n < 8; ++n)
            fs::create_directories(root_ / ("r" + std::to_string(n)) / "objects" / "info");
        fs::create_directories(root_ / "d" / "r8" / "objects" / "info");
        write_file(root_ / "f", "f");
    }

    // Writes folder's list, each "@" in it made the scratch folder's path,
    // with "/" between its parts as git writes it on every system: inside
    // quotes a "\" would begin an escape.
    void list(const std::string& folder, const std::string& bytes) const
    {
        std::string root = utf8_of(root_);
        std::replace(root.begin(), root.end(), '\\', '/');
        std::string written;
        for (const char c : bytes)
            written += c == '@' ? root : std::string(1, c);
        write_file(root_ / folder / "objects" / "info" / "alternates", written);
    }

    // The folders r0 reads besides its own, by name, in the order read.
    std::vector<std::string> reached() const
    {
        const std::vector<std::string> folders = object_folders(utf8_of(root_ / "r0" / "objects"));
        std::vector<std::string> names;
        for (size_t n = 1; n < folders.size(); ++n) {
            std::string name = utf8_of(path_of(folders[n]).lexically_relative(root_).parent_path());
            std::replace(name.begin(), name.end(), '\\', '/');
            names.push_back(std::move(name));
        }
        return names;
    }

    ScratchFolder scratch_;
    const fs::path root_ = fs::canonical(scratch_.path());
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Alternates, ReadsEachListAsGitDoes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> lists;  // folder, its list
        Names reached;
    };
    const std::string r1_to_r7[] = {"@/r2/objects", "@/r3/objects", "@/r4/objects", "@/r5/objects",
                                    "@/r6/objects", "@/r7/objects"};
    const auto chain = [&](std::string r0_list) {
        std::vector<std::pair<std::string, std::string>> lists{{"r0", std::move(r0_list)}};
        for (int n = 1; n <= 6; ++n)
            lists.emplace_back("r" + std::to_string(n), r1_to_r7[n - 1]);
        return lists;
    };
    // Longer than Linux takes in one call, but its real path is not.
    std::string the_long_way = "@";
    for (int n = 0; n < 2100; ++n)
        the_long_way += "/.";
    std::vector<Case> cases{
        {"an absolute path, as clone --shared writes it", {{"r0", "@/r1/objects\n"}}, {"r1"}},
        {"a path relative to the objects folder", {{"r0", "../../r1/objects\n"}}, {"r1"}},
        {"blank lines, and no line end at the end", {{"r0", "\n@/r1/objects\n\n@/r2/objects"}}, {"r1", "r2"}},
        {"one folder written three ways", {{"r0", "@/r1/objects/\n@/r1//objects\n@/./r1/objects\n"}}, {"r1"}},
        {"a comment, and a path that starts with a space", {{"r0", "# @/r1/objects\n # x\n@/r2/objects\n"}}, {"r2"}},
        {"CR LF: the CR belongs to the path", {{"r0", "@/r1/objects\r\n@/r2/objects\n"}}, {"r2"}},
        {"quoted", {{"r0", "\"@/r1/objects\"\n"}}, {"r1"}},
        {"quoted, with an octal escape", {{"r0", "\"@/r\\061/objects\"\n"}}, {"r1"}},
        {"the one byte after a closing quote passed over", {{"r0", "\"@/r1/objects\"x@/r2/objects\n"}}, {"r1", "r2"}},
        {"and only that byte", {{"r0", "\"@/r1/objects\"xx@/r2/objects\n"}}, {"r1"}},
        {"the empty quoted path", {{"r0", "\"\"\n@/r1/objects\n"}}, {"r1"}},
        {"no closing quote: the line as it stands", {{"r0", "\"@/r1/objects\n@/r2/objects\n"}}, {"r2"}},
        {"an escape C has not: the line as it stands", {{"r0", "\"@/r1/objects\\q\"\n@/r2/objects\n"}}, {"r2"}},
        {"an octal escape beyond a byte", {{"r0", "\"@/r1/objects\\400\"\n@/r3/objects\n"}}, {"r3"}},
        {"\\000 ends the path", {{"r0", "\"@/r1/objects\\000junk\"\n"}}, {"r1"}},
        {"a NUL ends the list", {{"r0", "@/r1/objects\n\0@/r2/objects\n"s}}, {"r1"}},
        {"a NUL ends the list, not just its line", {{"r0", "@/r1/objects\0\n@/r2/objects\n"s}}, {"r1"}},
        {"the repository's own folder, three ways", {{"r0", "@/r0/objects\n.\n../objects\n"}}, {}},
        {"a file and a missing folder", {{"r0", "@/f\n@/f/\n@/r9/objects\n"}}, {}},
        {"a path of 4 KiB whose real path is short", {{"r0", the_long_way + "/r1/objects\n"}}, {"r1"}},
        {"each list relative to its own folder", {{"r0", "../../r1/objects\n"}, {"r1", "../../r2/objects\n"}},
         {"r1", "r2"}},
        {"and not to the repository's", {{"r0", "@/d/r8/objects\n"}, {"d/r8", "../../../r1/objects\n"}},
         {"d/r8", "r1"}},
        {"a circle ends", {{"r0", "@/r1/objects\n"}, {"r1", "@/r2/objects\n"}, {"r2", "@/r1/objects\n@/r0/objects\n"}},
         {"r1", "r2"}},
        {"six lists deep and no deeper", chain("@/r1/objects\n"), {"r1", "r2", "r3", "r4", "r5", "r6"}},
        // Depth first: r6, reached at the end of r1's chain, is too deep for
        // its own list, and naming it again later does not make it shallower.
        {"a folder keeps the depth it was first reached at", chain("@/r1/objects\n@/r6/objects\n"),
         {"r1", "r2", "r3", "r4", "r5", "r6"}},
        {"which the other order makes shallow", chain("@/r6/objects\n@/r1/objects\n"),
         {"r6", "r7", "r1", "r2", "r3", "r4", "r5"}},
    };
    // Windows takes no tab in a name, and no path as long as the longest
    // entry read.
    if (!host_is_windows) {
        fs::create_directories(root_ / "st\tore" / "objects");
        cases.push_back({"quoted, with a tab escape", {{"r0", "\"@/st\\tore/objects\"\n"}}, {"st\tore"}});
        // r1's objects folder, named in as many bytes as asked.
        const auto entry_of = [&](size_t length) {
            const std::string folder = "/r1/objects";
            const size_t padding = length - utf8_of(root_).size() - folder.size();
            std::string entry = "@" + std::string(padding % 2, '/');
            for (size_t n = 0; n < padding / 2; ++n)
                entry += "/.";
            return entry + folder;
        };
        cases.push_back({"an entry as long as any read", {{"r0", entry_of(longest_alternate) + "\n"}}, {"r1"}});
        // The one row git answers otherwise: it reads an entry of any
        // length, and would reach r1 through this one too.
        cases.push_back(
            {"and one byte longer", {{"r0", entry_of(longest_alternate + 1) + "\n@/r2/objects\n"}}, {"r2"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [folder, bytes] : c.lists)
            list(folder, bytes);
        EXPECT_EQ(reached(), c.reached);
        for (const auto& [folder, bytes] : c.lists)
            fs::remove(root_ / folder / "objects" / "info" / "alternates");
    }
}

// Windows drops a name's trailing spaces, and git there reads such a path
// as Windows does.
TEST_F(Alternates, TrailingSpaceBelongsToThePath)
{
    if (host_is_windows)
        GTEST_SKIP() << "Windows drops the trailing spaces of a name";
    list("r0", "@/r1/objects \n@/r2/objects\t\n@/r3/objects\n");
    EXPECT_EQ(reached(), (Names{"r3"}));
}

TEST_F(Alternates, FolderReachedThroughALinkIsReadOnceByItsRealPath)
{
    if (!make_symlink(root_ / "r1", root_ / "l"))
        GTEST_SKIP() << no_symlinks;
    list("r0", "@/l/objects\n@/r1/objects\n");
    list("r1", "../../l/objects\n../../r2/objects\n");
    EXPECT_EQ(reached(), (Names{"r1", "r2"}));
}

// The lists are mapped, not read, and no entry is kept longer than any
// path a system opens: a long list, and lines of 64 MiB, quoted or not,
// take no memory beyond the mapping.
TEST_F(Alternates, LongListsAndLinesAreReadInBoundedMemory)
{
    std::string bytes;
    for (int n = 0; n < 50000; ++n)
        bytes += "../../r1/objects\n../../r9/objects\n";
    bytes += std::string(64 << 20, 'x') + "\n\"" + std::string(64 << 20, 'y') + "\"\n@/r2/objects\n";
    list("r0", bytes);
    bytes = {};
    const auto names = [&] {
        std::string joined;
        for (const std::string& name : reached())
            joined += name + " ";
        return joined;
    };
#ifdef _WIN32
    EXPECT_EQ(names(), "r1 r2 ");
#else
    const size_t mapped = fs::file_size(root_ / "r0" / "objects" / "info" / "alternates");
    const ChildResult child = run_in_child([&] { limit_address_space(mapped + (size_t{32} << 20)); }, names);
    ASSERT_TRUE(child.exited_normally) << child.output;
    EXPECT_EQ(child.output, "r1 r2 ");
#endif
}

#ifndef _WIN32
// The open of a FIFO would wait for a writer for ever.
TEST_F(Alternates, FifoInPlaceOfTheListListsNothing)
{
    ASSERT_EQ(::mkfifo(utf8_of(root_ / "r0" / "objects" / "info" / "alternates").c_str(), 0600), 0);
    EXPECT_EQ(reached(), Names{});
}
#endif
