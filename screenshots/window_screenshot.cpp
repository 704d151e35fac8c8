// Makes the picture of the main window that the README shows: a small
// Japanese site is written below BASE, the window is shown on the platform
// the toolkit runs on, its three buttons are pressed with scripted choosers
// that pick that site's sitemap and folder, the closing notice is dismissed,
// and the window as drawn after the run is saved as a PNG. Ends with status 1
// when the run did not save its copy or the picture is blank.
// Usage: window_screenshot BASE OUT.png
#include "main_window.h"
#include "sitemap_updater.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLockFile>
#include <QPushButton>
#include <QSet>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr char site_name[] = "さくら日記";

struct Page {
    const char* path;         // below the site folder; nullptr for an entry without a file
    const char* url;          // the entry's loc
    const char* lastmod;      // nullptr for an entry without one
    sys_seconds modified;     // the file's time
};

constexpr sys_seconds at(year_month_day day, hours hour) { return sys_days(day) + hour; }

// Most pages were edited after the sitemap was last made, two were not, one
// entry has no lastmod yet and one names a page that was taken down.
const std::vector<Page> pages = {
    {"index.html", "https://sakura-nikki.example/", "2025-03-02", at(2025y / 4 / 6, 9h)},
    {"日記/2025/春の散歩.html", "https://sakura-nikki.example/日記/2025/春の散歩.html", "2025-03-30",
     at(2025y / 4 / 5, 21h)},
    {"日記/2025/梅雨入り.html",
     "https://sakura-nikki.example/%E6%97%A5%E8%A8%98/2025/%E6%A2%85%E9%9B%A8%E5%85%A5%E3%82%8A.html",
     "2025-06-10T08:00:00+09:00", at(2025y / 6 / 9, 12h)},
    {"日記/2025/夏祭り.html", "https://sakura-nikki.example/日記/2025/夏祭り.html", nullptr, at(2025y / 7 / 27, 13h)},
    {"お知らせ/営業時間.html", "https://sakura-nikki.example/お知らせ/営業時間.html", "2025-01-15",
     at(2025y / 7 / 1, 2h)},
    {"プロフィール.html", "https://sakura-nikki.example/プロフィール.html", "2025-08-01", at(2025y / 2 / 11, 5h)},
    {nullptr, "https://sakura-nikki.example/日記/2024/冬至.html", "2024-12-21", {}},
    {"写真/桜.html", "https://sakura-nikki.example/写真/桜.html", "2025-04-01", at(2025y / 4 / 8, 7h)},
};

fs::path path_of(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string sitemap()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const Page& page : pages) {
        xml += std::string("  <url>\n    <loc>") + page.url + "</loc>\n";
        if (page.lastmod)
            xml += std::string("    <lastmod>") + page.lastmod + "</lastmod>\n";
        xml += "  </url>\n";
    }
    return xml + "</urlset>\n";
}

void make_site(const fs::path& site)
{
    fs::remove_all(site);
    for (const Page& page : pages) {
        if (!page.path)
            continue;
        const fs::path file = site / path_of(page.path);
        write(file, "<!DOCTYPE html>\n<title>さくら日記</title>\n");
        fs::last_write_time(file, file_clock::from_sys(page.modified));
    }
    write(site / "sitemap.xml", sitemap());
}

// The choosers answer as the toolkit's would, with forward slashes; every
// notice is closed at once and remembered.
class ScriptedDialogs : public quillmere::Dialogs {
public:
    ScriptedDialogs(QString sitemap, QString folder) : sitemap_(std::move(sitemap)), folder_(std::move(folder)) {}

    QString open_sitemap(QWidget*) override { return sitemap_; }
    QString choose_folder(QWidget*) override { return folder_; }
    void notice(QWidget*, quillmere::NoticeKind, const QString& title, const QString&) override
    {
        titles.push_back(title);
    }

    std::vector<QString> titles;

private:
    QString sitemap_, folder_;
};

bool wait_until_exposed(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 30'000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Labels and buttons leave many shades where their text is smoothed; a window
// left blank has one or two.
int colour_count(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

int fail(const char* reason)
{
    std::fprintf(stderr, "window_screenshot: %s\n", reason);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    int toolkit_argc = 1;
    QApplication application(toolkit_argc, argv);
    if (argc != 3)
        return fail("usage: window_screenshot BASE OUT.png");
    const QString base = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1]));
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString site = base + "/" + QString::fromUtf8(site_name);
    const fs::path site_path = path_of(site.toStdString());
    // Every build on the machine makes the site at this path, which the
    // picture shows: a run waits while another has it.
    QLockFile lock(site + ".lock");
    if (!lock.lock())
        return fail("the site's lock could not be taken");
    make_site(site_path);

    QWidget window;
    quillmere::prepare_main_window(window);
    ScriptedDialogs dialogs(site + "/sitemap.xml", site);
    quillmere::SitemapUpdater updater(&window, dialogs);
    window.show();
    if (!wait_until_exposed(window))
        return fail("the window was not shown within 30 s");
    for (QPushButton* button : window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->click();
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    fs::remove_all(site_path);

    if (dialogs.titles != std::vector<QString>{QString::fromUtf8("保存完了")})
        return fail("the run did not end with its copy saved");
    if (colour_count(picture) < 16)
        return fail("the picture is blank");
    if (!picture.save(output, "PNG"))
        return fail("the picture could not be saved");
    return 0;
}
