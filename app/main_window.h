// Start-up's part of the main window: the icon, set on this window alone, and
// the size it opens with. Its content is built by SitemapUpdater.
#pragma once

#include <QWidget>

namespace quillmere {

inline constexpr int start_width = 760;
inline constexpr int start_height = 520;

void prepare_main_window(QWidget& window);

}  // namespace quillmere
