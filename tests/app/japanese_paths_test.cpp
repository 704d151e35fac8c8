/*
 * Runs a complete update through the window's three buttons on real files with Japanese names,
 * once with a readable sitemap and once with a missing one. The first two buttons take their paths
 * from scripted answers, and the third starts the run, which ends in a single notice. Both cases
 * share one scratch folder but have their own window and updater, so each log starts empty.
 */
#include "main_window_fixture.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"

#include <QDir>

#include <filesystem>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

// Records notices instead of failing on them as the base class does, since a run is expected to
// end with one.
class NoticeLog : public ScriptedDialogs {
public:
    QStringList notices;
    void notice(QWidget*, quillmere::NoticeKind, const QString& title, const QString& text) override
    {
        notices << title + " | " + text;
    }
};

// Gives a path in the form the window displays it, with the platform's own separators, so
// expectations hold on Windows as well.
QString shown(const fs::path& path) { return QDir::toNativeSeparators(QString::fromStdString(utf8_of(path))); }

// Chosen through the window, a sitemap and a site folder with Japanese names
// appear exactly as chosen in the labels, the log lines and the notices.
TEST(JapanesePaths, LabelsLogAndNoticesShowThePathsExactly)
{
    const ScratchFolder scratch;
    const fs::path site = scratch.path() / path_of("公開サイト");
    const fs::path maps = scratch.path() / path_of("地図 フォルダ");
    fs::create_directories(site / path_of("記事"));
    fs::create_directories(maps);
    write_file(site / path_of("記事/ページ.html"), "a");
    // This is later than the lastmod of 2025-01-01 written below, so the run finds exactly one
    // entry to update.
    set_file_time(site / path_of("記事/ページ.html"), 1740787200);  // 2025-03-01T00:00:00Z
    // The loc holds the page's path as percent-encoded UTF-8, where %E8%A8%98%E4%BA%8B is 記事. The
    // run has to match it with the file on disk, and the log must show the readable form.
    write_file(maps / path_of("サイトマップ.xml"),
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>https://example.com/"
               "%E8%A8%98%E4%BA%8B/%E3%83%9A%E3%83%BC%E3%82%B8.html</loc><lastmod>2025-01-01</lastmod></url>"
               "</urlset>");
    struct Case {
        const char* name;
        fs::path sitemap;
        bool saved;
    };
    const Case cases[] = {
        {"saved beside the sitemap", maps / path_of("サイトマップ.xml"), true},
        {"a sitemap that is not there", maps / path_of("無い.xml"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        NoticeLog dialogs;
        quillmere::SitemapUpdater updater(&window, dialogs, [] { return QTime(9, 5, 3); });
        // The order follows the presses below: sitemap first, then folder. A further chooser would
        // find no answer left and fail the test.
        dialogs.answers = {shown(c.sitemap), shown(site)};
        const auto buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
        buttons[0]->click();
        buttons[1]->click();
        buttons[2]->click();

        EXPECT_EQ(updater.label_sitemap->text(), "XMLファイル: " + shown(c.sitemap));
        EXPECT_EQ(updater.label_folder->text(), "対象フォルダ: " + shown(site));
        const QStringList log = updater.status_text->toPlainText().split('\n');
        // Stops here if there is no notice, because the checks below read the first entry.
        ASSERT_EQ(dialogs.notices.size(), 1);
        if (c.saved) {
            // The saved copy joins the original in this folder, which makes two names. Taking the
            // first as the copy relies on names_in listing it ahead of サイトマップ.xml.
            std::vector<std::string> names = names_in(maps);
            ASSERT_EQ(names.size(), 2u);
            const QString copy = shown(maps / path_of(names[0]));
            EXPECT_TRUE(log.contains("[09:05:03] ✅ 更新: 記事/ページ.html  [2025-01-01 -> 2025-03-01T00:00:00Z]"))
                << log.join('\n').toStdString();
            EXPECT_TRUE(log.contains("[09:05:03] 💾 1 件更新し、保存しました: " + copy)) << log.join('\n').toStdString();
            EXPECT_EQ(dialogs.notices[0], "保存完了 | 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + copy);
        } else {
            // Entries 0 and 1 come from the two choosers, so entry 3 is the second line that the
            // run itself logs.
            EXPECT_TRUE(log[3].startsWith("[09:05:03] ❌ XML読み込み失敗: ")) << log[3].toStdString();
            EXPECT_TRUE(log[3].contains(shown(c.sitemap))) << log[3].toStdString();
            EXPECT_TRUE(dialogs.notices[0].startsWith("読み込みエラー | XMLの読み込みに失敗しました。\n"));
            EXPECT_TRUE(dialogs.notices[0].contains(shown(c.sitemap))) << dialogs.notices[0].toStdString();
        }
    }
}

}  // namespace
