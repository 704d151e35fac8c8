/*
 * Logs messages through updater.log() and examines what each call leaves behind: the text, the
 * cursor, the scroll bars, the layouts and the pixels. Most tests share the window, the updater
 * and the settable clock of the fixture, while LogClock builds an updater of its own to run on the
 * real clock. Where painting after a log call is tested, no events are processed between log() and
 * the check, so the result has to come from log() itself. on_screen() and painted_anew() give the
 * two pictures such tests compare, and EventCounter counts the repaints.
 */
#include "log_document_layout.h"
#include "main_window_fixture.h"
#include "support/time_zone.h"
#include "support/zone_clock.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QImage>
#include <QMetaObject>
#include <QScrollBar>
#include <QSysInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <chrono>
#include <string>
#include <vector>

namespace {

TEST_F(MainWindowTest, LogLineStartsWithTheTimeOfDayToTheSecond)
{
    struct Case {
        QTime time;
        const char* expected;
    };
    // The small numbers show the zero padding, and 21:05:03 beside 09:05:03 tells a 24-hour clock
    // from a 12-hour one. The cases with milliseconds show that the fraction is dropped, not
    // rounded: 23:59:59.999 stays 23:59:59 and does not become 00:00:00.
    const Case cases[] = {
        {QTime(9, 5, 3), "[09:05:03] m\n"},
        {QTime(21, 5, 3), "[21:05:03] m\n"},
        {QTime(12, 34, 56, 900), "[12:34:56] m\n"},
        {QTime(0, 0, 0), "[00:00:00] m\n"},
        {QTime(23, 59, 59, 999), "[23:59:59] m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Without this the lines of the earlier cases would stand before the one compared.
        updater.status_text->clear();
        now = c.time;
        updater.log("m");
        EXPECT_EQ(log_text(), c.expected);
    }
}

// The window's own clock stamps the log with the local time of the zone it
// runs in, whatever the zone of the tests: Tokyo's, nine hours ahead of UTC,
// and St. John's, behind it by a half-hour offset, in daylight saving or not
// as the day of the run has it.
TEST(LogClock, StampsTheLocalTimeOfDay)
{
    using quillmere::testing::TimeZoneScope;
    // Zones the process could not enter are skipped, so without this count a run that entered none
    // would pass with nothing tested.
    int checked = 0;
    for (const std::string& zone_name : quillmere::testing::clock_zones) {
        SCOPED_TRACE(zone_name);
        // Comes before the updater and both readings of the clock and lasts to the end of the
        // pass, so all of them see the same zone.
        const TimeZoneScope zone(zone_name);
        // A Windows process keeps the zone it started in; CTest runs this
        // test there once in each zone.
        if (!zone.entered())
            continue;
        QWidget window;
        ScriptedDialogs dialogs;
        // No clock is handed in, so the stamp comes from the updater's own.
        quillmere::SitemapUpdater updater(&window, dialogs);
        // Rounded down to whole seconds like the stamp. A call at 10:00:00.7 is stamped 10:00:00,
        // which a start rounded up to 10:00:01 would leave out of the list.
        const auto now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
        const std::chrono::sys_seconds started = now();
        updater.log("m");
        // Holds each line that would be right for a call between the two readings, so a second
        // that changes during log() does not fail the test. The digits are cut out by position: a
        // name of the shape 20261215-110508 has its hour at 9, its minute at 11 and its second at
        // 13, and gives "[11:05:08] m".
        QStringList stamped;
        for (const std::string& time : quillmere::testing::wall_clock_names(zone_name, started, now()))
            stamped << QString::fromStdString("[" + time.substr(9, 2) + ":" + time.substr(11, 2) + ":" +
                                              time.substr(13, 2) + "] m\n");
        EXPECT_TRUE(stamped.contains(updater.status_text->toPlainText()))
            << updater.status_text->toPlainText().toStdString() << stamped.join(' ').toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no zone for TZ=" << quillmere::testing::zone_of_process();
}

TEST_F(MainWindowTest, LogAppendsEachMessageUnchangedAfterWhateverTheAreaHolds)
{
    struct Case {
        const char* name;
        QString user_text;  // what the user left in the area before the calls
        std::vector<std::string> messages;
        QString expected;
    };
    // No line feed is put in front of a stamp, so after "typed" it continues the user's line. One
    // line feed always follows the message, even if it has its own: "first\nsecond\n" ends in two.
    const Case cases[] = {
        {"first line on a fresh area", "", {"hello"}, "[09:05:03] hello\n"},
        {"empty message", "", {""}, "[09:05:03] \n"},
        {"lines in the order of the calls", "", {"one", "two", "three"},
         "[09:05:03] one\n[09:05:03] two\n[09:05:03] three\n"},
        {"message with line feeds of its own", "", {"first\nsecond\n"},
         "[09:05:03] first\nsecond\n\n"},
        {"symbols beyond the basic plane", "", {"✅ 更新: a.html  [(空) -> 2025-01-01T00:00:00Z]", "💾 🟢 🔍"},
         "[09:05:03] ✅ 更新: a.html  [(空) -> 2025-01-01T00:00:00Z]\n[09:05:03] 💾 🟢 🔍\n"},
        {"after text typed without a line feed", "[09:05:03] old\ntyped", {"new"},
         "[09:05:03] old\ntyped[09:05:03] new\n"},
        {"after an emoji typed at the end", "typed 🟢", {"new"}, "typed 🟢[09:05:03] new\n"},
        {"after the user emptied the area", "", {"again"}, "[09:05:03] again\n"},
        {"after a line the user left ending in a line feed", "mine\n", {"new"},
         "mine\n[09:05:03] new\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setPlainText() then replaces this line, so each case starts from a document that was
        // logged to and afterwards changed from outside. A position remembered from this call
        // would put the next message in the wrong place.
        updater.log("before the user's edit");
        updater.status_text->setPlainText(c.user_text);
        for (const std::string& message : c.messages)
            updater.log(message);
        EXPECT_EQ(log_text(), c.expected);
    }
}

TEST_F(MainWindowTest, LogDrawsEveryAsciiCharacterInTheAreasFixedFont)
{
    if (QGuiApplication::platformName() == "offscreen" && QSysInfo::productType() == "windows")
        GTEST_SKIP() << "the offscreen platform on Windows knows neither Windows' fixed font nor its emoji font";
    // Lines led by a kana word after the symbol were the ones whose time stamp
    // and digits came out in a Japanese font.
    const char* const messages[] = {
        "✅ 更新: section8/page296.html  [2025-01-01 -> 2026-12-15T11:04:35Z]",
        "⚠ ファイルが見つかりません: section6/page294.html",
        "⚠ <loc> が見つからない、または空です。スキップします。",
        "📊 チェック: 300 件 / 更新: 275 件 / 未検出: 18 件 / 日付不正: 7 件",
        "💾 275 件更新し、保存しました: /tmp/sitemap-20261215-110508.xml",
    };
    window.show();
    for (const char* message : messages)
        updater.log(message);

    const QFontInfo area_font(updater.status_text->font());
    // Under a Japanese locale the fixed font is a CJK one, whose wide kana
    // make the font database call it dual-width rather than fixed; its ASCII
    // characters are all as wide as one another all the same.
    const QFontMetricsF metrics(updater.status_text->font());
    // Collects the distinct widths of the printable ASCII characters, from the space to the tilde.
    // One entry left means that they are all equally wide, whatever the font database calls the
    // font.
    QList<qreal> ascii_widths;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        if (!ascii_widths.contains(metrics.horizontalAdvance(QChar(c))))
            ascii_widths << metrics.horizontalAdvance(QChar(c));
    }
    EXPECT_EQ(ascii_widths.size(), 1) << area_font.family().toStdString();
    for (QTextBlock block = updater.status_text->document()->begin(); block.isValid();
         block = block.next()) {
        const QString text = block.text();
        // The line feed after the last message leaves an empty block at the end, which would fail
        // the check for glyph runs below.
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(text.toStdString());
        QString ascii_in_other_fonts;
        QString without_glyph;
        for (int i = 0; i < text.size(); ++i) {
            // A symbol such as 📊 takes two UTF-16 units, and its glyph belongs to the pair. Both
            // are asked for together, and the step at the end of the loop body passes over the
            // second.
            const int length = text.at(i).isHighSurrogate() ? 2 : 1;
            const QList<QGlyphRun> runs = block.layout()->glyphRuns(i, length);
            ASSERT_FALSE(runs.isEmpty()) << "no glyphs at " << i;
            for (const QGlyphRun& run : runs) {
                // Only ASCII is held to the area's font; kana and emoji may come from whichever
                // font has them.
                if (text.at(i).unicode() < 0x80 && run.rawFont().familyName() != area_font.family())
                    ascii_in_other_fonts += text.at(i);
                // Glyph index 0 is what a font gives for a character it lacks, so finding it means
                // that no font could draw this one.
                if (run.glyphIndexes().contains(0u))
                    without_glyph += text.mid(i, length);
            }
            i += length - 1;
        }
        EXPECT_EQ(ascii_in_other_fonts.toStdString(), "");
        EXPECT_EQ(without_glyph.toStdString(), "");
    }
}

TEST_F(MainWindowTest, LogLeavesTheUsersCursorAndSelectionWhereTheyWere)
{
    struct Case {
        const char* name;
        int anchor;    // counted from the start of "[09:05:03] ab\n[09:05:03] cd\n"
        int position;  // -1: the very end
        int new_anchor;
        int new_position;
    };
    const QString before = "[09:05:03] ab\n[09:05:03] cd\n";
    // Each line is 14 characters long, so end is 28 and end_after is 42. A cursor at 28 moves on
    // with the text, while one at 27, just before the last line feed, has to stay.
    const int end = int(before.size());
    const int end_after = end + int(QString("[09:05:03] ef\n").size());
    const Case cases[] = {
        {"cursor in the middle", 3, 3, 3, 3},
        {"selection in the middle", 2, 20, 2, 20},
        {"cursor at the end of the last line", end - 1, end - 1, end - 1, end - 1},
        {"selection ending on the last line feed", 5, end - 1, 5, end - 1},
        {"selection from the last line feed backwards", end - 1, 16, end - 1, 16},
        {"cursor at the very end follows the end", end, end, end_after, end_after},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        updater.status_text->setPlainText(before);
        QTextCursor cursor(updater.status_text->document());
        // The first call sets both ends of the selection and the second moves only the position,
        // so 27 and then 16 make a selection that runs backwards. The cursor is separate from the
        // area's own, which changes only with setTextCursor().
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        updater.status_text->setTextCursor(cursor);

        updater.log("ef");

        EXPECT_EQ(log_text(), before + "[09:05:03] ef\n");
        EXPECT_EQ(updater.status_text->textCursor().anchor(), c.new_anchor);
        EXPECT_EQ(updater.status_text->textCursor().position(), c.new_position);
    }
}

TEST_F(MainWindowTest, LogBringsTheEndIntoViewWithoutScrollingSideways)
{
    window.show();
    // Enough lines to overfill the area. With the bar then put back to the top, the next call has
    // a real distance to scroll.
    for (int i = 0; i < 60; ++i)
        updater.log("line " + std::to_string(i));
    QScrollBar* bar = updater.status_text->verticalScrollBar();
    bar->setValue(0);

    // 400 letters without a space are wider than the area, so the line has to be broken inside the
    // word; a view that followed its end sideways would show up in the horizontal maximum.
    updater.log(std::string(400, 'w') + " " + std::string(30, 'x'));

    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTextCursor end(updater.status_text->document());
    end.movePosition(QTextCursor::End);
    // cursorRect() is given in the viewport's coordinates, so it can be compared with the
    // viewport's rectangle as it is.
    const QRect end_line = updater.status_text->cursorRect(end);
    const QRect view = updater.status_text->viewport()->rect();
    EXPECT_TRUE(view.contains(end_line)) << "empty line after the last line feed is in view";
    EXPECT_EQ(updater.status_text->horizontalScrollBar()->maximum(), 0);
}

// Counts the events of one type that reach the objects it is installed on. It may be a local
// variable that dies before the watched widget, since Qt drops an event filter when the filter
// object is destroyed.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type)
            ++count;
        // False passes the event on to its target; true would swallow it, and the watched widget
        // would not paint.
        return false;
    }

private:
    QEvent::Type type;
};

TEST_F(MainWindowTest, LogRepaintsBeforeReturning)
{
    window.show();
    updater.log("first");
    // Installed after the window is shown and the first line logged, so the repaints of those
    // steps are not counted.
    EventCounter paints(QEvent::Paint);
    updater.status_text->viewport()->installEventFilter(&paints);

    updater.log("second");

    EXPECT_GT(paints.count, 0);
}

// What the window shows of a widget, read from its backing store.
QImage on_screen(QWidget& window, QWidget* widget)
{
    // The cast holds only where the window's backing store paints into a QImage. copy() takes the
    // pixels out, so later painting does not change the picture returned.
    const auto* shown = static_cast<const QImage*>(window.backingStore()->paintDevice());
    return shown->copy(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())).convertToFormat(QImage::Format_RGB32);
}

// grab() has the widget paint itself again, independently of what the backing store holds, so a
// difference from on_screen() shows a stale part. Both use RGB32 because images of different
// formats compare as unequal.
QImage painted_anew(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST_F(MainWindowTest, ScrollBarOnScreenFollowsTheLogWhileSparingRepaints)
{
    window.show();
    QScrollBar* bar = updater.status_text->verticalScrollBar();
    EventCounter paints(QEvent::Paint);
    bar->installEventFilter(&paints);
    for (int i = 0; i < 400; ++i) {
        updater.log("line " + std::to_string(i));
        if (i % 20 == 0) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(on_screen(window, bar) == painted_anew(bar));
        }
    }
    EXPECT_GT(paints.count, 0) << "the handle shrank and moved while the log began to scroll";
    // One repaint for each line would make at least 400. Fewer than 200 means that more than half
    // of the calls left the bar alone.
    EXPECT_LT(paints.count, 200) << "the handle stood still in a long log";

    // The jump from the top back to the end moves the handle far, so this is a repaint that must
    // not be spared.
    bar->setValue(0);
    updater.log("back to the end");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(on_screen(window, bar) == painted_anew(bar));
}

TEST_F(MainWindowTest, LogPutsTheWholeViewOnScreenBeforeReturning)
{
    struct Case {
        const char* name;
        QString before;  // what the area holds before the line
        bool scrolled_up;
        std::string message;
    };
    QString earlier;
    for (int i = 0; i < 60; ++i)
        earlier += QString("[09:05:03] ✅ 更新: page-%1.html\n").arg(i);
    // The cases differ in how much of the view changes: one line in an empty area, a shift of the
    // whole view, a line wrapped over several rows, several lines at once, an addition to a line
    // already shown, and a jump from the top.
    const Case cases[] = {
        {"first line on a fresh area", "", false, "first"},
        {"line that scrolls the view", earlier, false, "🟢 最新です: a.html"},
        {"line wider than the area", earlier, false, std::string(300, 'w') + " 🟢 " + std::string(40, 'x')},
        {"message of several lines", earlier, false, "first\nsecond\nthird"},
        {"after text typed without a line feed", earlier + "typed", false, "new"},
        {"after the user scrolled up", earlier, true, "back at the end"},
    };
    window.show();
    QWidget* view = updater.status_text->viewport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        updater.status_text->setPlainText(c.before);
        updater.status_text->scroll_to_end();
        if (c.scrolled_up)
            updater.status_text->verticalScrollBar()->setValue(0);
        // Carries out the painting still due from the new text and the scrolling, so that a
        // difference found below comes from log().
        QCoreApplication::processEvents();

        updater.log(c.message);

        EXPECT_TRUE(on_screen(window, view) == painted_anew(view));
    }
}

TEST_F(MainWindowTest, LogKeepsTheShapedTextOfRecentLinesOnlyAndLaysOutOlderOnesAgainWhenShown)
{
    window.show();
    // A hundred lines over the limit, so the oldest must have given up their shaped text.
    const int lines = quillmere::LogDocumentLayout::lines_kept_shaped + 100;
    for (int i = 0; i < lines; ++i)
        updater.log("✅ 更新: page-" + std::to_string(i) + ".html");

    QTextDocument* document = updater.status_text->document();
    int shaped = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        shaped += block.layout()->cacheEnabled() ? 1 : 0;
    // The document has 101 blocks more than this: the hundred oldest lines and the empty block
    // after the last line feed.
    EXPECT_EQ(shaped, quillmere::LogDocumentLayout::lines_kept_shaped);

    // Brings the first lines, which are among those dropped, back into view. Processing events
    // lets the view paint them, for which they need a layout again.
    updater.status_text->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_GT(document->firstBlock().layout()->lineCount(), 0);
    QWidget* view = updater.status_text->viewport();
    EXPECT_TRUE(on_screen(window, view) == painted_anew(view));
}

TEST_F(MainWindowTest, ClosingTheWindowWhileTheLogFlushesIsRefused)
{
    window.show();
    // Queued, so that the request comes due only when events are processed. Before the first
    // check, log() is the only call that could do so.
    QMetaObject::invokeMethod(
        &window, [this] { window.windowHandle()->close(); }, Qt::QueuedConnection);

    updater.log("a run is going on");

    EXPECT_TRUE(window.isVisible());
    // The same request made outside log() goes through, so the refusal lasts no longer than the
    // call.
    window.windowHandle()->close();
    EXPECT_FALSE(window.isVisible()) << "closes at once otherwise";
}

}  // namespace
