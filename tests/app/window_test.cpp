/*
 * Checks the main window's appearance: its starting texts and settings, the place and size of each
 * widget, its freedom to shrink, and the wrapping of a long path. Widget positions are read after
 * the window is shown and its layout activated, so they belong to the size or text just set.
 * stacked() lists the widgets from top to bottom, and the tables of gaps and stretched widgets are
 * indexed in the same order. Distances are in pixels.
 */
#include "main_window_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>

#include <cmath>

namespace {

TEST_F(MainWindowTest, StartsWithTitleSizeIconTextsAndAnEmptyLog)
{
    EXPECT_EQ(window.windowTitle(), "Quillmere");
    EXPECT_EQ(window.size(), QSize(760, 520));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(QApplication::windowIcon().pixmap(16).isNull()) << "icon is for this window alone";

    EXPECT_EQ(updater.master, &window);
    EXPECT_EQ(updater.sitemap_path, "");
    EXPECT_EQ(updater.folder_path, "");
    EXPECT_EQ(updater.label_sitemap->text(), "sitemap.xml: 未選択");
    EXPECT_EQ(updater.label_folder->text(), "対象フォルダ: 未選択");
    QStringList button_texts;
    for (const QPushButton* button : buttons())
        button_texts << button->text();
    EXPECT_EQ(button_texts, QStringList({"XMLファイルを選択", "フォルダを選択", "更新・保存"}));
    EXPECT_EQ(log_text(), "");
    EXPECT_EQ(updater.version_label->text(), "ver.2.0.1");

    // Any middling grey will do: equal parts of red, green and blue, each from 65 to 191, so
    // neither close to black nor close to white.
    const QColor grey = updater.version_label->palette().color(QPalette::WindowText);
    EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() > 64
                && grey.red() < 192)
        << grey.name().toStdString();
    // QLabel otherwise guesses the format from the text, and a path with something like <b> in it
    // could be taken for markup.
    for (const QLabel* label : {static_cast<QLabel*>(updater.label_sitemap),
                                static_cast<QLabel*>(updater.label_folder), updater.version_label})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    const quillmere::LogArea* log = updater.status_text;
    EXPECT_FALSE(log->isReadOnly());
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int line = QFontMetrics(log->font()).height();
    EXPECT_GE(log->sizeHint().height(), 14 * line);
    EXPECT_LT(log->sizeHint().height(), 15 * line);
}

// The widgets from top to bottom, each in a band as wide as the window.
std::vector<QWidget*> stacked(const quillmere::SitemapUpdater& updater,
                              const QList<QPushButton*>& buttons)
{
    // The list of buttons must hold at least three, as the first three are read without a check.
    return {updater.label_sitemap, updater.label_folder, buttons[0], buttons[1],
            buttons[2],            updater.status_text,  updater.version_label};
}

TEST_F(MainWindowTest, KeepsItsBandsAsTheWindowIsResized)
{
    struct Case {
        int width;
        int height;
    };
    const Case cases[] = {{760, 520}, {1100, 520}, {640, 520}, {760, 800}, {900, 450}};
    // Space above each widget and below the last, margins of neighbours added.
    const int gaps[] = {2, 4, 6, 8, 14, 15, 11, 6};
    // The two labels and the log fill the band between the side margins; the buttons and the
    // version label keep their preferred size and are centred.
    const bool stretched[] = {true, true, false, false, false, true, false};

    window.show();
    // Set by the 760 x 520 case, which therefore has to stand before the case 800 high that uses
    // it.
    int text_area_height_at_520 = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        window.resize(c.width, c.height);
        window.layout()->activate();
        const auto widgets = stacked(updater, buttons());

        int bottom = 0;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const QRect box = widgets[i]->geometry();
            EXPECT_EQ(box.top() - bottom, gaps[i]) << "above widget " << i;
            // QRect::bottom() would be one less than this, top + height - 1, and each gap would
            // come out one pixel too large.
            bottom = box.top() + box.height();
            if (stretched[i]) {
                EXPECT_EQ(box.left(), 10) << "widget " << i;
                EXPECT_EQ(box.width(), c.width - 20) << "widget " << i;
            } else {
                EXPECT_EQ(box.size(), widgets[i]->sizeHint()) << "widget " << i;
                // Centring compared in doubled values to stay with whole numbers. A widget 101
                // wide in a window of 760 may stand at 329, where 2 * 329 + 101 = 759 is off by
                // the one pixel that cannot be shared out.
                EXPECT_LE(std::abs(2 * box.left() + box.width() - c.width), 1) << "widget " << i;
            }
        }
        EXPECT_EQ(c.height - bottom, gaps[7]);
        if (c.width == 760 && c.height == 520)
            text_area_height_at_520 = updater.status_text->height();
        if (c.height == 800) {
            // All the added height goes to the log: 800 - 520 = 280.
            EXPECT_EQ(updater.status_text->height(), text_area_height_at_520 + 280);
        }
    }
}

// The user may make the window as small as they like: to the least its
// content takes, and below it; no smallest or largest size is set.
TEST_F(MainWindowTest, ShrinksToItsContentsLeastSizeAndBelow)
{
    window.show();
    window.layout()->activate();
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Taken from the layout, because the window's own smallest size is 0 x 0 and says nothing of
    // the contents.
    const QSize content = window.layout()->minimumSize();
    ASSERT_GT(content.width(), 100);
    ASSERT_GT(content.height(), 100);
    // Goes from the contents' least size to half of it and down to a single pixel, then back up,
    // so a limit picked up on the way would show at the end.
    for (const QSize& size : {content, content / 2, QSize(1, 1), QSize(760, 520)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        window.resize(size);
        EXPECT_EQ(window.size(), size);
    }
}

TEST_F(MainWindowTest, LabelWrapsAtSixHundredPixelsAndTheLogGivesUpTheHeight)
{
    // Neither path has a space, so the label has to find other places to break the line.
    const QString long_paths[] = {
        "/home/someone/sites/example.org/public_html/archives/2024/very-long-folder-name/"
        "another-long-folder-name/yet-another-long-folder/sitemap.xml",
        "/ホーム/サイト/とても長いフォルダの名前がここに続きます/さらに長いフォルダの名前がここにも"
        "続きます/そしてもう一つの長いフォルダの名前/サイトマップ.xml",
    };
    for (const QString& path : long_paths) {
        SCOPED_TRACE(path.toStdString());
        // These hide the fixture's window and updater. Each path gets a fresh label with its short
        // starting text, so the heights measured first do not depend on the path before.
        QWidget window;
        ScriptedDialogs dialogs;
        quillmere::SitemapUpdater updater(&window, dialogs);
        quillmere::prepare_main_window(window);
        window.show();
        window.layout()->activate();
        const int label_height = updater.label_sitemap->height();
        const int log_height = updater.status_text->height();

        dialogs.answers.push_back(path);
        updater.load_sitemap();
        // The longer text changes the height the label needs, and the layout has to run again
        // before the new heights are read.
        window.layout()->activate();

        const auto lines = updater.label_sitemap->line_rects();
        ASSERT_GE(lines.size(), 2u);
        qreal left = lines[0].left();
        for (const QRectF& line : lines) {
            EXPECT_LE(line.width(), 600);
            EXPECT_NEAR(line.center().x(), lines[0].center().x(), 0.5) << "lines centred";
            left = std::min(left, line.left());
        }
        EXPECT_EQ(left, 0) << "block anchored at the left";
        EXPECT_EQ(updater.label_sitemap->width(), 760 - 20);
        const int grown = updater.label_sitemap->height() - label_height;
        // The label had one line before, so three lines mean a growth of two line heights. The log
        // loses exactly as much.
        EXPECT_NEAR(grown, (lines.size() - 1) * lines[0].height(), 1.0);
        EXPECT_EQ(updater.status_text->height(), log_height - grown);
    }
}

TEST(WrappingLabel, ShowsMarkupAsPlainText)
{
    const QString text = "XMLファイル: /tmp/<b>x</b>.xml";
    QWidget window;
    quillmere::WrappingLabel label(text, 600, &window);
    const auto lines = label.line_rects();
    ASSERT_EQ(lines.size(), 1u);
    // Had the tags been taken as markup, they would not be drawn, and the line would be narrower
    // than the full text measured here.
    EXPECT_NEAR(lines[0].width(), QFontMetricsF(label.font()).horizontalAdvance(text), 1.0);
}

}  // namespace
