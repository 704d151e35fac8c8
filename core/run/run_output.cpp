/*
 * Sends a sitemap, as a document or as ready bytes, to a stream, a plain file or a gzip file. Both
 * save functions wrap their source in a callback and share write_output, which picks the sink,
 * runs the callback once and commits the file last.
 */
#include "run/run_output.h"

#include "xml/gzip.h"
#include "xml/replacement_file.h"
#include "xml/xml_writer.h"

#include <functional>

namespace quillmere {

namespace {

using Fill = std::function<void(ByteSink&)>;

void write_output(const std::string& save_path, const RunHooks& hooks, bool compressed, const Fill& fill)
{
    if (hooks.output_stream) {
        // Handed over whole, so that the stream never sees a character cut in two.
        StringSink text;
        fill(text);
        hooks.output_stream(text.bytes);
        return;
    }
    ReplacementFile file(save_path,
                         hooks.output_path.empty() ? ExistingTarget::replaced : ExistingTarget::replaced_if_writable);
    if (compressed) {
        GzipSink gzip(file);
        fill(gzip);
        gzip.finish();
    } else {
        fill(file);
    }
    // An exception from the fill or from finish leaves before this line, so a half-written result
    // is never committed.
    file.commit();
}

}  // namespace

bool names_compressed_file(std::string_view path)
{
    if (path.size() < 3)
        return false;
    const std::string_view ending = path.substr(path.size() - 3);
    // OR with 0x20 folds ASCII capitals: 'G' is 0x47 and becomes 0x67, 'g', so "MAP.XML.GZ" counts
    // as compressed.
    return ending[0] == '.' && (ending[1] | 0x20) == 'g' && (ending[2] | 0x20) == 'z';
}

void save_document(const SitemapDocument& document, const std::string& save_path, const RunHooks& hooks,
                   bool compressed)
{
    write_output(save_path, hooks, compressed, [&](ByteSink& sink) { write_document(document, sink); });
}

void save_bytes(std::string_view bytes, const std::string& save_path, const RunHooks& hooks, bool compressed)
{
    write_output(save_path, hooks, compressed, [&](ByteSink& sink) { sink.write(bytes); });
}

}  // namespace quillmere
