/*
 * Clicks the window's buttons as a user would, against a real sitemap and site folder on disk, and
 * checks the log and the notices word for word. NoticeRecorder takes the place of the dialogs,
 * giving the choosers scripted answers and noting each notice. The updater's clock is fixed at
 * 21:05:03, so the log can be compared as a whole.
 */
#include "main_window_fixture.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/scratch_folder.h"

#include <filesystem>

namespace fs = std::filesystem;
using quillmere::testing::ScratchFolder;
using quillmere::testing::set_file_time;
using quillmere::testing::write_file;

namespace {

// Records each notice together with how much of the log was on screen when it
// was shown, so the order of notices and log lines can be checked.
class NoticeRecorder : public ScriptedDialogs {
public:
    // Keeps a reference to the caller's pointer, not its value: the updater needs the dialogs when
    // it is made, so the pointer is still null here and is set afterwards. It must be set before
    // the first notice, outlive the recorder and have exactly this type, since a converted pointer
    // would bind to a temporary.
    explicit NoticeRecorder(const quillmere::SitemapUpdater* const& updater) : updater_(updater) {}
    std::vector<std::string> notices;
    void notice(QWidget* parent, quillmere::NoticeKind, const QString& title, const QString& text) override
    {
        EXPECT_EQ(parent, updater_->master);
        notices.push_back(title.toStdString() + " | " + text.toStdString() + " | after " +
                          std::to_string(updater_->status_text->toPlainText().count('\n')) + " lines");
    }

private:
    const quillmere::SitemapUpdater* const& updater_;
};

TEST(UpdateButton, RunsTheWholeUpdateIntoTheLogAndNotices)
{
    const ScratchFolder scratch;
    const fs::path root = scratch.path();
    fs::create_directories(root / "site" / "news");
    write_file(root / "site" / "news" / "a.html", "a");
    set_file_time(root / "site" / "news" / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
    // The file of the first entry is newer than its lastmod and gets updated; the second entry has
    // no file and counts as not found.
    write_file(root / "sitemap.xml",
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
               "<url><loc>https://example.com/news/a.html</loc><lastmod>2025-01-01</lastmod></url>"
               "<url><loc>https://example.com/b.html</loc><lastmod>2025-01-01</lastmod></url>"
               "</urlset>");

    QWidget window;
    quillmere::prepare_main_window(window);
    const quillmere::SitemapUpdater* shown = nullptr;
    NoticeRecorder dialogs(shown);
    quillmere::SitemapUpdater updater(&window, dialogs, [] { return QTime(21, 5, 3); });
    shown = &updater;
    const auto buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);

    // Clicked before anything is chosen, which must give an error notice and no log line.
    buttons[2]->click();
    EXPECT_EQ(dialogs.notices, std::vector<std::string>{
        "エラー | XMLファイルとフォルダの両方を選択してください。 | after 0 lines"});

    // One answer for each chooser, in the order of the clicks: the file, then the folder.
    dialogs.answers = {QString::fromStdString((root / "sitemap.xml").string()),
                       QString::fromStdString((root / "site").string())};
    buttons[0]->click();
    buttons[1]->click();
    dialogs.notices.clear();
    buttons[2]->click();

    // The copy's full name is not known beforehand, so it is found by its prefix, which
    // sitemap.xml lacks. Its path then goes into the expected texts.
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename().string().starts_with("sitemap-"))
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    const std::string save_path = copies[0].string();
    EXPECT_EQ(updater.status_text->toPlainText().toStdString(),
              "[21:05:03] XMLファイルを選択しました。\n"
              "[21:05:03] 対象フォルダを選択しました。\n"
              "[21:05:03] XMLファイルを読み込み中...\n"
              "[21:05:03] ✅ 更新: news/a.html  [2025-01-01 -> 2025-03-01T00:00:00Z]\n"
              "[21:05:03] ⚠ ファイルが見つかりません: b.html\n"
              "[21:05:03] 💾 1 件更新し、保存しました: " + save_path + "\n"
              "[21:05:03] 📊 チェック: 2 件 / 更新: 1 件 / 未検出: 1 件 / 日付不正: 0 件\n");
    EXPECT_EQ(dialogs.notices, std::vector<std::string>{
        "保存完了 | 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + save_path + " | after 7 lines"});
}

}  // namespace
