#include "history/storage/alternates_list.h"

#include <algorithm>

namespace quillmere {

namespace {

// An entry as it is read, kept within the longest one taken.
struct Entry {
    std::string path;
    bool cut = false;  // longer than longest_alternate

    void add(std::string_view part)
    {
        const size_t room = longest_alternate - std::min(path.size(), longest_alternate);
        cut = cut || part.size() > room;
        path.append(part.substr(0, room));
    }
};

// What follows a backslash in a quoted entry, for the escapes of one letter.
std::optional<char> escaped(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '\\':
    case '"': return c;
    default: return std::nullopt;
    }
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// Unquotes the C-style quoted entry that `text` starts with, as git does:
// it may run over line ends, and only an unescaped quote ends it. Gives
// where the closing quote ends, or none where it is badly quoted.
std::optional<size_t> unquoted(std::string_view text, Entry& entry)
{
    for (size_t at = 1;;) {
        const size_t stop = text.find_first_of("\"\\", at);
        if (stop == std::string_view::npos)
            return std::nullopt;
        entry.add(text.substr(at, stop - at));
        if (text[stop] == '"')
            return stop + 1;
        at = stop + 1;
        if (at == text.size())
            return std::nullopt;
        const char first = text[at++];
        char byte = 0;
        if (const std::optional<char> letter = escaped(first)) {
            byte = *letter;
        } else if (first >= '0' && first <= '3' && text.size() - at >= 2 && is_octal(text[at]) && is_octal(text[at + 1])) {
            byte = static_cast<char>((first - '0') << 6 | (text[at] - '0') << 3 | (text[at + 1] - '0'));
            at += 2;
        } else {
            return std::nullopt;
        }
        entry.add(std::string_view(&byte, 1));
    }
}

}  // namespace

// git reads the file as one C string: its first NUL ends the list.
AlternatesList::AlternatesList(std::string_view bytes) : rest_(bytes.substr(0, bytes.find('\0'))) {}

std::optional<std::string> AlternatesList::next()
{
    while (!rest_.empty()) {
        const size_t line_end = std::min(rest_.find('\n'), rest_.size());
        size_t end = line_end;
        Entry entry;
        if (rest_.front() == '#') {
            // A comment names nothing.
        } else if (const std::optional<size_t> quote_end = rest_.front() == '"' ? unquoted(rest_, entry) : std::nullopt) {
            end = *quote_end;
        } else {
            // Badly quoted, or not quoted: the line as it stands.
            entry = {};
            entry.add(rest_.substr(0, line_end));
        }
        // The byte after an entry is passed over as its line end, whatever it is.
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        // A NUL written as \000 ends the path there, where the system stops reading it.
        entry.path.resize(std::min(entry.path.find('\0'), entry.path.size()));
        if (!entry.cut && !entry.path.empty())
            return std::move(entry.path);
    }
    return std::nullopt;
}

}  // namespace quillmere
