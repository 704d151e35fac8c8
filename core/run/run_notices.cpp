/*
 * Puts together the Japanese wording of a run's closing notices and failure log lines and sends it
 * through the caller's Reporter, keeping no state between calls.
 */
#include "run/run_notices.h"

#include <string>

namespace quillmere {

void report_read_failure(Reporter& reporter, std::string_view reason)
{
    reporter.notice(NoticeKind::error, "読み込みエラー", "XMLの読み込みに失敗しました。\n" + std::string(reason));
    reporter.log("❌ XML読み込み失敗: " + std::string(reason));
}

void report_save_failure(Reporter& reporter, std::string_view reason)
{
    reporter.log("❌ 保存失敗: " + std::string(reason));
    reporter.notice(NoticeKind::error, "保存エラー", "XMLの保存に失敗しました。\n" + std::string(reason));
}

void notice_saved(Reporter& reporter, size_t updated, std::string_view save_paths)
{
    // `updated` counts entries, not files: for an index it takes in the pages of the listed
    // sitemaps and the index's own entries.
    reporter.notice(NoticeKind::information, "保存完了",
                    std::to_string(updated) + " 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" +
                        std::string(save_paths));
}

void notice_nothing_to_update(Reporter& reporter)
{
    reporter.notice(NoticeKind::information, "更新不要", "すべてのファイルが最新の状態です。");
}

}  // namespace quillmere
