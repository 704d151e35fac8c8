// Histories written to hurt, as anyone may publish them: ids that are not
// their contents' hashes let a commit be its own ancestor, a folder list one
// name hundreds of times, an entry claim far more than it holds. Each walk
// ends with git's answer or a clean refusal, at once. The repositories are
// written as the history fuzz target writes them.
#include "failure.h"
#include "history/git_handles.h"
#include "history/last_commits.h"
#include "support/scratch_folder.h"
#include "targets/history_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace quillmere;

namespace {

git_oid id(unsigned char first, unsigned char second = 0)
{
    git_oid oid{};
    oid.id[0] = first;
    oid.id[1] = second;
    return oid;
}

std::string raw(const git_oid& oid) { return std::string(reinterpret_cast<const char*>(oid.id), GIT_OID_RAWSZ); }

std::string hex(const git_oid& oid)
{
    char text[GIT_OID_HEXSZ + 1];
    return git_oid_tostr(text, sizeof text, &oid);
}

constexpr std::int64_t first_time = 1700000000;

fuzz::PlannedObject commit(const git_oid& self, const git_oid& tree, std::vector<git_oid> parents, int hour)
{
    std::string content = "tree " + hex(tree) + "\n";
    for (const git_oid& parent : parents)
        content += "parent " + hex(parent) + "\n";
    content += "committer C <c@example.com> " + std::to_string(first_time + 3600 * hour) + " +0000\n\nc\n";
    return {GIT_OBJECT_COMMIT, content, self};
}

fuzz::PlannedObject tree(const git_oid& self, const std::vector<std::pair<std::string, git_oid>>& entries)
{
    std::string content;
    for (const auto& [mode_and_name, entry] : entries)
        content += mode_and_name + '\0' + raw(entry);
    return {GIT_OBJECT_TREE, content, self};
}

fuzz::PlannedObject blob(const git_oid& self, std::string content) { return {GIT_OBJECT_BLOB, std::move(content), self}; }

// The answer for each path: the hour of its last commit, or none.
using Answers = std::vector<std::optional<int>>;

}  // namespace

TEST(HostileHistory, EndsWithGitsAnswerOrARefusal)
{
    const git_oid page = id(0xb0), page2 = id(0xb1);
    std::vector<std::pair<std::string, git_oid>> many_d;
    for (int i = 0; i < 400; ++i)
        many_d.emplace_back("40000 d", id(0x31));
    fuzz::PlannedObject lying = tree(id(0x20), {{"100644 a.html", page}});
    lying.size_lie = std::int64_t{1} << 40;
    struct Case {
        const char* name;
        std::vector<fuzz::PlannedObject> objects;  // HEAD's commit first
        std::vector<std::string> paths;             // in the order PathTree numbers them
        Answers answers;                            // where not refused
        const char* reason;                         // the refusal's end, where refused
    };
    const Case cases[] = {
        // git log ends a line where it comes round to a commit again, and
        // names no commit for a file the circle leaves alike.
        {"a commit its own parent",
         {commit(id(0x10), id(0x20), {id(0x10)}, 0), tree(id(0x20), {{"100644 a.html", page}}), blob(page, "a")},
         {"a.html"}, {std::nullopt}, ""},
        {"two commits each other's parent, the file alike",
         {commit(id(0x10), id(0x20), {id(0x11)}, 1), commit(id(0x11), id(0x20), {id(0x10)}, 0),
          tree(id(0x20), {{"100644 a.html", page}}), blob(page, "a")},
         {"a.html"}, {std::nullopt}, ""},
        {"two commits each other's parent, the file changed",
         {commit(id(0x10), id(0x20), {id(0x11)}, 1), commit(id(0x11), id(0x21), {id(0x10)}, 0),
          tree(id(0x20), {{"100644 a.html", page2}}), tree(id(0x21), {{"100644 a.html", page}}), blob(page, "a"),
          blob(page2, "b")},
         {"a.html"}, {1}, ""},
        {"a circle below a change",
         {commit(id(0x10), id(0x20), {id(0x11)}, 2), commit(id(0x11), id(0x21), {id(0x12)}, 1),
          commit(id(0x12), id(0x21), {id(0x11)}, 0),
          tree(id(0x20), {{"100644 a.html", page2}, {"100644 b.html", page}}),
          tree(id(0x21), {{"100644 a.html", page}, {"100644 b.html", page}}), blob(page, "a"), blob(page2, "b")},
         {"a.html", "b.html"}, {2, std::nullopt}, ""},
        // Taken as it stands, each copy of d would be entered, and each of
        // its own copies in turn: 400^3 folders.
        {"a folder naming one entry 400 times in an older commit",
         {commit(id(0x10), id(0x20), {id(0x11)}, 1), commit(id(0x11), id(0x21), {}, 0),
          tree(id(0x20), {{"100644 a.html", page}}), tree(id(0x21), many_d), tree(id(0x31), many_d)},
         {"d/d/d/a.html", "a.html"}, {}, "it names an entry twice; git fsck names the damage"},
        {"an entry that claims a terabyte",
         {commit(id(0x10), id(0x20), {}, 0), lying, blob(page, "a")},
         {"a.html"}, {}, "an object is larger than any this pack can hold; git fsck names the damage, and a fresh "
                         "clone mends it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quillmere::testing::ScratchFolder folder;
        fuzz::PlannedRepository plan;
        plan.objects = c.objects;
        fuzz::write_repository(plan, folder.path() / ".git", "pack-hostile");
        const git::Repository repository = fuzz::open_repository(folder.path() / ".git");
        try {
            const std::vector<std::optional<LastCommit>> commits = last_commits(repository.get(), PathTree(c.paths));
            Answers answers;
            for (const std::optional<LastCommit>& last : commits)
                answers.push_back(last ? std::optional<int>((last->time - first_time) / 3600) : std::nullopt);
            EXPECT_EQ(answers, c.answers);
            EXPECT_STREQ(c.reason, "");
        } catch (const HistoryFailure& failure) {
            EXPECT_TRUE(failure.reason().ends_with(c.reason)) << failure.reason();
            EXPECT_STRNE(c.reason, "");
        }
    }
}
