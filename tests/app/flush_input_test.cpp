#include "main_window_fixture.h"
#include "platform_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <functional>

namespace {

// One account, in order, of the handlers that open dialogs and of the keys
// that reach the log area.
class Journal : public ScriptedDialogs {
public:
    std::vector<std::string> entries;
    std::function<void()> when_choosing;

    QString open_sitemap(QWidget* parent) override
    {
        entries.push_back("sitemap chooser");
        when_choosing();
        return ScriptedDialogs::open_sitemap(parent);
    }
    void notice(QWidget*, quillmere::NoticeKind, const QString& title, const QString&) override
    {
        entries.push_back("notice " + title.toStdString());
    }
};

class KeyPresses : public QObject {
public:
    explicit KeyPresses(std::vector<std::string>& entries) : entries_(entries) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            entries_.push_back("key " + static_cast<QKeyEvent*>(event)->text().toStdString());
        return false;
    }

private:
    std::vector<std::string>& entries_;
};

// Input that the platform queues while a handler logs waits through the
// log's flush and is handled after the handler has returned, in the order in
// which it came: the click starts the update button's handler only then.
TEST(FlushedInput, WaitsUntilTheRunningHandlerHasReturned)
{
    // The log area has the focus at first; a click on the button takes it.
    enum class Input { click_update, click_log, key_x };
    struct Case {
        const char* name;
        std::vector<Input> queued;
        std::vector<std::string> afterwards;
    };
    const Case cases[] = {
        {"click, then key", {Input::click_update, Input::click_log, Input::key_x},
         {"notice エラー", "key x"}},
        {"key, then click", {Input::key_x, Input::click_update}, {"key x", "notice エラー"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        quillmere::prepare_main_window(window);
        Journal dialogs;
        quillmere::SitemapUpdater updater(&window, dialogs, [] { return QTime(9, 5, 3); });
        window.show();
        window.activateWindow();
        updater.status_text->setFocus();
        QCoreApplication::processEvents();
        KeyPresses keys(dialogs.entries);
        updater.status_text->installEventFilter(&keys);
        const auto buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);

        dialogs.answers = {"/site/sitemap.xml"};
        dialogs.when_choosing = [&] {
            for (const Input input : c.queued) {
                switch (input) {
                case Input::click_update: queue_click(buttons[2]); break;
                case Input::click_log: queue_click(updater.status_text->viewport()); break;
                case Input::key_x: queue_key(updater.status_text, Qt::Key_X, "x"); break;
                }
            }
        };
        buttons[0]->click();
        dialogs.entries.push_back("handler returned");

        const QString logged = "[09:05:03] XMLファイルを選択しました。\n";
        EXPECT_EQ(updater.status_text->toPlainText(), logged);
        // What the event loop does with the platform's queue once it runs again.
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);

        std::vector<std::string> expected = {"sitemap chooser", "handler returned"};
        expected.insert(expected.end(), c.afterwards.begin(), c.afterwards.end());
        EXPECT_EQ(dialogs.entries, expected);
        EXPECT_EQ(updater.status_text->toPlainText(), logged + "x");
    }
}

}  // namespace
