/*
 * Presses one of the window's two path buttons once per scripted answer, then compares the stored
 * path, its label, the dialog calls and the log with a table row. Each row gets its own window,
 * dialogs and updater, so no path or log line carries over. ScriptedDialogs hands the answers back
 * in order, and an empty one stands for a cancel. The checks run after the last press, so they see
 * the final state only.
 */
#include "main_window_fixture.h"

#include <QDir>
#include <QString>

namespace {

enum class Chooser { sitemap, folder };

struct Case {
    const char* name;
    Chooser chooser;
    std::vector<QString> answers;  // one press of the button each
    std::string path;
    QString label;
    // Counts the presses that return a path: "/a.xml" then a cancel gives 1, while "/a.xml" twice
    // gives 2, because choosing the same path again is logged again.
    int log_lines;
};

TEST(Choosers, KeepTheLatestPathShowItAndLogEachChoice)
{
    const Case cases[] = {
        {"sitemap cancelled", Chooser::sitemap, {""}, "", "sitemap.xml: 未選択", 0},
        {"sitemap chosen", Chooser::sitemap, {"/site/sitemap.xml"}, "/site/sitemap.xml",
         "XMLファイル: /site/sitemap.xml", 1},
        {"sitemap chosen again, same path", Chooser::sitemap, {"/a.xml", "/a.xml"}, "/a.xml",
         "XMLファイル: /a.xml", 2},
        {"sitemap replaced", Chooser::sitemap, {"/a.xml", "/サイト/b.xml"}, "/サイト/b.xml",
         "XMLファイル: /サイト/b.xml", 2},
        {"sitemap cancelled after a choice", Chooser::sitemap, {"/a.xml", ""}, "/a.xml",
         "XMLファイル: /a.xml", 1},
        {"sitemap path with markup", Chooser::sitemap, {"/tmp/<b>x</b>.xml"}, "/tmp/<b>x</b>.xml",
         "XMLファイル: /tmp/<b>x</b>.xml", 1},
        {"folder cancelled", Chooser::folder, {""}, "", "対象フォルダ: 未選択", 0},
        {"folder chosen", Chooser::folder, {"/var/www"}, "/var/www", "対象フォルダ: /var/www", 1},
        {"folder chosen again, same path", Chooser::folder, {"/var/www", "/var/www"}, "/var/www",
         "対象フォルダ: /var/www", 2},
        {"folder cancelled after a choice", Chooser::folder, {"C:\\site", ""}, "C:\\site",
         "対象フォルダ: C:\\site", 1},
        {"folder with markup", Chooser::folder, {"/srv/<i>&amp;</i>"}, "/srv/<i>&amp;</i>",
         "対象フォルダ: /srv/<i>&amp;</i>", 1},
    };
    // Both arrays are indexed by which, so the sitemap entry has to stay first.
    const std::string expected_chooser[] = {"open_sitemap", "choose_folder"};
    const std::string log_message[] = {"XMLファイルを選択しました。", "対象フォルダを選択しました。"};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        ScriptedDialogs dialogs;
        quillmere::SitemapUpdater updater(&window, dialogs, [] { return QTime(9, 5, 3); });
        // Buttons are picked by their position among the window's direct children, so the sitemap
        // button must come before the folder button there.
        const auto pressed = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
        const int which = c.chooser == Chooser::sitemap ? 0 : 1;

        for (const QString& answer : c.answers) {
            dialogs.answers.push_back(answer);
            pressed[which]->click();
        }

        const std::string& chosen = which == 0 ? updater.sitemap_path : updater.folder_path;
        const std::string& other = which == 0 ? updater.folder_path : updater.sitemap_path;
        // Windows writes the chosen paths with backslashes.
        EXPECT_EQ(chosen, QDir::toNativeSeparators(QString::fromStdString(c.path)).toStdString());
        // The path of the chooser that was not used must stay empty, which catches a handler that
        // writes to the wrong field.
        EXPECT_EQ(other, "");
        const quillmere::WrappingLabel* label = which == 0 ? updater.label_sitemap : updater.label_folder;
        // The conversion covers the whole label, so on Windows the slash in a tag such as </b>
        // changes too, just as it does in the path.
        EXPECT_EQ(label->text(), QDir::toNativeSeparators(c.label));
        // A cancelled press still opens the chooser, so this counts answers, not log lines.
        EXPECT_EQ(dialogs.opened, std::vector<std::string>(c.answers.size(), expected_chooser[which]));
        EXPECT_EQ(dialogs.parents, std::vector<QWidget*>(c.answers.size(), &window));

        QString log;
        for (int i = 0; i < c.log_lines; ++i)
            log += QString::fromStdString("[09:05:03] " + log_message[which] + "\n");
        EXPECT_EQ(updater.status_text->toPlainText(), log);
    }
}

}  // namespace
