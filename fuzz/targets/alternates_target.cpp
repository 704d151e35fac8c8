// | input  | layout, list ("\0\0" list)*                                   |
// | layout | 2 bytes. First: bit k (1-7) makes folder k of r0-r5, "sp ace" |
// |        | and "日本" (r0 is always there, each with objects/info/ in    |
// |        | it); second: bit 0 a link "l" to r1 where the system makes   |
// |        | one, bit 1 a file "f", bits 2-6 n and bit 7 set: the last    |
// |        | list written 2^n times over, up to 64 KiB (a long list, or   |
// |        | a long line)                                                 |
// | list   | the objects/info/alternates file of folder 0, 1, ... in turn |
// |        | (none for a folder not made); every "@" is made the          |
// |        | workspace's absolute path, so an entry can name a folder     |
//
// Each list's entries must be exactly those git reads, and the folders
// read from r0/objects exactly those that git's way of reading, done here
// a second way (each file read whole into its entries, then followed depth
// first), reaches: each one an entry of a list read before it, resolved as
// git resolves it, each once, none below the deepest list git reads. The
// file sizes bound the time; the fuzzer's allocation limit the memory.
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "history/storage/alternates.h"
#include "history/storage/alternates_list.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace quillmere::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view folder_names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "sp ace", "日本"};
constexpr size_t largest_list = 64 << 10;
constexpr int deepest_list = 5;  // git's: the repository's own list is 0 deep

// One folder for the process, emptied and laid out again for each input,
// and removed when the process ends.
class Workspace {
public:
    Workspace()
        : path_(fs::temp_directory_path() / ("quillmere-alternates-fuzz-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(path_);
        path_ = fs::canonical(path_);
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void empty()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(path_))
            fs::remove_all(entry.path());
    }

private:
    fs::path path_;
};

std::vector<std::string_view> lists_in(std::string_view input)
{
    std::vector<std::string_view> lists;
    for (;;) {
        const size_t end = input.find(std::string_view("\0\0", 2));
        lists.push_back(input.substr(0, end));
        if (end == std::string_view::npos)
            return lists;
        input.remove_prefix(end + 2);
    }
}

std::string with_root(std::string_view list, const std::string& root)
{
    std::string bytes;
    for (const char c : list) {
        if (c == '@')
            bytes += root;
        else
            bytes += c;
    }
    return bytes;
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "cannot write a list of alternates");
}

// The bytes 2^power times over, or as often as fits in largest_list.
std::string repeated(const std::string& bytes, unsigned power)
{
    const size_t times = bytes.empty() ? 1 : std::min(size_t{1} << power, std::max<size_t>(largest_list / bytes.size(), 1));
    std::string out;
    out.reserve(bytes.size() * times);
    for (size_t time = 0; time < times; ++time)
        out += bytes;
    return out;
}

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// git's unquote_c_style from the opening quote at `at`: the text, and in
// `end` where its closing quote ends; none where it is badly quoted.
std::optional<std::string> unquote_c_style(const std::string& text, size_t at, size_t& end)
{
    std::string out;
    for (++at; at < text.size();) {
        const char c = text[at++];
        if (c == '"') {
            end = at;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (at == text.size())
            return std::nullopt;
        const char e = text[at++];
        const std::string_view letters = "abfnrtv", bytes = "\a\b\f\n\r\t\v";
        if (letters.find(e) != std::string_view::npos) {
            out += bytes[letters.find(e)];
        } else if (e == '\\' || e == '"') {
            out += e;
        } else if (e >= '0' && e <= '3' && at + 1 < text.size() && text[at] >= '0' && text[at] <= '7' &&
                   text[at + 1] >= '0' && text[at + 1] <= '7') {
            out += static_cast<char>((e - '0') * 64 + (text[at] - '0') * 8 + (text[at + 1] - '0'));
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// git's parse_alt_odb_entry over the whole file, read as one C string.
std::vector<std::string> entries_by_git(std::string text)
{
    text.resize(std::min(text.find('\0'), text.size()));
    std::vector<std::string> entries;
    for (size_t at = 0; at < text.size();) {
        const size_t line_end = std::min(text.find('\n', at), text.size());
        size_t end = line_end;
        std::optional<std::string> entry;
        if (text[at] == '#')
            entry = "";
        else if (text[at] == '"')
            entry = unquote_c_style(text, at, end);
        if (!entry) {
            end = line_end;
            entry = text.substr(at, line_end - at);
        }
        at = end < text.size() ? end + 1 : end;
        if (!entry->empty())
            entries.push_back(*entry);
    }
    return entries;
}

// An entry as the system takes it: none where the reader passes it over
// unread, else cut at a NUL (\000 in a quoted one).
std::optional<std::string> taken(std::string entry)
{
    if (entry.size() > longest_alternate)
        return std::nullopt;
    entry.resize(std::min(entry.find('\0'), entry.size()));
    if (entry.empty())
        return std::nullopt;
    return entry;
}

// The reader's entries of each list are git's, less those it passes over.
void require_entries_as_git_reads_them(const std::string& bytes)
{
    std::vector<std::string> expected;
    for (const std::string& entry : entries_by_git(bytes)) {
        if (std::optional<std::string> kept = taken(entry))
            expected.push_back(*kept);
    }
    AlternatesList list(bytes);
    for (const std::string& entry : expected) {
        const std::optional<std::string> read = list.next();
        require(read.has_value(), "an entry of a list of alternates missed");
        require(*read == entry, "an entry of a list of alternates not read as git reads it");
    }
    require(!list.next(), "an entry of a list of alternates that git does not read");
}

// The real path of the folder an entry leads to, as git's realpath and
// is_directory find it; relative entries start from the real path of the
// folder whose list holds them.
std::optional<std::string> resolved(const std::string& entry, const fs::path& base)
{
    const std::optional<std::string> kept = taken(entry);
    const std::optional<fs::path> path = kept ? system_path_of(*kept) : std::nullopt;
    if (!path)
        return std::nullopt;
    std::error_code error;
    const fs::path real = fs::canonical(path->is_absolute() ? *path : base / *path, error);
    if (error || !fs::is_directory(real, error))
        return std::nullopt;
    return utf8_of(real);
}

struct ListRead {
    fs::path folder;
    std::vector<std::string> entries;
    size_t next = 0;
    int depth = 0;
};

ListRead list_of(const fs::path& folder, int depth)
{
    return {folder, entries_by_git(bytes_of(folder / "info" / "alternates")), 0, depth};
}

std::vector<std::string> folders_by_git(const fs::path& objects)
{
    std::vector<std::string> folders{utf8_of(objects)};
    std::set<std::string> linked{utf8_of(fs::canonical(objects))};
    std::vector<ListRead> lists{list_of(fs::canonical(objects), 0)};
    while (!lists.empty()) {
        ListRead& list = lists.back();
        if (list.next == list.entries.size()) {
            lists.pop_back();
            continue;
        }
        const std::optional<std::string> folder = resolved(list.entries[list.next++], list.folder);
        if (!folder || !linked.insert(*folder).second)
            continue;
        folders.push_back(*folder);
        if (list.depth < deepest_list)
            lists.push_back(list_of(path_of(*folder), list.depth + 1));
    }
    return folders;
}

// The folders of the input's layout, with the lists given for them; gives
// r0's objects folder.
fs::path lay_out(const fs::path& root, std::string_view input)
{
    const unsigned folders = 1 | static_cast<unsigned char>(input[0]);
    const unsigned extras = static_cast<unsigned char>(input[1]);
    input.remove_prefix(2);
    const std::vector<std::string_view> lists = lists_in(input);
    const std::string root_text = utf8_of(root);
    for (size_t k = 0; k < std::size(folder_names); ++k) {
        if (!(folders & 1u << k))
            continue;
        const fs::path objects = root / path_of(folder_names[k]) / "objects";
        fs::create_directories(objects / "info");
        if (k >= lists.size())
            continue;
        const std::string bytes = with_root(lists[k], root_text);
        const std::string list = k + 1 == lists.size() && extras & 0x80 ? repeated(bytes, extras >> 2 & 31) : bytes;
        require_entries_as_git_reads_them(list);
        write_file(objects / "info" / "alternates", list);
    }
    std::error_code refused;
    if (extras & 1)
        fs::create_directory_symlink(root / "r1", root / "l", refused);
    if (extras & 2)
        write_file(root / "f", "f");
    return root / "r0" / "objects";
}

void require_each_a_folder_once(const std::vector<std::string>& folders, const fs::path& objects)
{
    require(!folders.empty() && folders.front() == utf8_of(objects), "the repository's own objects folder not first");
    std::set<std::string> real;
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::path path = path_of(folder);
        require(fs::is_directory(path, error), "an object folder that is no folder");
        require(real.insert(utf8_of(fs::canonical(path))).second, "an object folder read twice");
        require(&folder == &folders.front() || utf8_of(fs::canonical(path)) == folder,
                "an alternate not given as its real path");
    }
}

}  // namespace

void run_alternates(std::string_view input)
{
    static Workspace workspace;
    if (input.size() < 2)
        return;
    workspace.empty();
    const fs::path objects = lay_out(workspace.path(), input);
    const std::vector<std::string> folders = object_folders(utf8_of(objects));
    require_each_a_folder_once(folders, objects);
    require(folders == folders_by_git(objects), "not the object folders git reads");
}

}  // namespace quillmere::fuzz
