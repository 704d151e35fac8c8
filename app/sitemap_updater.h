// The program's one class: it builds the main window's content, holds the two
// chosen paths, writes the status log and carries out what the three buttons
// start.
#pragma once

#include "deferred_close.h"
#include "dialogs.h"
#include "display_flush.h"
#include "lastmod/lastmod.h"
#include "log_area.h"
#include "log_line.h"
#include "platform_dialogs.h"
#include "wrapping_label.h"

#include <QLabel>
#include <QWidget>

#include <string>
#include <string_view>

namespace quillmere {

class SitemapUpdater {
public:
    // Builds the content of master, which must outlive this object; the
    // dialogs and the clock are the platform's unless a test brings its own.
    explicit SitemapUpdater(QWidget* master, Dialogs& dialogs = platform_dialogs(),
                            TimeOfDayClock clock = current_time_of_day);
    SitemapUpdater(const SitemapUpdater&) = delete;
    SitemapUpdater& operator=(const SitemapUpdater&) = delete;

    // Appends "[HH:MM:SS] message" and a line feed to the status log and shows
    // it before returning.
    void log(std::string_view message);
    void load_sitemap();
    void select_folder();
    // The window's documented operations on lastmods and URLs: the update run
    // does this work inside the core, so nothing here calls them; kept for callers.
    Instant parse_lastmod(std::string_view text);
    std::string format_utc_z(Instant dt);
    std::string url_to_path(std::string_view url);
    void update_sitemap();

    QWidget* master;
    // UTF-8, exactly as the chooser returned them; empty while not chosen.
    std::string sitemap_path;
    std::string folder_path;
    WrappingLabel* label_sitemap = nullptr;
    WrappingLabel* label_folder = nullptr;
    LogArea* status_text = nullptr;
    QLabel* version_label = nullptr;

private:
    Dialogs& dialogs;
    TimeOfDayClock clock;
    DisplayFlusher* flusher;
    DeferredClose* closing;
};

}  // namespace quillmere
