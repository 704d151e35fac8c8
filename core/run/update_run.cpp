/*
 * Sets up a run from the caller's paths and hooks and sends it to the right worker. UpdateRun
 * picks the source of file times, checks that both paths are given, reads the document, and hands
 * it to run_pass or, for an index in the script run, to run_index. The three public functions
 * differ in the mode and Reading they pass and in whether the counts are returned.
 */
#include "run/update_run.h"

#include "platform/same_file.h"
#include "run/sitemap_index.h"
#include "run/sitemap_pass.h"

namespace quillmere {
namespace {

// `document` skips the index test, so an index goes to run_pass; the file is still read whole if
// an output is named.
enum class Reading { document, whole_file_and_index };

class UpdateRun {
public:
    UpdateRun(const std::string& sitemap_path, const std::string& folder_path, Reporter& reporter,
              const RunHooks& hooks, RunMode mode)
        : sitemap_path_(sitemap_path), folder_path_(folder_path), reporter_(reporter), hooks_(hooks), mode_(mode),
          times_(hooks.file_times ? *hooks.file_times : file_system_times_)
    {
    }

    RunResult run(Reading reading)
    {
        // Stops before anything is read, with all counts at zero.
        if (sitemap_path_.empty() || folder_path_.empty()) {
            reporter_.notice(NoticeKind::warning, "エラー", "XMLファイルとフォルダの両方を選択してください。");
            return {RunOutcome::stopped_by_guard, {}};
        }
        // A run that names an output reads the file whole, so that it can
        // pass the bytes on where nothing changes.
        const bool whole_file = reading == Reading::whole_file_and_index || !hooks_.output_path.empty();
        std::optional<SitemapFile> file = read_for_run(sitemap_path_, reporter_, whole_file);
        if (!file)
            return {RunOutcome::read_failed, {}};
        if (reading == Reading::whole_file_and_index && is_sitemap_index(file->document.root()))
            return run_index_in_place(*file);
        return run_pass(*file, sitemap_path_, folder_path_, reporter_, hooks_, mode_, times_);
    }

private:
    // Another copy of an index would leave its links naming the old sitemaps.
    RunResult run_index_in_place(SitemapFile& index)
    {
        // A stream or an empty output path rules out saving in place, so same_file is asked only
        // with a path. A check goes on whatever the output, as it writes nothing.
        const bool in_place =
            !hooks_.output_stream && !hooks_.output_path.empty() && same_file(hooks_.output_path, sitemap_path_);
        if (mode_ == RunMode::update && !in_place)
            return {RunOutcome::index_output_refused, {}, DocumentKind::sitemap_index};
        return run_index(index, sitemap_path_, folder_path_, reporter_, hooks_, mode_, times_);
    }

    const std::string& sitemap_path_;
    const std::string& folder_path_;
    Reporter& reporter_;
    const RunHooks& hooks_;
    const RunMode mode_;
    // Declared before times_, which may refer to it, so that it is constructed first.
    FileSystemTimes file_system_times_;
    FileTimes& times_;
};

}  // namespace

RunOutcome update_sitemap(const std::string& sitemap_path, const std::string& folder_path,
                          Reporter& reporter, const RunHooks& hooks)
{
    return UpdateRun(sitemap_path, folder_path, reporter, hooks, RunMode::update).run(Reading::document).outcome;
}

RunResult check_sitemap(const std::string& sitemap_path, const std::string& folder_path,
                        Reporter& reporter, const RunHooks& hooks)
{
    return UpdateRun(sitemap_path, folder_path, reporter, hooks, RunMode::check).run(Reading::document);
}

RunResult run_sitemap_file(const std::string& sitemap_path, const std::string& folder_path, Reporter& reporter,
                           const RunHooks& hooks, RunMode mode)
{
    return UpdateRun(sitemap_path, folder_path, reporter, hooks, mode).run(Reading::whole_file_and_index);
}

}  // namespace quillmere
