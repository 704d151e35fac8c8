// quillmere-cli --times git on repositories that the git command line made
// (git_histories.sh, run by CTest first), with git's own answers as the
// expected times; the refusals; and the warning of --times files when the
// file times look reset.
#include "cli_run.h"
#include "lastmod/instant.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

// Absolute in this process's own form, so the program finds the histories
// from any folder (under Wine, with the drive the build folder lies on).
std::string history(const std::string& name)
{
    return utf8_of(fs::absolute(path_of(QUILLMERE_GIT_HISTORIES) / path_of(name)).make_preferred());
}

struct ExpectedTime {
    std::string path;                 // below the site folder, "/"-separated
    std::optional<std::string> time;  // as the run writes it; none where the path is a folder
};

std::vector<ExpectedTime> expected_times(const std::string& name)
{
    std::vector<ExpectedTime> times;
    for (const std::string& line : lines_of(read_file(path_of(history(name + ".expected"))))) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            times.push_back({line, std::nullopt});
            continue;
        }
        const std::chrono::seconds seconds{std::stoll(line.substr(tab + 1))};
        times.push_back({line.substr(0, tab), quillmere::format_utc_z(quillmere::Instant{seconds})});
    }
    return times;
}

// Every byte but letters, digits and "/-._~" percent-encoded.
std::string encoded(const std::string& path)
{
    std::string url;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
            url += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            url += escape;
        }
    }
    return url;
}

std::vector<std::string> paths_of(const std::vector<ExpectedTime>& times)
{
    std::vector<std::string> paths;
    for (const ExpectedTime& time : times)
        paths.push_back(time.path);
    return paths;
}

// The log of a --check run over a sitemap with an empty lastmod for each path.
std::vector<std::string> check_log(const std::vector<ExpectedTime>& times)
{
    std::vector<std::string> log{"XMLファイルを読み込み中..."};
    size_t found = 0;
    for (const ExpectedTime& time : times) {
        if (time.time) {
            log.push_back("✅ 更新: " + time.path + "  [(空) -> " + *time.time + "]");
            ++found;
        } else {
            log.push_back("⚠ ファイルが見つかりません: " + time.path);
        }
    }
    log.push_back("🔎 確認のみ（書き込みなし）: 更新が必要: " + std::to_string(found) + " 件 / チェック: " +
                  std::to_string(times.size()) + " 件 / 未検出: " + std::to_string(times.size() - found) +
                  " 件 / 日付不正: 0 件");
    return log;
}

const std::string sitemap_head =
    "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";

class GitTimesTest : public ::testing::Test {
protected:
    // A sitemap with an empty lastmod for each path, so the run logs the
    // time it found for every one of them.
    std::string sitemap_of(const std::vector<std::string>& paths)
    {
        std::string sitemap = sitemap_head;
        for (const std::string& path : paths)
            sitemap += "<url><loc>https://example.com/" + encoded(path) + "</loc><lastmod></lastmod></url>\n";
        write_file(root_ / "sitemap.xml", sitemap + "</urlset>\n");
        return "sitemap.xml";
    }

    Result run(std::vector<std::string> args) { return run_cli(std::move(args), root_); }

    // A --check run over every path of NAME.expected, in the site folder,
    // with the variables added to the program's environment and the time
    // source given.
    void expect_times_of(const std::string& expected, const std::string& site, const Environment& environment = {},
                         const std::string& source = "git")
    {
        const std::vector<ExpectedTime> times = expected_times(expected);
        ASSERT_FALSE(times.empty());

        const Result result = run_cli({"--check", "--times", source, sitemap_of(paths_of(times)), history(site)}, root_,
                                      User::as_is, environment);

        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(messages(result.out), check_log(times));
        EXPECT_EQ(result.err, "");
    }

    ScratchFolder scratch_;
    const fs::path root_ = scratch_.path();
};

// For every file, the time git log -1 --format=%ct -- FILE gives, or for a
// file not tracked or not clean, the file's own time; a folder named as a
// page is not found.
TEST_F(GitTimesTest, EachFileGetsTheTimeGitGivesIt)
{
    struct Case {
        const char* history;
        const char* site;
    };
    const Case cases[] = {
        {"linear", "linear"},
        {"merges", "merges"},                   // changed on the first parent, the second, both, alike,
                                                // neither; taken back in the merge
        {"ours", "ours"},                       // a side branch's change dropped by -s ours
        {"rename", "rename"},
        {"readded", "readded"},                 // deleted and added again
        {"skewed", "skewed"},                   // committer times older than author times and parents
        {"mode", "mode"},                       // a commit that only changes a file's mode
        {"names", "names"},                     // spaces, Japanese, a percent sign
        {"below-root", "below-root/public"},    // the site folder below the repository's root
        {"worktree", "worktree"},               // dirty, staged, a mode staged, untracked, ignored, linked out
                                                // to a file newer than the link
        {"conflict", "conflict"},               // left in conflict, the file as HEAD holds it
        {"kinds", "kinds"},                     // a change of mode alone; a folder beside a file named alike,
                                                // named as a page too; a submodule
        {"packed", "packed"},                   // read from a pack: deltas by offset, a loose commit on top
        {"packed-by-id", "packed-by-id"},       // deltas whose bases are named by id
        {"shrinking", "shrinking"},             // a folder's versions read against their chain's direction
        {"shrinking-aggressive", "shrinking-aggressive"},  // the same two deep, a stretch copied twice
        {"merges-packed", "merges-packed"},
        {"skewed-packed", "skewed-packed"},
        {"alternates", "alternates"},           // the objects of another repository, packed and loose
        {"alternates-relative", "alternates-relative"},  // named relative to the objects folder
        {"alternates-quoted", "alternates-quoted"},  // named by a quoted path in the list
        {"alternates-6-deep", "alternates-6-deep"},  // lists five below the repository's own
        {"packed-index-v1", "packed-index-v1"}, // a pack index of version 1
        {"packed-large-offsets", "packed-large-offsets"},  // offsets in the index's 64-bit table
        {"large", "large"},                     // a tree over 64 KiB, a date after 2038, 64-bit pack offsets
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The links there are the build machine's: Windows checks links out as
    // plain files, and Wine shows a Linux link as what it leads to.
    if (!quillmere::host_is_windows)
        all.push_back({"links", "links/site"});  // links to files, to folders, chained, out of the work tree
    for (const Case& c : all) {
        SCOPED_TRACE(c.history);
        expect_times_of(c.history, c.site);
    }
}

// A site folder whose name holds the characters of git's pathspec patterns
// is that folder alone, its files' names holding them too: with --times git
// a file edited but not committed keeps its own time and a committed one
// gets its commit's; --times files gives every file its own.
TEST_F(GitTimesTest, FolderNamesWithPatternCharactersAreTakenAsTheyStand)
{
    struct Case {
        const char* name;
        const char* folder;
    };
    std::vector<Case> cases{{"brackets", "patterns/site[1]"}};
    // Windows allows neither "?" nor "*" in a name.
    if (!quillmere::host_is_windows) {
        cases.push_back({"question", "patterns/a?b"});
        cases.push_back({"star", "patterns/a*b"});
    }
    for (const Case& c : cases) {
        for (const char* source : {"files", "git"}) {
            SCOPED_TRACE(std::string(c.folder) + " with --times " + source);
            expect_times_of("patterns-" + std::string(c.name) + "." + source, c.folder, {}, source);
        }
    }
}

// Replace objects and grafts count as git log counts them, and so do the
// settings that turn replacement off: each history's times are git's own
// answers under the same environment.
TEST_F(GitTimesTest, ReplaceObjectsAndGraftsCountAsGitLogCountsThem)
{
    struct Case {
        const char* expected;  // the name of the .expected file
        const char* history;
        Environment environment;
    };
    const Case cases[] = {
        // a commit replaced through a chain of two refs, one of them packed
        {"replaced-commit", "replaced-commit", {}},
        {"replaced-commit.no-replace", "replaced-commit", {"GIT_NO_REPLACE_OBJECTS=1"}},
        {"replaced-commit.no-replace-empty", "replaced-commit", {"GIT_NO_REPLACE_OBJECTS="}},
        {"replaced-commit-off", "replaced-commit-off", {}},  // core.useReplaceRefs false
        {"replaced-commit-packed", "replaced-commit-packed", {}},  // the commit and its replacement in one pack
        // core.useReplaceRefs true, which outweighs the variable
        {"replaced-commit-on.no-replace", "replaced-commit-on", {"GIT_NO_REPLACE_OBJECTS=1"}},
        // the refs below refs/other/, which count only where named the base
        {"replaced-other-base", "replaced-other-base", {}},
        {"replaced-other-base.other-base", "replaced-other-base", {"GIT_REPLACE_REF_BASE=refs/other/"}},
        {"replaced-4-deep", "replaced-4-deep", {}},      // as many replacements over as git follows
        {"replace-graft", "replace-graft", {}},          // a parent dropped from a merge, one added to a commit
        {"grafts", "grafts", {}},                        // with a comment, malformed lines and a graft twice
        {"grafts.no-replace", "grafts", {"GIT_NO_REPLACE_OBJECTS=1"}},  // which leaves grafts on
        {"grafts-linked", "grafts-linked", {}},          // a linked work tree, the grafts in the main one's .git
        // GIT_GRAFT_FILE relative, read from the work tree's root, not from
        // the working folder or the site folder
        {"grafts-named", "grafts-named/public", {"GIT_GRAFT_FILE=grafts"}},
        {"graft-and-replace", "graft-and-replace", {}},  // a graft found by the commit's id, not its replacement's
        {"replaced-tree", "replaced-tree", {}},
        {"graft-circle", "graft-circle", {}},            // a file the circle leaves unchanged keeps its own time
        {"replace-circle", "replace-circle", {}},
    };
    for (const Case& c : cases) {
        // git links a linked work tree and its folder in .git/worktrees by
        // this machine's absolute paths, which the programs under Wine
        // cannot follow back to the work tree.
        if (quillmere::host_is_windows && std::string_view(c.history) == "grafts-linked")
            continue;
        SCOPED_TRACE(c.expected);
        expect_times_of(c.expected, c.history, c.environment);
    }
}

// Replacements that git refuses to follow, and a setting of them that it
// cannot read, end the run with the reason, as git log ends.
TEST_F(GitTimesTest, ReplacementsGitRefusesEndTheRun)
{
    const auto too_deep = [](const std::string& history_name) {
        const std::string object = read_file(path_of(history(history_name + ".object")));
        return "the replace refs replace the object " + object + " more than 4 times over, or in a circle, which "
               "git refuses too; point refs/replace/" + object + " straight at the object meant, with git replace -f";
    };
    struct Case {
        const char* history;
        std::string reason;
    };
    const Case cases[] = {
        {"replaced-5-deep", too_deep("replaced-5-deep")},
        {"replaced-circle", too_deep("replaced-circle")},
        {"replaced-unreadable-setting", "the git configuration sets core.useReplaceRefs to \"maybe\", which is no "
                                        "boolean and which git refuses too; set it to true or false"},
    };
    const std::string sitemap = sitemap_of({"a.html"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.history);
        const Result result = run({"--check", "--times", "git", sitemap, history(c.history)});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quillmere-cli: " + c.reason + "\n");
        EXPECT_EQ(messages(result.out), std::vector<std::string>{"XMLファイルを読み込み中..."});
        EXPECT_EQ(names_in(root_), std::vector<std::string>{"sitemap.xml"});
    }
}

// A site folder as people write it, with either time source, gives exactly
// the times that its plain absolute path gives.
TEST_F(GitTimesTest, FolderWrittenAnyWayGivesTheTimesOfItsPlainPath)
{
    const std::string histories = history("");
    const std::string plain = history("below-root/public");
    const std::string separator = quillmere::host_is_windows ? "\\" : "/";
    fs::create_directories(root_ / "work");
    struct Case {
        const char* name;
        std::string folder;
        fs::path working_folder;
    };
    std::vector<Case> cases{
        {"trailing separator, as shell completion writes it", plain + separator, root_},
        {"x/../x", plain + separator + ".." + separator + "public", root_},
        {"relative to the working folder", "below-root" + separator + "public", path_of(histories)},
        {"relative, with ./ and a trailing separator", "." + separator + "below-root" + separator + "public" + separator,
         path_of(histories)},
    };
    if (quillmere::host_is_windows)
        cases.push_back({"trailing \"/\", which Windows takes too", plain + "/", root_});
    // Wine cannot make links, having no privilege to give for it.
    if (make_symlink(path_of(plain), root_ / "linked"))
        cases.push_back({"through a symbolic link", utf8_of(root_ / "linked"), root_});
    else
        EXPECT_TRUE(quillmere::host_is_windows) << no_symlinks;
    const std::string sitemap = utf8_of(root_ / sitemap_of({"index.html", "docs/a.html"}));
    const std::vector<ExpectedTime> times = expected_times("below-root");

    for (const char* source : {"files", "git"}) {
        SCOPED_TRACE(source);
        const Result from_plain = run({"--check", "--times", source, sitemap, plain});
        EXPECT_EQ(from_plain.status, 3);
        if (source == std::string("git")) {
            EXPECT_EQ(messages(from_plain.out), check_log(times));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Result result = run_cli({"--check", "--times", source, sitemap, c.folder}, c.working_folder);
            EXPECT_EQ(result.status, from_plain.status);
            EXPECT_EQ(messages(result.out), messages(from_plain.out));
            EXPECT_EQ(result.err, from_plain.err);
        }
    }
}

// A loc that a pretty-printer wrapped in line breaks and indentation is
// mapped without them, and its history is asked for that path too.
TEST_F(GitTimesTest, LocWithLineBreaksAndIndentationGetsItsCommitTime)
{
    const std::vector<ExpectedTime> times = expected_times("below-root");
    ASSERT_EQ(times[1].path, "docs/a.html");
    struct Case {
        const char* name;
        const char* loc;
    };
    const Case cases[] = {
        {"line breaks and spaces", "\n      https://example.com/docs/a.html\n    "},
        {"tabs and CR LF", "\r\n\t\thttps://example.com/docs/a.html\r\n\t"},
        {"trailing line break only", "https://example.com/docs/a.html\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", sitemap_head + "  <url>\n    <loc>" + c.loc +
                                              "</loc>\n    <lastmod>2000-01-01</lastmod>\n  </url>\n</urlset>\n");
        const Result result = run({"--check", "--times", "git", "sitemap.xml", history("below-root/public")});
        EXPECT_EQ(result.status, 3);
        const std::vector<std::string> logged = messages(result.out);
        ASSERT_EQ(logged.size(), 3u) << result.out;
        EXPECT_EQ(logged[1], "✅ 更新: docs/a.html  [2000-01-01 -> " + times[1].time.value() + "]");
    }
}

TEST_F(GitTimesTest, UpdateRunWritesTheCommitTimes)
{
    const std::vector<ExpectedTime> times = expected_times("linear");
    Result result = run({"--times=git", sitemap_of({times[0].path, times[1].path}), history("linear")});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> names = names_in(root_);
    ASSERT_EQ(names.size(), 2u);
    const std::string copy = read_file(root_ / names[0]);
    for (const ExpectedTime& time : times)
        EXPECT_NE(copy.find("<lastmod>" + time.time.value() + "</lastmod>"), std::string::npos) << time.path;
}

// A history that cannot give times ends the run before it reads anything:
// exit status 1, one line on standard error, no log line and no copy.
TEST_F(GitTimesTest, HistoriesThatCannotServeAreRefused)
{
    fs::create_directories(root_ / "plain");
    struct Case {
        const char* name;
        std::string folder;
        std::string reason;
    };
    const std::string unreadable = history("unreadable");
    const Case cases[] = {
        {"shallow clone", history("shallow"),
         "the git repository of " + history("shallow") +
             " is a shallow clone: its history is cut, so it cannot tell when files last changed; check out the "
             "full history (fetch-depth: 0) or run git fetch --unshallow"},
        {"no repository", utf8_of(root_ / "plain"), utf8_of(root_ / "plain") + " is not inside a git work tree"},
        {"unborn HEAD", history("unborn"), "the git repository of " + history("unborn") + " has no commit yet"},
        {"objects named by SHA-256", history("sha256"),
         "the git repository of " + history("sha256") + " names its objects by SHA-256 (extensions.objectFormat), "
         "which cannot be read here; use --times files there"},
        {"unreadable repository", unreadable,
         "cannot read the git repository of " + unreadable + ": failed to parse config file: missing ']' in "
         "section header (in " + utf8_of(fs::path(path_of(unreadable + "/.git/config").generic_u8string())) + ":1)"},
    };
    const std::string sitemap = sitemap_of({"a.html"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--times", "git"}, std::vector<std::string>{"--check", "--times", "git"}}) {
            std::vector<std::string> args = options;
            args.insert(args.end(), {sitemap, c.folder});
            Result result = run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err,
                      "quillmere-cli: " + in_test_language("--times git: ", "--times git は使えません: ") + c.reason + "\n");
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(names_in(root_), (std::vector<std::string>{"plain", "sitemap.xml"}));
        }
    }
}

// A history that cannot be read further along, found only during the run,
// ends the run there: exit status 1, one line that names the repository or
// the file and says what is wrong and what mends it, no copy.
TEST_F(GitTimesTest, HistoryThatBreaksDuringTheRunEndsIt)
{
    const std::string sitemap = sitemap_of({"a.html", "b.html", "index.html", "page.html"});
    const std::string damage = "; git fsck names the damage";
    struct Case {
        const char* history;
        // The reason's start and end around the repository's or the pack's
        // path, which libgit2 writes in a form of its own on Windows.
        std::string start, end;
    };
    const Case cases[] = {
        {"broken", "the git repository of ",
         "broken/ is damaged: its history's folder " + read_file(path_of(history("broken.missing"))) + " is missing" +
             damage + ", and a fresh clone mends it"},
        {"treeless", "the git repository of ",
         "treeless/ is a partial clone that lacks a folder of its history (" +
             read_file(path_of(history("treeless.missing"))) +
             "), which git fetches as it comes to need it; fetch them all at once with git fetch --refetch "
             "--filter=blob:none origin and git config remote.origin.partialclonefilter blob:none, or make a full "
             "clone"},
        {"split-index", "the git repository of ",
         "split-index/ keeps a split index (core.splitIndex), which cannot be read here; make it whole with git "
         "config core.splitIndex false and git update-index --no-split-index"},
        {"sparse-index", "the git repository of ",
         "sparse-index/ keeps a sparse index (index.sparse), which cannot be read here; make it whole with git "
         "sparse-checkout init --no-sparse-index"},
        {"damaged-pack", "the history's pack ",
         read_file(path_of(history("damaged-pack.pack"))) + " is damaged: an object's compressed data is broken" +
             damage + ", and a fresh clone mends it"},
        // Refused at once, rather than walked into once for each copy of
        // the entry, and of each of its entries in turn.
        {"twice", "the history's folder (tree " + read_file(path_of(history("twice.tree"))) + ") is damaged: ",
         "it names an entry twice" + damage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.history);
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--times", "git"}, std::vector<std::string>{"--check", "--times", "git"}}) {
            std::vector<std::string> args = options;
            args.insert(args.end(), {sitemap, history(c.history)});
            const Result result = run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(lines_of(result.err).size(), 1u) << result.err;
            EXPECT_TRUE(result.err.starts_with("quillmere-cli: " + c.start)) << result.err;
            EXPECT_TRUE(result.err.ends_with(c.end + "\n")) << result.err;
            EXPECT_EQ(messages(result.out), std::vector<std::string>{"XMLファイルを読み込み中..."});
            EXPECT_EQ(names_in(root_), std::vector<std::string>{"sitemap.xml"});
        }
    }
}

// The walk follows a loc's path down the history's folders however deep
// they lie, without taking a step of the stack for each: this page lies
// 20,000 folders deep in HEAD's tree (and nowhere on disk).
TEST_F(GitTimesTest, FoldersAsDeepAsALocReachesAreWalked)
{
    const std::string path = read_file(path_of(history("deep.path")));
    const Result result = run({"--check", "--times", "git", sitemap_of({path}), history("deep")});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> logged = messages(result.out);
    ASSERT_FALSE(logged.empty());
    EXPECT_TRUE(logged.back().ends_with("更新が必要: 0 件 / チェック: 1 件 / 未検出: 1 件 / 日付不正: 0 件"))
        << logged.back();
}

// An empty path is the same usage error with --times git as without it,
// found before any repository is opened: even beside a folder whose
// repository cannot be read, or which lies in none.
TEST_F(GitTimesTest, EmptyPathIsAUsageErrorBeforeAnyRepositoryIsOpened)
{
    fs::create_directories(root_ / "plain");
    const std::string sitemap = sitemap_of({"a.html"});
    struct Case {
        const char* name;
        std::string sitemap, folder;
    };
    const Case cases[] = {
        {"no sitemap, an unreadable repository", "", history("unreadable")},
        {"no sitemap, a shallow clone", "", history("shallow")},
        {"no sitemap, a folder in no repository", "", "plain"},
        {"no folder", sitemap, ""},
        {"neither", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result without = run({c.sitemap, c.folder});
        EXPECT_EQ(without.status, 2);
        EXPECT_EQ(without.err, "エラー: XMLファイルとフォルダの両方を選択してください。\n");
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--times", "git"}, std::vector<std::string>{"--check", "--times=git"}}) {
            std::vector<std::string> args = options;
            args.insert(args.end(), {c.sitemap, c.folder});
            const Result result = run(args);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, without.err);
            EXPECT_EQ(result.out, without.out);
        }
    }
    EXPECT_EQ(names_in(root_), (std::vector<std::string>{"plain", "sitemap.xml"}));
}

TEST_F(GitTimesTest, TimeSourceMustBeFilesOrGit)
{
    struct Case {
        std::vector<std::string> args;
        std::string err_start;
    };
    const std::string usage = in_test_language(english_usage_line, japanese_usage_line);
    const auto not_a_source = [&](const std::string& value) {
        return "quillmere-cli: " +
               in_test_language("--times takes files or git, not " + value,
                                "--times には files か git を指定してください（指定された値: " + value + "）") +
               "\n" + usage;
    };
    const Case cases[] = {
        {{"--times", "mtime", "a", "b"}, not_a_source("mtime")},
        {{"--times=", "a", "b"}, not_a_source("")},
        {{"a", "b", "--times"},
         "quillmere-cli: " + in_test_language("--times needs files or git", "--times には files か git を指定してください") +
             "\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Result result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with(c.err_start)) << result.err;
    }
}

// The warning comes on standard error after the closing notice, once, and
// leaves the exit status; inside a git work tree it suggests --times git.
TEST_F(GitTimesTest, ResetFileTimesDrawAWarning)
{
    const auto warning = [](int largest, int files) {
        const std::string of = std::to_string(largest), found = std::to_string(files);
        return "quillmere-cli: " +
               in_test_language("warning: " + of + " of " + found + " files found were modified within 10 seconds of "
                                "one another, so their times look reset (a fresh checkout, an unpacked archive or a "
                                "copy that did not keep them) rather than the times of their last edits",
                                "警告: 見つかったファイル " + found + " 件のうち " + of + " 件が、互いに 10 秒以内に"
                                "更新されています。最後に編集した日時ではなく、リセットされた日時のようです"
                                "（チェックアウトした直後、アーカイブを展開したあと、日時を保たずにコピーしたあとなど）");
    };
    std::vector<std::string> pages;
    for (int i = 1; i <= 10; ++i)
        pages.push_back(std::to_string(i) + ".html");

    fs::create_directories(root_ / "site");
    for (size_t i = 0; i < pages.size(); ++i) {
        write_file(root_ / "site" / pages[i], "page");
        set_file_time(root_ / "site" / pages[i], 1600000000 + (i >= 8 ? 11 : 0));
    }
    const std::string sitemap = sitemap_of(pages);
    Result spread = run({"--check", sitemap, "site"});
    EXPECT_EQ(spread.status, 3);
    EXPECT_EQ(spread.err, "") << "8 of 10 within the window";

    set_file_time(root_ / "site" / pages[8], 1600000010);
    Result outside = run({"--check", sitemap, "site"});
    EXPECT_EQ(outside.status, 3);
    EXPECT_EQ(outside.err, warning(9, 10) + "\n");

    const std::string checkout = history("checkout");
    Result inside = run({sitemap_of({"1.html", "2.html", "3.html", "4.html", "5.html"}), checkout});
    EXPECT_EQ(inside.status, 0);
    const std::vector<std::string> err = lines_of(inside.err);
    ASSERT_EQ(err.size(), 5u);
    EXPECT_TRUE(err[0].starts_with("保存完了: ")) << err[0];
    EXPECT_EQ(err[4], warning(5, 5) + in_test_language("; " + checkout + " is in a git work tree: --times git takes "
                                                       "each file's time from its last commit",
                                                       "。" + checkout + " は git の作業ツリー内にあります。"
                                                       "--times git を指定すると、各ファイルの日時を最後のコミットから取ります"));
}

}  // namespace
