#include "cli_run.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"
#include "xml/gzip.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

// The sitemap's declaration is not in the writer's form, so a document written
// over it never has its bytes, even where no entry changed.
const std::string stale_sitemap =
    "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
    "<url><loc>http://example.com/a.html</loc></url>\n</urlset>\n";
// Names the same day as the file time that SetUp gives a.html, so the program finds nothing to
// update; the two dates have to change together.
const std::string current_sitemap =
    "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
    "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url>\n</urlset>\n";
const std::string old_bytes = "<old/>\n";

constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Differs from what a new file gets, so that a replaced file that lost its
// permissions shows; on POSIX systems with a bit beyond the nine, which a
// replaced file keeps too.
constexpr fs::perms owner_and_group = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      (quillmere::host_is_windows ? fs::perms::none : fs::perms::sticky_bit);

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "site");
        write_file(root_ / "site" / "a.html", "<p>a</p>");
        set_file_time(root_ / "site" / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
        write_file(root_ / "old.xml", old_bytes);
    }

    Result run(std::vector<std::string> args, User user = User::as_is) { return run_cli(std::move(args), root_, user); }

    // The names in the test's folder, in UTF-8 on every host.
    std::vector<std::string> names() const
    {
        // Directory iteration has no fixed order, so the names are sorted, and expected lists must
        // be in byte order too: "site" before "sitemap.xml", since 'e' is below 'm', and Japanese
        // names after the ASCII ones. Files inside site are not listed.
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(root_))
            found.push_back(utf8_of(item.path().filename()));
        std::sort(found.begin(), found.end());
        return found;
    }

    // What the dated copy holds after a run without --output; the copy goes again.
    std::string dated_copy_bytes()
    {
        write_file(root_ / "sitemap.xml", stale_sitemap);
        const Result result = run({"sitemap.xml", "site"});
        EXPECT_EQ(result.status, 0) << result.err;
        std::string bytes;
        for (const auto& item : fs::directory_iterator(root_)) {
            if (utf8_of(item.path().filename()).starts_with("sitemap-")) {
                bytes = read_file(item.path());
                fs::remove(item.path());
            }
        }
        // Also catches a run that made no copy, where bytes was never assigned. It is EXPECT
        // because googletest's fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }

    ScratchFolder scratch_;
    // Initialised from scratch_, so it has to stay declared after it: members are built in
    // declaration order.
    const fs::path root_ = scratch_.path();
};

// Each kind of PATH with a stale sitemap, and what is on disk afterwards:
// the document where it belongs and every other file as it was, with no
// dated copy and no temporary file left behind.
TEST_F(OutputTest, EachKindOfPathLeavesWhatItShould)
{
    const std::string document = dated_copy_bytes();
    struct Case {
        const char* name;
        std::string output;
        // 0 for a run that saved, 1 for a save that failed, 2 for a PATH refused as a usage error.
        int status;
        // The file that holds the document afterwards, "-" for standard
        // output, "" for none.
        std::string written;
        std::vector<std::string> names_after;
        // Called after both files are rewritten and before the target's permissions are noted, so
        // a mode set here is the one the run must keep.
        std::function<void(const fs::path& root)> prepare = nullptr;
        User user = User::as_is;
    };
    const Case cases[] = {
        {"a new file", "新しい.xml", 0, "新しい.xml", {"old.xml", "site", "sitemap.xml", "新しい.xml"}},
        {"the sitemap itself", "sitemap.xml", 0, "sitemap.xml", {"old.xml", "site", "sitemap.xml"},
         [](const fs::path& root) { fs::permissions(root / "sitemap.xml", owner_and_group); }},
        {"a file that exists", "old.xml", 0, "old.xml", {"old.xml", "site", "sitemap.xml"},
         [](const fs::path& root) { fs::permissions(root / "old.xml", owner_and_group); }},
        {"standard output", "-", 0, "-", {"old.xml", "site", "sitemap.xml"}},
        {"a folder", "site", 2, "", {"old.xml", "site", "sitemap.xml"}},
        {"a path in a folder that does not exist", "missing/new.xml", 1, "", {"old.xml", "site", "sitemap.xml"}},
        {"a read-only target", "sitemap.xml", 1, "", {"old.xml", "site", "sitemap.xml"},
         // The folder lets anyone write, so that only the file's own mode refuses.
         [](const fs::path& root) {
             // POSIX lets a superuser write whatever the mode says, so the case needs the
             // unprivileged user for the refusal to happen.
             fs::permissions(root / "sitemap.xml", read_only);
             fs::permissions(root, fs::perms::all);
         },
         User::unprivileged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", stale_sitemap);
        write_file(root_ / "old.xml", old_bytes);
        if (c.prepare)
            c.prepare(root_);
        const fs::path target = root_ / path_of(c.output);
        // For "-" this looks for a file of that name in the folder and finds none.
        const bool existed = fs::exists(target);
        const fs::perms permissions_before = existed ? fs::status(target).permissions() : fs::perms::none;

        const Result result = run({"--output", c.output, "sitemap.xml", "site"}, c.user);

        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(names(), c.names_after);
        // At most one of the two files may hold the document: with old.xml as PATH, the sitemap
        // that was read must still be stale.
        EXPECT_EQ(read_file(root_ / "sitemap.xml"), c.written == "sitemap.xml" ? document : stale_sitemap);
        EXPECT_EQ(read_file(root_ / "old.xml"), c.written == "old.xml" ? document : old_bytes);
        if (c.written == "-") {
            EXPECT_EQ(result.out, document);
            // Here the messages go to standard error, because standard output has to be the
            // document and nothing else.
            EXPECT_NE(result.err.find("] 💾 1 件更新し、保存しました: -\n"), std::string::npos) << result.err;
            EXPECT_TRUE(result.err.ends_with("保存先:\n-\n")) << result.err;
        } else if (!c.written.empty()) {
            EXPECT_EQ(read_file(target), document);
            // The save message is the fourth on standard output; with fewer messages at() throws,
            // which fails the test instead of reading past the end.
            EXPECT_EQ(messages(result.out).at(3), "💾 1 件更新し、保存しました: " + c.output);
            EXPECT_TRUE(result.err.ends_with("保存先:\n" + c.output + "\n")) << result.err;
            // Only a replaced file has permissions to keep. On Windows std::filesystem reports
            // little more than a read-only flag, so the mode 0640 set above could not be
            // recognised there.
            if (existed && !quillmere::host_is_windows) {
                EXPECT_EQ(fs::status(target).permissions(), permissions_before);
            }
        } else if (c.status == 1) {
            EXPECT_NE(result.out.find("❌ 保存失敗: "), std::string::npos) << result.out;
            EXPECT_NE(result.err.find("保存エラー: XMLの保存に失敗しました。\n"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(c.output), std::string::npos) << result.err;
        } else {
            EXPECT_EQ(result.out, "");
        }
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        // Adds one bit and leaves the others; without it a case placed after the read-only one
        // could not rewrite the sitemap.
        fs::permissions(root_ / "sitemap.xml", fs::perms::owner_write, fs::perm_options::add);
        // A name left here would appear in the next case's list. Removing an absent file is no
        // error, so this can follow every case.
        fs::remove(root_ / path_of("新しい.xml"));
    }
}

std::string gunzip_file(const fs::path& path)
{
    return quillmere::gunzip(read_file(path), std::size_t{1} << 20, utf8_of(path));
}

// Every PATH holds the whole current sitemap after the run, changed or not,
// as a deploy that publishes PATH every day needs it: where nothing changed
// that is the sitemap's own bytes, and the sitemap itself is left alone.
TEST_F(OutputTest, EveryPathEndsHoldingTheWholeCurrentSitemap)
{
    const std::string updated = dated_copy_bytes();
    const std::vector<std::string> nothing_to_update_log = {
        "XMLファイルを読み込み中...", "🟢 最新です: a.html", "🔍 更新不要。チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件"};
    struct Case {
        const char* name;
        std::string sitemap;
        std::string output;
        // What PATH (or standard output for "-") holds afterwards, inflated for a ".gz" PATH.
        std::string expected;
        std::vector<std::string> names_after;
    };
    const Case cases[] = {
        {"changed, the sitemap itself", stale_sitemap, "sitemap.xml", updated, {"old.xml", "site", "sitemap.xml"}},
        {"changed, a new file", stale_sitemap, "new.xml", updated, {"new.xml", "old.xml", "site", "sitemap.xml"}},
        {"changed, a file that exists", stale_sitemap, "old.xml", updated, {"old.xml", "site", "sitemap.xml"}},
        {"changed, standard output", stale_sitemap, "-", updated, {"old.xml", "site", "sitemap.xml"}},
        {"changed, a .gz path", stale_sitemap, "sitemap.xml.gz", updated,
         {"old.xml", "site", "sitemap.xml", "sitemap.xml.gz"}},
        {"unchanged, the sitemap itself", current_sitemap, "sitemap.xml", current_sitemap,
         {"old.xml", "site", "sitemap.xml"}},
        {"unchanged, the sitemap itself by its full path", current_sitemap, utf8_of(root_ / "sitemap.xml"),
         current_sitemap, {"old.xml", "site", "sitemap.xml"}},
        {"unchanged, a new file", current_sitemap, "new.xml", current_sitemap,
         {"new.xml", "old.xml", "site", "sitemap.xml"}},
        {"unchanged, a file that exists", current_sitemap, "old.xml", current_sitemap,
         {"old.xml", "site", "sitemap.xml"}},
        {"unchanged, standard output", current_sitemap, "-", current_sitemap, {"old.xml", "site", "sitemap.xml"}},
        {"unchanged, a .gz path", current_sitemap, "sitemap.xml.gz", current_sitemap,
         {"old.xml", "site", "sitemap.xml", "sitemap.xml.gz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", c.sitemap);
        write_file(root_ / "old.xml", old_bytes);
        set_file_time(root_ / "sitemap.xml", 1700000000);
        const auto sitemap_time = fs::last_write_time(root_ / "sitemap.xml");

        const Result result = run({"--output", c.output, "sitemap.xml", "site"});

        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(names(), c.names_after);
        const bool unchanged = c.sitemap == current_sitemap;
        const bool is_sitemap = c.output == "sitemap.xml" || c.output == utf8_of(root_ / "sitemap.xml");
        if (c.output == "-") {
            EXPECT_EQ(result.out, c.expected);
        } else if (c.output.ends_with(".gz")) {
            EXPECT_EQ(gunzip_file(root_ / c.output), c.expected);
            // No name and no time in the header: the same sitemap always
            // gives the same bytes.
            EXPECT_EQ(read_file(root_ / c.output).substr(0, 10), std::string("\x1f\x8b\x08\0\0\0\0\0\x02\xff", 10));
        } else {
            EXPECT_EQ(read_file(root_ / path_of(c.output)), c.expected);
        }
        if (!is_sitemap) {
            EXPECT_EQ(read_file(root_ / "sitemap.xml"), c.sitemap);
        }
        if (c.output != "old.xml") {
            EXPECT_EQ(read_file(root_ / "old.xml"), old_bytes);
        }
        if (unchanged) {
            EXPECT_EQ(fs::last_write_time(root_ / "sitemap.xml"), sitemap_time);
            if (c.output != "-") {
                EXPECT_EQ(messages(result.out), nothing_to_update_log);
            }
            EXPECT_TRUE(result.err.ends_with("更新不要: すべてのファイルが最新の状態です。\n")) << result.err;
        } else if (c.output != "-") {
            EXPECT_EQ(messages(result.out).at(3), "💾 1 件更新し、保存しました: " + c.output);
        }
        fs::remove(root_ / "new.xml");
        fs::remove(root_ / "sitemap.xml.gz");
    }
}

// A save that fails where nothing changed leaves PATH as it was, and says
// so as any failed save does.
TEST_F(OutputTest, UnchangedSitemapThatCannotBeSavedIsASaveFailure)
{
    write_file(root_ / "sitemap.xml", current_sitemap);

    const Result result = run({"--output", "missing/new.xml", "sitemap.xml", "site"});

    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> log = messages(result.out);
    ASSERT_EQ(log.size(), 4u) << result.out;
    EXPECT_EQ(log[2], "🔍 更新不要。チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件");
    EXPECT_TRUE(log[3].starts_with("❌ 保存失敗: ")) << log[3];
    EXPECT_TRUE(log[3].ends_with("missing/new.xml")) << log[3];
    EXPECT_NE(result.err.find("保存エラー: XMLの保存に失敗しました。\n"), std::string::npos) << result.err;
    EXPECT_EQ(names(), (std::vector<std::string>{"old.xml", "site", "sitemap.xml"}));
}

#ifndef _WIN32
// A new file gets what any new file gets under the user's umask, as the
// copy would from an editor: a group that shares a site keeps its write.
TEST_F(OutputTest, NewFilesTakeThePermissionsTheUmaskGives)
{
    write_file(root_ / "sitemap.xml", stale_sitemap);
    const mode_t before = ::umask(002);
    const Result named = run({"--output", "new.xml", "sitemap.xml", "site"});
    const Result dated = run({"sitemap.xml", "site"});
    ::umask(before);

    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(dated.status, 0) << dated.err;
    constexpr fs::perms group_shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read;
    for (const auto& item : fs::directory_iterator(root_)) {
        const std::string name = utf8_of(item.path().filename());
        if (name == "new.xml" || name.starts_with("sitemap-")) {
            SCOPED_TRACE(name);
            EXPECT_EQ(fs::status(item.path()).permissions(), group_shared);
        }
    }
}

// Standard output goes to a device that takes nothing: the document is
// lost, and the run says so as any save that fails.
TEST_F(OutputTest, StandardOutputThatFailsIsASaveFailure)
{
    write_file(root_ / "sitemap.xml", stale_sitemap);
    const std::string command = "cd '" + root_.string() + "' && '" + program_under_test() +
                                "' --output - sitemap.xml site >/dev/full 2>stderr";

    const int status = std::system(command.c_str());

    Result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = read_file(root_ / "stderr");
    fs::remove(root_ / "stderr");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("] ❌ 保存失敗: No space left on device (error 28): standard output\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.err.ends_with(
        "保存エラー: XMLの保存に失敗しました。\nNo space left on device (error 28): standard output\n"))
        << result.err;
    EXPECT_EQ(read_file(root_ / "sitemap.xml"), stale_sitemap);
}
#endif

#ifndef _WIN32
// Opens the FIFO for reading should a run still wait on it after a while,
// so that a run that waits for a reader comes to an end, and shows what it
// then did, rather than hanging the test.
class ReaderIfStillWaiting {
public:
    explicit ReaderIfStillWaiting(const fs::path& fifo)
        : watch_([this, fifo] {
              std::unique_lock lock(mutex_);
              if (!run_ended_.wait_for(lock, std::chrono::seconds(30), [this] { return ended_; }))
                  reader_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
          })
    {
    }
    ReaderIfStillWaiting(const ReaderIfStillWaiting&) = delete;
    ReaderIfStillWaiting& operator=(const ReaderIfStillWaiting&) = delete;
    ~ReaderIfStillWaiting()
    {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        run_ended_.notify_one();
        watch_.join();
        if (reader_ >= 0)
            ::close(reader_);
    }

private:
    std::mutex mutex_;
    std::condition_variable run_ended_;
    bool ended_ = false;
    int reader_ = -1;
    std::thread watch_;
};

// A folder of its own in /dev/shm where that is another file system than
// the scratch folder's, removed with everything in it.
class FolderOnAnotherFileSystem {
public:
    explicit FolderOnAnotherFileSystem(const fs::path& beside)
    {
        struct stat here {}, there {};
        char name[] = "/dev/shm/quillmere-test-XXXXXX";
        if (::stat(beside.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev ||
            ::mkdtemp(name) == nullptr)
            return;
        path_ = name;
        fs::permissions(path_, fs::perms::all);
    }
    FolderOnAnotherFileSystem(const FolderOnAnotherFileSystem&) = delete;
    FolderOnAnotherFileSystem& operator=(const FolderOnAnotherFileSystem&) = delete;
    ~FolderOnAnotherFileSystem()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }

    // Empty where the machine has no such folder.
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A socket bound at `path`, which stays there once closed; false where the
// path is longer than a socket's address takes.
bool make_socket(const fs::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path)
        return false;
    path.native().copy(address.sun_path, path.native().size());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        descriptor >= 0 && ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const std::error_code error(bound ? 0 : errno, std::generic_category());
    if (descriptor >= 0)
        ::close(descriptor);
    if (!bound)
        throw std::system_error(error, "cannot bind a socket at " + path.string());
    return true;
}

// Each save target, from a working folder of the run's own, and what the
// run ends with: the temporary file is made beside the target, so a
// working folder that may not be written, or that lies on another file
// system, changes nothing; a FIFO, a device or a socket at the target, or a
// link that leads to one, is left as it is, and the save fails at once with
// the reason; a link that leads to a file is itself replaced, and the file
// stays as it was. The devices of /dev are written to as an unprivileged
// user, who may not put a file in their place.
TEST_F(OutputTest, SavesBesideTheTargetAndLeavesWhatIsNoFileAsItIs)
{
    const std::string document = dated_copy_bytes();
    const fs::path work = root_ / "work", out = root_ / "out", maps = root_ / "maps", links = root_ / "links";
    for (const fs::path& folder : {work, out, maps, links}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::all);
    }
    const FolderOnAnotherFileSystem elsewhere(root_);
    const std::vector<std::string> update_lines{
        "XMLファイルを読み込み中...",
        "ℹ <lastmod> が無かったため新規追加: http://example.com/a.html",
        "✅ 更新: a.html  [(空) -> 2025-03-01T00:00:00Z]",
    };
    enum class Reader { none, waiting, open };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        User user;
        int status;
        // Where saved: the path the log and the notice name, and the
        // folder that then holds the document and nothing else.
        std::string saved;
        fs::path saved_in;
        // Where refused: the reason, and what stays at the target.
        std::string reason;
        fs::path target;
        fs::file_type kept = fs::file_type::none;
        Reader reader = Reader::none;
    };
    std::vector<Case> cases{
        {"a working folder that may not be written, PATH elsewhere",
         {"--output", "../out/new.xml", "../sitemap.xml", "../site"}, User::unprivileged, 0, "../out/new.xml", out, "", {}},
        {"a working folder that may not be written, the dated copy beside the sitemap",
         {"../maps/sitemap.xml", "../site"}, User::unprivileged, 0, "../maps/", maps, "", {}},
        {"a FIFO without a reader", {"--output", "../out/fifo", "../sitemap.xml", "../site"}, User::as_is, 1, "", {},
         "../out/fifo is a FIFO, not a file that a save may replace", out / "fifo", fs::file_type::fifo,
         Reader::waiting},
        {"a FIFO with a reader", {"--output", "../out/fifo", "../sitemap.xml", "../site"}, User::as_is, 1, "", {},
         "../out/fifo is a FIFO, not a file that a save may replace", out / "fifo", fs::file_type::fifo,
         Reader::open},
        {"/dev/null", {"--output", "/dev/null", "../sitemap.xml", "../site"}, User::unprivileged, 1, "", {},
         "/dev/null is a device, not a file that a save may replace", "/dev/null", fs::file_type::character},
        {"/dev/full", {"--output", "/dev/full", "../sitemap.xml", "../site"}, User::unprivileged, 1, "", {},
         "/dev/full is a device, not a file that a save may replace", "/dev/full", fs::file_type::character},
        {"a link to a device", {"--output", "../devices/link", "../sitemap.xml", "../site"}, User::as_is, 1, "", {},
         "../devices/link is a device, not a file that a save may replace", root_ / "devices" / "link",
         fs::file_type::symlink},
        {"a link to a file", {"--output", "../links/page.xml", "../sitemap.xml", "../site"}, User::as_is, 0,
         "../links/page.xml", links, "", {}},
    };
    if (!elsewhere.path().empty()) {
        const std::string target = utf8_of(elsewhere.path() / "new.xml");
        cases.push_back({"PATH on another file system than the working folder's",
                         {"--output", target, "../sitemap.xml", "../site"}, User::as_is, 0, target, elsewhere.path(),
                         "", {}});
    }
    // Root may make a device of its own, which a save that put a file in its
    // place would take with it.
    const fs::path device = root_ / "devices" / "null";
    fs::create_directories(device.parent_path());
    if (::geteuid() == 0 && ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        cases.push_back({"a device in a folder that root may write",
                         {"--output", "../devices/null", "../sitemap.xml", "../site"}, User::as_is, 1, "", {},
                         "../devices/null is a device, not a file that a save may replace", device,
                         fs::file_type::character});
    }
    // A block device numbered as none, so that not even a save that opened
    // it could reach a disk.
    const fs::path block = root_ / "devices" / "block";
    if (::geteuid() == 0 && ::mknod(block.c_str(), S_IFBLK | 0666, ::makedev(0, 0)) == 0) {
        cases.push_back({"a block device", {"--output", "../devices/block", "../sitemap.xml", "../site"}, User::as_is,
                         1, "", {}, "../devices/block is a device, not a file that a save may replace", block,
                         fs::file_type::block});
    }
    if (make_socket(root_ / "devices" / "socket")) {
        cases.push_back({"a socket", {"--output", "../devices/socket", "../sitemap.xml", "../site"}, User::as_is, 1,
                         "", {}, "../devices/socket is a socket, not a file that a save may replace",
                         root_ / "devices" / "socket", fs::file_type::socket});
    }
    fs::create_symlink("/dev/null", root_ / "devices" / "link");
    fs::create_symlink("../old.xml", links / "page.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", stale_sitemap);
        write_file(maps / "sitemap.xml", stale_sitemap);
        if (c.reader != Reader::none) {
            ASSERT_EQ(::mkfifo(c.target.c_str(), 0666), 0);
        }
        const int reader = c.reader == Reader::open ? ::open(c.target.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        std::optional<ReaderIfStillWaiting> watch;
        if (c.reader != Reader::none)
            watch.emplace(c.target);
        const Result result = run_cli(c.args, work, c.user);
        watch.reset();
        if (reader >= 0)
            ::close(reader);
        fs::permissions(work, fs::perms::all);

        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(names_in(work), std::vector<std::string>{});
        std::vector<std::string> lines = update_lines;
        if (c.status == 0) {
            std::string saved = c.saved;
            for (const std::string& name : names_in(c.saved_in)) {
                if (saved.ends_with("/") && name.starts_with("sitemap-"))
                    saved += name;
            }
            const fs::path written = c.saved_in / fs::path(saved).filename();
            if (fs::symlink_status(written).type() != fs::file_type::regular) {
                ADD_FAILURE() << "no file saved in " << c.saved_in;
                continue;
            }
            EXPECT_EQ(read_file(written), document);
            std::vector<std::string> names_after{utf8_of(written.filename())};
            if (c.saved_in == maps)
                names_after.push_back("sitemap.xml");
            EXPECT_EQ(names_in(c.saved_in), names_after);
            lines.push_back("💾 1 件更新し、保存しました: " + saved);
            lines.push_back("📊 チェック: 1 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件");
            EXPECT_EQ(result.err, "保存完了: 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + saved + "\n");
            fs::remove(written);
        } else {
            EXPECT_EQ(fs::symlink_status(c.target).type(), c.kept);
            lines.push_back("❌ 保存失敗: " + c.reason);
            EXPECT_EQ(result.err, "保存エラー: XMLの保存に失敗しました。\n" + c.reason + "\n");
            if (c.reader != Reader::none)
                fs::remove(c.target);
        }
        EXPECT_EQ(messages(result.out), lines);
        EXPECT_EQ(read_file(root_ / "sitemap.xml"), stale_sitemap);
        EXPECT_EQ(read_file(root_ / "old.xml"), old_bytes);
    }
}
#endif

TEST_F(OutputTest, UsageErrorsExitWithTwoBeforeAnythingIsRead)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err_start;
    };
    const std::string usage = in_test_language(english_usage_line, japanese_usage_line);
    const std::string no_path =
        "quillmere-cli: " + in_test_language("--output needs a path", "--output にはパスを指定してください") + "\n" + usage;
    const std::string with_check =
        "quillmere-cli: " +
        in_test_language("--output and --check exclude each other: a check writes nothing",
                         "--output と --check は同時に指定できません（--check は何も書き込みません）") +
        "\n" + usage;
    const Case cases[] = {
        {"no path", {"sitemap.xml", "site", "--output"}, no_path},
        {"empty path", {"--output", "", "sitemap.xml", "site"}, no_path},
        {"empty joined path", {"--output=", "sitemap.xml", "site"}, no_path},
        {"a folder, joined", {"--output=site", "sitemap.xml", "site"},
         "quillmere-cli: " +
             in_test_language("--output names a folder, not a file: site",
                              "--output にはフォルダではなくファイルを指定してください: site") +
             "\n" + usage},
        {"with --check", {"--check", "--output", "new.xml", "sitemap.xml", "site"}, with_check},
        {"standard output with --check", {"--output=-", "--check", "sitemap.xml", "site"}, with_check},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", stale_sitemap);
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with(c.err_start)) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(names(), (std::vector<std::string>{"old.xml", "site", "sitemap.xml"}));
        EXPECT_EQ(read_file(root_ / "sitemap.xml"), stale_sitemap);
    }
}

}  // namespace
