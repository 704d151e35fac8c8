/*
 * Takes the entries of one sitemap, compares each lastmod with the time of its file, and writes
 * newer times into the document in memory. Page times come from the FileTimes source, which is
 * told of the files beforehand where it answers in one go. The count of updated entries decides
 * the ending: none leads to the closing without an update, some lead to a save, or to would_update
 * in a check. read_for_run supplies the document, and entry_files gives the index's run the same
 * file list.
 */
#include "run/sitemap_pass.h"

#include "failure.h"
#include "lastmod/lastmod.h"
#include "platform/regular_file.h"
#include "platform/same_file.h"
#include "run/dated_copy.h"
#include "run/run_notices.h"
#include "run/run_output.h"
#include "text/white_space.h"
#include "url/full_path.h"
#include "url/url_path.h"
#include "xml/prefix_table.h"
#include "xml/sitemap_document.h"
#include "xml/xml_reader.h"

namespace quillmere {
namespace {

class SitemapPass {
public:
    SitemapPass(SitemapFile& file, const std::string& sitemap_path, const std::string& folder_path,
                Reporter& reporter, const RunHooks& hooks, RunMode mode, FileTimes& times)
        : file_(file), sitemap_path_(sitemap_path), folder_path_(folder_path), reporter_(reporter), hooks_(hooks),
          mode_(mode), times_(times)
    {
    }

    RunResult run()
    {
        set_default_namespace(sitemap_namespace);
        const std::vector<XmlElement> entries = find_entries(file_.document.root());
        // entry_files applies the same loc rule as check_entry but does not test whether the file
        // is there, so the source may be told of files that time_of is never asked for.
        if (times_.answers_all_at_once())
            times_.expect(entry_files(entries, folder_path_));
        for (XmlElement entry : entries)
            check_entry(entry);
        const DocumentKind kind = entries.empty() ? DocumentKind::no_entries : DocumentKind::sitemap;
        // An empty lastmod added by check_entry is no update by itself: if no date was written,
        // the document is left unsaved.
        if (counts_.updated == 0)
            return {close_with_nothing_to_update(), counts_, kind};
        return {mode_ == RunMode::check ? RunOutcome::would_update : save(), counts_, kind};
    }

private:
    // A run logs a line for nearly every entry: lines and notice texts are
    // put together in one buffer that keeps its room.
    const std::string& joined(std::initializer_list<std::string_view> pieces)
    {
        // clear keeps the capacity. The returned reference holds good until the next call, and no
        // piece may point into line_, since it is emptied first.
        line_.clear();
        for (std::string_view piece : pieces)
            line_ += piece;
        return line_;
    }

    void log(std::initializer_list<std::string_view> pieces) { reporter_.log(joined(pieces)); }

    void check_entry(XmlElement entry)
    {
        XmlElement loc = find_child(entry, "loc");
        XmlElement lastmod = find_child(entry, "lastmod");
        const std::string_view url = strip(loc.text());
        if (!loc || url.empty()) {
            reporter_.log("⚠ <loc> が見つからない、または空です。スキップします。");
            return;
        }
        if (!lastmod) {
            lastmod = add_lastmod(entry);
            log({"ℹ <lastmod> が無かったため新規追加: ", url});
        }
        const std::string url_path = url_to_path(url);
        const std::optional<std::string> file = full_path(folder_path_, url_path);
        // Entries skipped for their loc are not counted. Of five entries, one without loc and one
        // whose file is missing, checked is 4 and missing is 1.
        ++counts_.checked;
        if (!file || !is_regular_file(*file)) {
            log({"⚠ ファイルが見つかりません: ", url_path});
            ++counts_.missing;
            return;
        }
        // An empty std::function throws when called, hence the test.
        if (hooks_.file_found)
            hooks_.file_found(*file);
        check_times(lastmod, url_path, *file);
    }

    // The time step runs under one guard: a failure of the file's time ends
    // it before the lastmod text is looked at.
    void check_times(XmlElement lastmod, const std::string& url_path, const std::string& file)
    {
        // Stays valid after set_text: the document keeps every text it held.
        const std::string_view old_text = lastmod.text();
        Instant file_dt_cmp;
        std::optional<Instant> lastmod_dt_cmp;
        try {
            file_dt_cmp = times_.time_of(file);
            if (!is_white_space_only(old_text))
                lastmod_dt_cmp = whole_second(parse_lastmod(old_text));
        } catch (const DateFormatFailure& failure) {
            // Only a bad date counts as invalid_date; a failure in the handler below is logged and
            // leaves the entry counted as checked alone.
            log({"⚠ 日付形式不正: ", old_text, " (", failure.what(), ")"});
            ++counts_.invalid_date;
            return;
        } catch (const std::exception& failure) {
            log({"⚠ 処理中エラー: ", url_path, " (", failure.what(), ")"});
            return;
        }
        // No lastmod value means an update whatever the file's time. With lastmod at 10:00:00, a
        // file time of 10:00:00 is up to date and 10:00:01 brings an update.
        if (lastmod_dt_cmp && file_dt_cmp <= *lastmod_dt_cmp) {
            log({"🟢 最新です: ", url_path});
            return;
        }
        const std::string_view old_value = old_text.empty() ? std::string_view("(空)") : strip(old_text);
        const std::string new_value = format_utc_z(file_dt_cmp);
        set_text(lastmod, new_value);
        log({"✅ 更新: ", url_path, "  [", old_value, " -> ", new_value, "]"});
        ++counts_.updated;
    }

    // The sitemap itself is written compressed where it was read so; any
    // other file where its name says so.
    bool output_compressed() const
    {
        const std::string& output = hooks_.output_path;
        // A stream and a dated copy are always plain. A sitemap read compressed from "map.xml" is
        // compressed again when saved over itself, but written plain to a separate "copy.xml".
        return !hooks_.output_stream && !output.empty() &&
               (names_compressed_file(output) || (file_.compressed && same_file(output, sitemap_path_)));
    }

    RunOutcome save()
    {
        std::string save_path;
        try {
            // The clock and the path are inside the guard too, so a failure there ends as
            // save_failed, like one in writing.
            save_path = hooks_.output_path.empty() ? dated_copy_path(sitemap_path_, hooks_.now()) : hooks_.output_path;
            save_document(file_.document, save_path, hooks_, output_compressed());
        } catch (const std::exception& failure) {
            return report_save_failure(failure);
        }
        const std::string updated = std::to_string(counts_.updated);
        // Reached only after the save has returned, so these lines never follow a failed save.
        log({"💾 ", updated, " 件更新し、保存しました: ", save_path});
        log({"📊 チェック: ", std::to_string(counts_.checked), " 件 / 更新: ", updated,
             " 件 / 未検出: ", std::to_string(counts_.missing), " 件 / 日付不正: ",
             std::to_string(counts_.invalid_date), " 件"});
        notice_saved(reporter_, counts_.updated, save_path);
        return RunOutcome::saved;
    }

    RunOutcome report_save_failure(const std::exception& failure)
    {
        // The member hides the free function of the same name; without the qualifier the call
        // would find the member and not compile.
        quillmere::report_save_failure(reporter_, failure.what());
        return RunOutcome::save_failed;
    }

    // A named output always ends holding the whole current sitemap: with
    // nothing changed that is the sitemap's own bytes, and the sitemap itself
    // already holds them.
    RunOutcome close_with_nothing_to_update()
    {
        log({"🔍 更新不要。チェック: ", std::to_string(counts_.checked), " 件 / 未検出: ",
             std::to_string(counts_.missing), " 件 / 日付不正: ", std::to_string(counts_.invalid_date), " 件"});
        const std::string& output = hooks_.output_path;
        // A stream gets the bytes even when the output is the sitemap itself, since it has
        // received nothing yet.
        if (mode_ == RunMode::update && !output.empty() && (hooks_.output_stream || !same_file(output, sitemap_path_))) {
            try {
                // UpdateRun reads the file whole whenever an output is named, so the bytes are
                // there. The summary is already logged, so a failure here follows it in the log.
                save_bytes(file_.bytes, output, hooks_, output_compressed());
            } catch (const std::exception& failure) {
                return report_save_failure(failure);
            }
        }
        notice_nothing_to_update(reporter_);
        return RunOutcome::nothing_to_update;
    }

    SitemapFile& file_;
    const std::string& sitemap_path_;
    const std::string& folder_path_;
    Reporter& reporter_;
    const RunHooks& hooks_;
    const RunMode mode_;
    FileTimes& times_;
    RunCounts counts_;
    std::string line_;
};

}  // namespace

std::optional<SitemapFile> read_for_run(const std::string& sitemap_path, Reporter& reporter, bool whole_file)
{
    reporter.log("XMLファイルを読み込み中...");
    try {
        if (whole_file)
            return read_sitemap_file(sitemap_path);
        // This form keeps no bytes and marks the file as not compressed, which suits a run without
        // a named output.
        return SitemapFile{read_document(sitemap_path), {}, false};
    } catch (const std::exception& failure) {
        report_read_failure(reporter, failure.what());
        return std::nullopt;
    }
}

std::vector<std::string> entry_files(const std::vector<XmlElement>& entries, const std::string& folder_path)
{
    std::vector<std::string> files;
    for (XmlElement entry : entries) {
        XmlElement loc = find_child(entry, "loc");
        const std::string_view url = strip(loc.text());
        if (!loc || url.empty())
            continue;
        if (std::optional<std::string> file = full_path(folder_path, url_to_path(url)))
            files.push_back(std::move(*file));
    }
    return files;
}

RunResult run_pass(SitemapFile& file, const std::string& sitemap_path, const std::string& folder_path,
                   Reporter& reporter, const RunHooks& hooks, RunMode mode, FileTimes& times)
{
    return SitemapPass(file, sitemap_path, folder_path, reporter, hooks, mode, times).run();
}

}  // namespace quillmere
