/*
 * Runs a sitemap index from listing to closing notice. The listed sitemaps are first found and
 * read into Listed records, then their pages' times are asked for together where the source can do
 * that, and then run_pass works on one sitemap after another. After a pass the index entry takes
 * the newest lastmod left in that sitemap's document, so the pass has to come first. Counts, saved
 * paths and the index's own number of changes gather in IndexRun, and close uses them to save the
 * index, log the totals and choose the outcome.
 */
#include "run/sitemap_index.h"

#include "failure.h"
#include "lastmod/lastmod.h"
#include "platform/regular_file.h"
#include "platform/same_file.h"
#include "run/run_notices.h"
#include "run/run_output.h"
#include "run/sitemap_pass.h"
#include "text/white_space.h"
#include "url/full_path.h"
#include "url/url_path.h"
#include "xml/prefix_table.h"
#include "xml/xml_reader.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace quillmere {

namespace {

// The sitemaps of an index are read up front; the index's own failures
// while doing so are read failures of the index.
class ListingFailure : public Failure {
public:
    using Failure::Failure;
};

// A listed sitemap's own closing notice would say less than the index's
// one at the end; its warnings and errors still go out.
class ListedReporter : public Reporter {
public:
    explicit ListedReporter(Reporter& reporter) : reporter_(reporter) {}
    void log(std::string_view message) override { reporter_.log(message); }
    void notice(NoticeKind kind, std::string_view title, std::string_view text) override
    {
        if (kind != NoticeKind::information)
            reporter_.notice(kind, title, text);
    }

private:
    Reporter& reporter_;
};

// The files were all asked for at once before the first listed sitemap's
// pass, which then must not ask again.
class OneByOneTimes : public FileTimes {
public:
    // Only time_of is forwarded. answers_all_at_once and expect stay with the base class, so a
    // pass that calls them here does not reach the wrapped source.
    explicit OneByOneTimes(FileTimes& times) : times_(times) {}
    Instant time_of(const std::string& full_path) override { return times_.time_of(full_path); }

private:
    FileTimes& times_;
};

// One entry of the index with what was found for it. `file` holds a value exactly where `path` is
// set, until run_listed releases the document after its pass.
struct Listed {
    XmlElement entry;
    std::string url_path;
    std::string path;  // empty where no regular file below the folder is there
    std::optional<SitemapFile> file;
};

std::vector<XmlElement> listed_entries(XmlElement root)
{
    std::vector<XmlElement> entries;
    for (XmlElement child = root.first_child(); child; child = child.next_sibling()) {
        if (child.namespace_uri() == sitemap_namespace && child.local_name() == "sitemap")
            entries.push_back(child);
    }
    return entries;
}

// The newest lastmod among the entries that have a readable one.
std::optional<Instant> newest_lastmod(XmlElement root)
{
    std::optional<Instant> newest;
    for (XmlElement entry : find_entries(root)) {
        const std::string_view text = find_child(entry, "lastmod").text();
        if (is_white_space_only(text))
            continue;
        try {
            // The entry's current value in bring_up_lastmod goes through whole_second too, so both
            // sides of that comparison are treated alike. With 2024-01-05, an unreadable date and
            // 2024-03-02, the result is 2024-03-02.
            const Instant instant = whole_second(parse_lastmod(text));
            newest = newest ? std::max(*newest, instant) : instant;
        } catch (const Failure&) {
        }
    }
    return newest;
}

class IndexRun {
public:
    IndexRun(SitemapFile& index, const std::string& index_path, const std::string& folder_path, Reporter& reporter,
             const RunHooks& hooks, RunMode mode, FileTimes& times)
        : index_(index), index_path_(index_path), folder_path_(folder_path), reporter_(reporter), hooks_(hooks),
          mode_(mode), times_(times)
    {
    }

    RunResult run()
    {
        set_default_namespace(sitemap_namespace);
        std::vector<Listed> listed;
        try {
            listed = find_listed();
        } catch (const ListingFailure& failure) {
            report_read_failure(reporter_, failure.what());
            return {RunOutcome::read_failed, counts_, DocumentKind::sitemap_index};
        }
        // Entries without a usable loc never reach `listed`, so an index made up of nothing else
        // is reported as no_entries.
        const DocumentKind kind = listed.empty() ? DocumentKind::no_entries : DocumentKind::sitemap_index;
        ask_for_all_files(listed);
        OneByOneTimes one_by_one(times_);
        for (size_t i = 0; i < listed.size(); ++i) {
            reporter_.log("📄 サイトマップ " + std::to_string(i + 1) + "/" + std::to_string(listed.size()) + ": " +
                          listed[i].url_path);
            // Sitemaps saved before this point stay saved; the index is not written, and close is
            // not called.
            if (!run_listed(listed[i], one_by_one))
                return {RunOutcome::save_failed, counts_, kind};
        }
        return {close(listed.size()), counts_, kind};
    }

private:
    // Each listed sitemap that is there, read; a duplicate or an index among
    // them refuses the whole listing before anything is run.
    std::vector<Listed> find_listed()
    {
        std::vector<Listed> listed;
        std::set<std::string> seen;
        for (XmlElement entry : listed_entries(index_.document.root())) {
            XmlElement loc = find_child(entry, "loc");
            const std::string_view url = strip(loc.text());
            if (!loc || url.empty()) {
                reporter_.log("⚠ <loc> が見つからない、または空です。スキップします。");
                continue;
            }
            Listed item{entry, url_to_path(url), {}, std::nullopt};
            const std::optional<std::string> file = full_path(folder_path_, item.url_path);
            if (file && is_regular_file(*file)) {
                // Files are compared by canonical path, not by URL, so two spellings that lead to
                // one file are a duplicate. Entries whose file is not found are not compared.
                if (!seen.insert(canonical_path(*file)).second)
                    throw ListingFailure("the sitemap index lists one sitemap twice: " + item.url_path);
                item.path = *file;
                item.file = read_listed(item);
            }
            // An entry without a file is kept as well, so that run_listed can count and report it
            // in its place in the order.
            listed.push_back(std::move(item));
        }
        return listed;
    }

    SitemapFile read_listed(const Listed& item) const
    {
        try {
            SitemapFile file = read_sitemap_file(item.path);
            if (is_sitemap_index(file.document.root()))
                throw ListingFailure("the sitemap index lists another sitemap index, which is not followed: " +
                                     item.url_path);
            // Each is saved over itself, so its bytes are never passed on.
            file.bytes = std::string();
            return file;
        } catch (const ReadFailure& failure) {
            // Names the sitemap that could not be read. The ListingFailure thrown above is no
            // ReadFailure, so it passes this handler with its own text.
            throw ListingFailure(item.url_path + ": " + failure.what());
        }
    }

    // One walk of the history for the pages of every listed sitemap.
    void ask_for_all_files(const std::vector<Listed>& listed)
    {
        if (!times_.answers_all_at_once())
            return;
        std::vector<std::string> files;
        for (const Listed& item : listed) {
            if (item.file) {
                std::vector<std::string> more = entry_files(find_entries(item.file->document.root()), folder_path_);
                files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            }
        }
        // Has to happen before the first time_of, and one call covers all sitemaps. Pages are not
        // merged: one listed in two sitemaps is in the list twice.
        times_.expect(std::move(files));
    }

    // False where its save failed, which ends the index's run.
    bool run_listed(Listed& item, FileTimes& times)
    {
        // The listed sitemap counts as one checked item beside its pages: two sitemaps with 10 and
        // 5 usable entries give 2 + 10 + 5 = 17. A missing one adds one to checked and one to
        // missing.
        ++counts_.checked;
        if (!item.file) {
            reporter_.log("⚠ ファイルが見つかりません: " + item.url_path);
            ++counts_.missing;
            return true;
        }
        RunHooks hooks = hooks_;
        // Naming the sitemap itself makes run_pass save over it, and where nothing changed its
        // same_file test skips save_bytes, whose bytes read_listed has dropped. A check gets an
        // empty path, since it saves nothing.
        hooks.output_path = mode_ == RunMode::update ? item.path : std::string();
        // write_output prefers a stream to output_path, so one left set here would take the
        // sitemap's text away from its file.
        hooks.output_stream = nullptr;
        ListedReporter listed_reporter(reporter_);
        const RunResult result = run_pass(*item.file, item.path, folder_path_, listed_reporter, hooks, mode_, times);
        add(result.counts);
        if (result.outcome == RunOutcome::save_failed)
            return false;
        if (result.outcome == RunOutcome::saved)
            saved_paths_.push_back(item.path);
        if (result.outcome == RunOutcome::would_update)
            stale_ = true;
        // The pass has already put the new dates into the document in memory, in check mode too,
        // so the newest value includes them. The reset below then lets go of the document before
        // the next sitemap runs.
        bring_up_lastmod(item, newest_lastmod(item.file->document.root()));
        item.file.reset();
        return true;
    }

    void add(const RunCounts& counts)
    {
        counts_.checked += counts.checked;
        counts_.updated += counts.updated;
        counts_.missing += counts.missing;
        counts_.invalid_date += counts.invalid_date;
    }

    // The index entry of a listed sitemap, judged as a page is, with the
    // newest lastmod of the sitemap's entries for the file's time.
    void bring_up_lastmod(const Listed& item, std::optional<Instant> newest)
    {
        XmlElement lastmod = find_child(item.entry, "lastmod");
        const std::string_view old_text = lastmod.text();
        std::optional<Instant> current;
        try {
            if (!is_white_space_only(old_text))
                current = whole_second(parse_lastmod(old_text));
        } catch (const DateFormatFailure& failure) {
            reporter_.log("⚠ 日付形式不正: " + std::string(old_text) + " (" + failure.what() + ")");
            ++counts_.invalid_date;
            return;
        } catch (const Failure& failure) {
            reporter_.log("⚠ 処理中エラー: " + item.url_path + " (" + failure.what() + ")");
            return;
        }
        // Equal times count as up to date, and the index date never moves back. A sitemap without
        // a readable lastmod gives no `newest`, and its index entry stays as it is.
        if (!newest || (current && *newest <= *current)) {
            reporter_.log("🟢 最新です: " + item.url_path);
            return;
        }
        if (!lastmod) {
            // Added only once a new value is certain, unlike in the sitemap pass, so an up-to-date
            // index entry gains no empty element.
            lastmod = add_lastmod(item.entry);
            reporter_.log("ℹ <lastmod> が無かったため新規追加: " + std::string(strip(find_child(item.entry, "loc").text())));
        }
        const std::string old_value = old_text.empty() ? "(空)" : std::string(strip(old_text));
        const std::string new_value = format_utc_z(*newest);
        set_text(lastmod, new_value);
        reporter_.log("✅ 更新: " + item.url_path + "  [" + old_value + " -> " + new_value + "]");
        ++counts_.updated;
        // Kept apart from counts_.updated, which also holds page updates already saved in the
        // listed sitemaps; this number alone tells whether the index itself has to be saved.
        ++index_updated_;
    }

    RunOutcome close(size_t listed_count)
    {
        if (index_updated_ > 0 && mode_ == RunMode::update && !save_index())
            return RunOutcome::save_failed;
        reporter_.log("📊 合計（サイトマップ " + std::to_string(listed_count) + " 件）: チェック: " +
                      std::to_string(counts_.checked) + " 件 / 更新: " + std::to_string(counts_.updated) +
                      " 件 / 未検出: " + std::to_string(counts_.missing) + " 件 / 日付不正: " +
                      std::to_string(counts_.invalid_date) + " 件");
        // Tested before saved_paths_, which stays empty in a check and would otherwise lead to the
        // notice that nothing needs updating.
        if (mode_ == RunMode::check && (stale_ || index_updated_ > 0))
            return RunOutcome::would_update;
        if (saved_paths_.empty()) {
            notice_nothing_to_update(reporter_);
            return RunOutcome::nothing_to_update;
        }
        std::string places;
        for (const std::string& path : saved_paths_)
            places += (places.empty() ? "" : "\n") + path;
        notice_saved(reporter_, counts_.updated, places);
        return RunOutcome::saved;
    }

    bool save_index()
    {
        try {
            // Passing hooks_ on unchanged works because UpdateRun calls run_index for an update
            // only with output_path naming the index and no stream set.
            save_document(index_.document, index_path_, hooks_, index_.compressed);
        } catch (const std::exception& failure) {
            report_save_failure(reporter_, failure.what());
            return false;
        }
        saved_paths_.push_back(index_path_);
        reporter_.log("💾 サイトマップインデックスの " + std::to_string(index_updated_) +
                      " 件の<lastmod>を更新し、保存しました: " + index_path_);
        return true;
    }

    SitemapFile& index_;
    const std::string& index_path_;
    const std::string& folder_path_;
    Reporter& reporter_;
    const RunHooks& hooks_;
    const RunMode mode_;
    FileTimes& times_;
    RunCounts counts_;
    std::vector<std::string> saved_paths_;
    size_t index_updated_ = 0;
    bool stale_ = false;
};

}  // namespace

bool is_sitemap_index(XmlElement root)
{
    // A root called sitemapindex outside the sitemap namespace is not taken for an index.
    return root.namespace_uri() == sitemap_namespace && root.local_name() == "sitemapindex";
}

RunResult run_index(SitemapFile& index, const std::string& index_path, const std::string& folder_path,
                    Reporter& reporter, const RunHooks& hooks, RunMode mode, FileTimes& times)
{
    return IndexRun(index, index_path, folder_path, reporter, hooks, mode, times).run();
}

}  // namespace quillmere
