#include "main_window.h"
#include "platform_dialogs.h"
#include "platform_input.h"
#include "sitemap_updater.h"
#include "when_a_dialog_opens.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QTime>

#include <functional>
#include <string>
#include <vector>

namespace {

// A close request during an update run is carried out once the run's
// handler has returned, after its closing notice: the window stays through
// every log line and notice of the run, and closes after it.
TEST(ClosingDuringARun, WindowClosesOnceTheRunsHandlerHasReturned)
{
    enum class When { never, first_log_line, notice };
    struct Case {
        const char* name;
        When when;
        std::function<void(QWidget&)> request;
        bool closes;
    };
    const auto window_manager = [](QWidget& window) { queue_close_request(&window); };
    const auto program = [](QWidget& window) {
        QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection);
    };
    const Case cases[] = {
        {"no request", When::never, window_manager, false},
        {"window manager, while a line is flushed", When::first_log_line, window_manager, true},
        {"window manager, while the notice is open", When::notice, window_manager, true},
        {"the program's own close, while a line is flushed", When::first_log_line, program, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        quillmere::prepare_main_window(window);
        std::vector<std::string> seen;
        const auto note = [&](const std::string& moment) {
            seen.push_back(moment + (window.isVisible() ? ": open" : ": closed"));
        };
        int lines = 0;
        quillmere::SitemapUpdater updater(&window, quillmere::platform_dialogs(), [&] {
            note("line " + std::to_string(++lines));
            if (lines == 1 && c.when == When::first_log_line)
                c.request(window);
            return QTime(9, 5, 3);
        });
        // A sitemap that cannot be read: a line, the error notice, a line.
        updater.sitemap_path = "/nonexistent/sitemap.xml";
        updater.folder_path = "/nonexistent";
        window.show();
        QCoreApplication::processEvents();
        when_a_dialog_opens([&](QDialog* notice) {
            note("notice");
            if (c.when == When::notice) {
                c.request(window);
                QCoreApplication::processEvents();
            }
            notice->accept();
        });

        window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)[2]->click();
        note("handler returned");
        QCoreApplication::processEvents();
        note("events handled");

        const char* after = c.closes ? ": closed" : ": open";
        EXPECT_EQ(seen, (std::vector<std::string>{"line 1: open", "notice: open", "line 2: open",
                                                  std::string("handler returned") + after,
                                                  std::string("events handled") + after}));
    }
}

// A close request aimed at the run's notice, as its title-bar button sends
// it, closes that notice only: the run goes on to its end and the window
// stays open. Only a request for the main window is held back until then.
TEST(ClosingDuringARun, NoticesCloseRequestClosesTheNoticeOnly)
{
    struct Case {
        const char* name;
        std::vector<const char*> requests;  // "notice" or "window", in order
        bool window_closes;
    };
    const Case cases[] = {
        {"the notice's", {"notice"}, false},
        {"the notice's, then the main window's", {"notice", "window"}, true},
        {"the main window's, then the notice's", {"window", "notice"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        quillmere::prepare_main_window(window);
        std::vector<std::string> seen;
        int lines = 0;
        quillmere::SitemapUpdater updater(&window, quillmere::platform_dialogs(), [&] {
            seen.push_back("line " + std::to_string(++lines) + (window.isVisible() ? ": open" : ": closed"));
            return QTime(9, 5, 3);
        });
        // A sitemap that cannot be read: a line, the error notice, a line.
        updater.sitemap_path = "/nonexistent/sitemap.xml";
        updater.folder_path = "/nonexistent";
        window.show();
        QCoreApplication::processEvents();
        when_a_dialog_opens([&](QDialog* notice) {
            for (const std::string request : c.requests)
                queue_close_request(request == "notice" ? static_cast<QWidget*>(notice) : &window);
            QCoreApplication::processEvents();
            seen.push_back(notice->isVisible() ? "notice open" : "notice closed");
            if (notice->isVisible())
                notice->accept();
        });

        window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)[2]->click();
        QCoreApplication::processEvents();

        EXPECT_EQ(seen, (std::vector<std::string>{"line 1: open", "notice closed", "line 2: open"}));
        EXPECT_EQ(window.isVisible(), !c.window_closes);
    }
}

// Outside a run a close request closes the window at once; a request held
// back during a run is carried out once, and then forgotten.
TEST(ClosingDuringARun, OutsideARunTheWindowClosesAtOnce)
{
    enum class Step { run, run_with_request, request, show };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> open_after;  // after each step
    };
    const Case cases[] = {
        {"a request before any run", {Step::request}, {false}},
        {"a request after a run", {Step::run, Step::request}, {true, false}},
        {"shown again after a held request",
         {Step::run_with_request, Step::show, Step::run, Step::request},
         {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        quillmere::prepare_main_window(window);
        quillmere::SitemapUpdater updater(&window, quillmere::platform_dialogs(), [] { return QTime(9, 5, 3); });
        // A sitemap that cannot be read: a line, the error notice, a line.
        updater.sitemap_path = "/nonexistent/sitemap.xml";
        updater.folder_path = "/nonexistent";
        window.show();
        QCoreApplication::processEvents();
        std::vector<bool> open_after;
        for (const Step step : c.steps) {
            if (step == Step::run || step == Step::run_with_request) {
                when_a_dialog_opens([&](QDialog* notice) {
                    if (step == Step::run_with_request) {
                        queue_close_request(&window);
                        QCoreApplication::processEvents();
                    }
                    notice->accept();
                });
                window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)[2]->click();
            } else if (step == Step::request) {
                queue_close_request(&window);
            } else {
                window.show();
            }
            QCoreApplication::processEvents();
            open_after.push_back(window.isVisible());
        }
        EXPECT_EQ(open_after, c.open_after);
    }
}

}  // namespace
