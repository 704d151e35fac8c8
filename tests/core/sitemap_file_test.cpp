/*
 * Writes sitemaps to a scratch file, reads them back through read_sitemap_file and checks either
 * the parsed result or the exact reason in the ReadFailure. Documents are built in memory, and
 * compressed ones pass through GzipSink first. One test covers the size limit, the other how the
 * first bytes decide between inflating and parsing as XML. The cases of a test share one path, so
 * each write replaces the file of the case before.
 */
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "xml/gzip.h"
#include "xml/sitemap_file.h"
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmere {
namespace {

using testing::ScratchFolder;
using testing::write_file;

std::string gzip(const std::string& bytes)
{
    // The bytes may be taken only after finish(), since a gzip stream is complete only once its
    // trailer is written.
    StringSink out;
    GzipSink sink(out);
    sink.write(bytes);
    sink.finish();
    return out.bytes;
}

std::string document_of(size_t entries)
{
    std::string xml = "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>";
    for (size_t i = 0; i < entries; ++i)
        xml += "<url><loc>https://example.com/" + std::to_string(i) + "</loc></url>";
    return xml + "</urlset>";
}

// The bound holds to the byte for a plain file and for what a compressed
// one inflates to, across the pieces both are read in.
TEST(SitemapFile, SizeBoundHoldsToTheByteCompressedOrNot)
{
    // About 229,000 bytes, so a read in pieces of 65,536 needs a fourth, partly filled one.
    const std::string large = document_of(5000);  // past several pieces of 64 KiB
    constexpr size_t piece = size_t{1} << 16;
    struct Case {
        const char* name;
        std::string document;
        bool compressed;
        // Counts document bytes, so for a compressed case it is compared with the inflated size,
        // not with the smaller file on disk.
        size_t limit;
        std::string failure;  // empty where it is read
    };
    // The document cut at 131,073 bytes is not well-formed either; its expected reason shows that
    // the size limit is reported rather than the XML error.
    const Case cases[] = {
        {"plain, exactly the bound", large, false, large.size(), ""},
        {"plain, one byte past it", large, false, large.size() - 1,
         "the sitemap is larger than " + std::to_string(large.size() - 1) + " bytes: "},
        {"plain, one byte past a bound where a piece of the read ends", large.substr(0, 2 * piece + 1), false,
         2 * piece, "the sitemap is larger than 131072 bytes: "},
        {"compressed, exactly the bound", large, true, large.size(), ""},
        {"compressed, one byte past it", large, true, large.size() - 1,
         "the compressed sitemap inflates to more than " + std::to_string(large.size() - 1) + " bytes: "},
    };
    ScratchFolder scratch;
    const std::string path = scratch.file("map.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path, c.compressed ? gzip(c.document) : c.document);
        if (c.failure.empty()) {
            const SitemapFile file = read_sitemap_file(path, c.limit);
            EXPECT_EQ(file.bytes, c.document);
            EXPECT_EQ(file.compressed, c.compressed);
            // The fixed count holds because the cases expected to succeed all use the whole
            // document of 5000 entries.
            EXPECT_EQ(find_entries(file.document.root()).size(), 5000u);
        } else {
            try {
                read_sitemap_file(path, c.limit);
                ADD_FAILURE() << "read";
            } catch (const ReadFailure& failure) {
                EXPECT_EQ(failure.reason(), c.failure + path);
            }
        }
    }
}

// Only gzip's own two bytes make a file compressed; anything else is XML.
TEST(SitemapFile, OnlyGzipsMagicMakesAFileCompressed)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure;
    };
    const Case cases[] = {
        {"one byte of the magic", "\x1f", "not well-formed (invalid token): line 1, column 0"},
        {"the magic and nothing else", "\x1f\x8b", "the compressed sitemap is cut short: "},
        {"empty", "", "no element found: line 1, column 0"},
    };
    ScratchFolder scratch;
    const std::string path = scratch.file("map.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path, c.bytes);
        try {
            read_sitemap_file(path);
            ADD_FAILURE() << "read";
        } catch (const ReadFailure& failure) {
            // A reason ending in ": " is followed by the path; the XML parser's reasons end with a
            // position and are compared as they stand.
            EXPECT_EQ(failure.reason(), c.failure.ends_with(": ") ? c.failure + path : c.failure);
        }
    }
}

}  // namespace
}  // namespace quillmere
