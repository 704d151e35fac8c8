// Starts the program: the toolkit's own texts in the user's language, one main
// window with its SitemapUpdater, then the event loop until the window is
// closed.
#include "main_window.h"
#include "sitemap_updater.h"
#include "toolkit_translation.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <algorithm>

int main(int argc, char* argv[])
{
    // The program takes no arguments: the toolkit sees the program's name only.
    int toolkit_argc = std::min(argc, 1);
    QApplication application(toolkit_argc, argv);
    const auto toolkit_translation = quillmere::install_toolkit_translation(QLocale::system());
    QWidget window;
    quillmere::prepare_main_window(window);
    quillmere::SitemapUpdater updater(&window);
    window.show();
    return application.exec();
}
