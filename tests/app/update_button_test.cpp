/*
 * Clicks through whole updates in the main window and checks the log, the notices and the saved
 * copy. Each test builds a site and a sitemap in a scratch folder, gives the site's file a known
 * time, and clicks the buttons for sitemap, folder and update in that order; one case clicks the
 * last alone. The answers to the file dialogs are set before the clicks, and two recording
 * subclasses of ScriptedDialogs keep the notices for comparison. The clock handed to the updater
 * stands at 21:05:03, so log lines can be compared whole.
 */
#include "main_window_fixture.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/scratch_folder.h"

#include <QPlainTextEdit>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using quillmere::testing::ScratchFolder;
using quillmere::testing::set_file_time;
using quillmere::testing::write_file;

namespace {

// Records each notice together with how much of the log was on screen when it
// was shown, so the order of notices and log lines can be checked.
class NoticeRecorder : public ScriptedDialogs {
public:
    // The updater takes the dialogs in its constructor, so the recorder has to exist first and the
    // pointer is still null at this point. It is kept by reference and sees the updater once the
    // test assigns it, which must happen before the first notice, since notice() follows the
    // pointer unchecked.
    explicit NoticeRecorder(const quillmere::SitemapUpdater* const& updater) : updater_(updater) {}
    std::vector<std::string> notices;
    void notice(QWidget* parent, quillmere::NoticeKind, const QString& title, const QString& text) override
    {
        EXPECT_EQ(parent, updater_->master);
        // Each logged message ends in a line feed, so their count is the number of finished lines.
        // "after 7 lines" thus shows that the whole log, summary included, was written before the
        // notice opened.
        notices.push_back(title.toStdString() + " | " + text.toStdString() + " | after " +
                          std::to_string(updater_->status_text->toPlainText().count('\n')) + " lines");
    }

private:
    // The test's own pointer variable has to outlive the recorder. An argument such as &updater
    // would bind this to a temporary that is gone once the constructor has finished.
    const quillmere::SitemapUpdater* const& updater_;
};

TEST(UpdateButton, RunsTheWholeUpdateIntoTheLogAndNotices)
{
    const ScratchFolder scratch;
    const fs::path root = scratch.path();
    fs::create_directories(root / "site" / "news");
    write_file(root / "site" / "news" / "a.html", "a");
    set_file_time(root / "site" / "news" / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
    // The first entry has a file newer than its lastmod and is updated; the second has no file and
    // is reported as missing. That gives the summary of 2 checked, 1 updated and 1 not found.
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
    // The buttons are used by their place in the list: 0 chooses the sitemap, 1 the folder and 2
    // starts the update. Another button put directly into the window ahead of these would shift
    // the indexes.
    const auto buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);

    // With nothing chosen yet the run stops at its guard, before it logs a line.
    buttons[2]->click();
    EXPECT_EQ(dialogs.notices, std::vector<std::string>{
        "エラー | XMLファイルとフォルダの両方を選択してください。 | after 0 lines"});

    dialogs.answers = {QString::fromStdString((root / "sitemap.xml").string()),
                       QString::fromStdString((root / "site").string())};
    buttons[0]->click();
    buttons[1]->click();
    // Drops the guard's notice, so the comparison at the end sees only those of the real run.
    dialogs.notices.clear();
    buttons[2]->click();

    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename().string().starts_with("sitemap-"))
            copies.push_back(entry.path());
    // An assertion that ends the test, because copies[0] is read next and does not exist in an
    // empty list.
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

// Records each notice with its kind.
class NoticeKinds : public ScriptedDialogs {
public:
    std::vector<std::string> notices;
    void notice(QWidget*, quillmere::NoticeKind kind, const QString& title, const QString& text) override
    {
        // The names are indexed by the value of the kind, so they have to stand in the order of
        // NoticeKind. A kind added or moved there needs the same change here, or the index picks a
        // wrong name or runs past the end.
        const char* const kinds[] = {"warning", "error", "information"};
        notices.push_back(std::string(kinds[static_cast<int>(kind)]) + ": " + title.toStdString() + " | " +
                          text.toStdString());
    }
};

// Each way a run ends reaches the window's dialogs as a notice of its own
// kind: a warning from the guard, an error where the sitemap cannot be read
// or the copy cannot be saved, information where the copy was saved or
// nothing needed updating. A save fails here because the sitemap's folder
// goes while the run logs its first update.
TEST(UpdateButton, EachNoticeOfARunHasItsKind)
{
    // The site's file is dated 2025-03-01T00:00:00Z. The January date here is older and leads to
    // an update, while the sitemap below names the file's own day and leaves nothing to do.
    const std::string stale = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                              "<url><loc>https://example.com/a.html</loc><lastmod>2025-01-01</lastmod></url></urlset>";
    const std::string current = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                                "<url><loc>https://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url></urlset>";
    struct Case {
        const char* name;
        bool chosen;
        std::string sitemap;
        bool folder_goes;
        // "SAVED" stands for the copy's path, "REASON" for the reason the
        // log gives.
        std::string notice;
    };
    const Case cases[] = {
        {"nothing chosen", false, stale, false, "warning: エラー | XMLファイルとフォルダの両方を選択してください。"},
        {"a sitemap that cannot be read", true, "", false,
         "error: 読み込みエラー | XMLの読み込みに失敗しました。\nno element found: line 1, column 0"},
        {"a copy that cannot be saved", true, stale, true, "error: 保存エラー | XMLの保存に失敗しました。\nREASON"},
        {"saved", true, stale, false, "information: 保存完了 | 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\nSAVED"},
        {"nothing to update", true, current, false, "information: 更新不要 | すべてのファイルが最新の状態です。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        // The sitemap has a folder of its own, so removing it takes away the place for the copy
        // but leaves the site's file to be found.
        const fs::path site = scratch.path() / "site", maps = scratch.path() / "maps";
        fs::create_directories(site);
        fs::create_directories(maps);
        write_file(site / "a.html", "a");
        set_file_time(site / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
        write_file(maps / "sitemap.xml", c.sitemap);

        QWidget window;
        quillmere::prepare_main_window(window);
        NoticeKinds dialogs;
        quillmere::SitemapUpdater updater(&window, dialogs, [] { return QTime(21, 5, 3); });
        // The signal arrives while log() is changing the text, so the folder goes after the
        // sitemap was read and before the copy is saved. Later lines call remove_all() again,
        // since the ✅ is still in the log; a folder that is already gone is no error to it, and
        // failed stays clear.
        QObject::connect(updater.status_text, &QPlainTextEdit::textChanged, [&] {
            std::error_code failed;
            if (c.folder_goes && updater.status_text->toPlainText().contains(QString::fromUtf8("✅")))
                fs::remove_all(maps, failed);
            EXPECT_FALSE(failed) << failed.message();
        });
        const auto buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
        if (c.chosen) {
            dialogs.answers = {QString::fromStdString((maps / "sitemap.xml").string()),
                               QString::fromStdString(site.string())};
            buttons[0]->click();
            buttons[1]->click();
        }
        buttons[2]->click();

        std::string expected = c.notice;
        // Leaves out the empty part after the last line feed, so that back() is the last real
        // line. For a failed save that line ends in the reason, which is cut out by the length of
        // the text before it.
        const QStringList log = updater.status_text->toPlainText().split('\n', Qt::SkipEmptyParts);
        if (const size_t at = expected.find("REASON"); at != std::string::npos)
            expected.replace(at, 6, log.back().toStdString().substr(std::string("[21:05:03] ❌ 保存失敗: ").size()));
        // The path of the copy is known only after the run. The 5 below is the length of the word
        // replaced, as 6 is for "REASON" above.
        if (const size_t at = expected.find("SAVED"); at != std::string::npos) {
            for (const auto& entry : fs::directory_iterator(maps)) {
                if (entry.path().filename().string().starts_with("sitemap-"))
                    expected.replace(at, 5, entry.path().string());
            }
        }
        EXPECT_EQ(dialogs.notices, std::vector<std::string>{expected});
    }
}

}  // namespace
