// Helpers shared by the document tests: fixture bytes, a sink that keeps
// what is written, and a structural comparison of two trees.
#pragma once

#include "xml/sitemap_document.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quillmere::testing {

inline std::string fixture_path(const std::string& name)
{
    return std::string(QUILLMERE_FIXTURES) + "/document/" + name;
}

inline std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder()
        : path_(std::filesystem::temp_directory_path() / ("quillmere-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directory(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::set<std::string> names() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void put_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct StringSink : ByteSink {
    std::string bytes;
    void write(std::string_view piece) override { bytes.append(piece); }
};

inline std::string written(const SitemapDocument& document, LineEnd line_end = LineEnd::lf)
{
    StringSink sink;
    write_document(document, sink, line_end);
    return sink.bytes;
}

// Walks both trees side by side, without recursion, and expects the same
// names, attributes, texts and tails everywhere.
inline void expect_same_tree(XmlElement a, XmlElement b)
{
    std::vector<std::pair<XmlElement, XmlElement>> pending = {{a, b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        ASSERT_EQ(bool(x), bool(y));
        if (!x)
            continue;
        ASSERT_EQ(x.namespace_uri(), y.namespace_uri());
        ASSERT_EQ(x.local_name(), y.local_name());
        ASSERT_EQ(x.text(), y.text()) << x.local_name();
        ASSERT_EQ(x.tail(), y.tail()) << x.local_name();
        ASSERT_EQ(x.attribute_count(), y.attribute_count()) << x.local_name();
        for (size_t i = 0; i < x.attribute_count(); ++i) {
            ASSERT_EQ(x.attribute_namespace_uri(i), y.attribute_namespace_uri(i));
            ASSERT_EQ(x.attribute_local_name(i), y.attribute_local_name(i));
            ASSERT_EQ(x.attribute_value(i), y.attribute_value(i));
        }
        pending.emplace_back(x.next_sibling(), y.next_sibling());
        pending.emplace_back(x.first_child(), y.first_child());
    }
}

}  // namespace quillmere::testing
