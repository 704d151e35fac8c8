#include "sitemap_updater.h"

#include "run/update_run.h"
#include "url/url_path.h"

#include "quillmere_version.h"

#include <QBoxLayout>
#include <QColor>
#include <QDir>
#include <QMargins>
#include <QPalette>
#include <QPushButton>

#include <utility>

namespace quillmere {

namespace {

constexpr int label_wrap_length = 600;

// Each widget lies in a band as wide as the window, with its margins around
// it; the margins of neighbouring bands add up.
void place(QVBoxLayout* column, QWidget* widget, QMargins margins, Qt::Alignment alignment,
           int stretch = 0)
{
    auto* band = new QHBoxLayout;
    band->setContentsMargins(margins);
    band->setSpacing(0);
    band->addWidget(widget, 0, alignment);
    column->addLayout(band, stretch);
}

constexpr Qt::Alignment stretched_across{};
constexpr Qt::Alignment centred = Qt::AlignHCenter;
const QMargins label_margins{10, 2, 10, 2};

}  // namespace

SitemapUpdater::SitemapUpdater(QWidget* master, Dialogs& dialogs, TimeOfDayClock clock)
    : master(master), dialogs(dialogs), clock(std::move(clock)), flusher(new DisplayFlusher(master)),
      closing(new DeferredClose(master))
{
    master->setWindowTitle(QStringLiteral("Quillmere"));

    auto* column = new QVBoxLayout(master);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The user may make the window as small as they like.
    column->setSizeConstraint(QLayout::SetNoConstraint);

    label_sitemap = new WrappingLabel(QString::fromUtf8("sitemap.xml: 未選択"), label_wrap_length,
                                      master);
    place(column, label_sitemap, label_margins, stretched_across);

    label_folder = new WrappingLabel(QString::fromUtf8("対象フォルダ: 未選択"), label_wrap_length,
                                     master);
    place(column, label_folder, label_margins, stretched_across);

    auto* sitemap_button = new QPushButton(QString::fromUtf8("XMLファイルを選択"), master);
    place(column, sitemap_button, {0, 4, 0, 4}, centred);
    QObject::connect(sitemap_button, &QPushButton::clicked, master, [this] {
        closing->run_handler([this] { load_sitemap(); });
    });

    auto* folder_button = new QPushButton(QString::fromUtf8("フォルダを選択"), master);
    place(column, folder_button, {0, 4, 0, 4}, centred);
    QObject::connect(folder_button, &QPushButton::clicked, master, [this] {
        closing->run_handler([this] { select_folder(); });
    });

    auto* update_button = new QPushButton(QString::fromUtf8("更新・保存"), master);
    place(column, update_button, {0, 10, 0, 10}, centred);
    QObject::connect(update_button, &QPushButton::clicked, master, [this] {
        closing->run_handler([this] { update_sitemap(); });
    });

    status_text = new LogArea(master);
    place(column, status_text, {10, 5, 10, 5}, stretched_across, 1);

    version_label = new QLabel(QStringLiteral("ver." QUILLMERE_VERSION), master);
    version_label->setTextFormat(Qt::PlainText);
    version_label->setAlignment(Qt::AlignCenter);
    QPalette grey = version_label->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    version_label->setPalette(grey);
    place(column, version_label, {0, 6, 0, 6}, centred);
}

void SitemapUpdater::log(std::string_view message)
{
    status_text->append_and_show_end(log_line(clock(), message));
    closing->hold_during([this] { flusher->flush(); });
}

// The toolkit's choosers give paths with forward slashes on every platform;
// the labels, the log and the path of the saved copy show them as the
// platform writes them, so that on Windows one path never mixes both kinds.
void SitemapUpdater::load_sitemap()
{
    const QString path = QDir::toNativeSeparators(dialogs.open_sitemap(master));
    if (path.isEmpty())
        return;
    sitemap_path = path.toStdString();
    label_sitemap->setText(QString::fromUtf8("XMLファイル: ") + path);
    log("XMLファイルを選択しました。");
}

void SitemapUpdater::select_folder()
{
    const QString folder = QDir::toNativeSeparators(dialogs.choose_folder(master));
    if (folder.isEmpty())
        return;
    folder_path = folder.toStdString();
    label_folder->setText(QString::fromUtf8("対象フォルダ: ") + folder);
    log("対象フォルダを選択しました。");
}

Instant SitemapUpdater::parse_lastmod(std::string_view text)
{
    return quillmere::parse_lastmod(text);
}

std::string SitemapUpdater::format_utc_z(Instant dt)
{
    return quillmere::format_utc_z(dt);
}

std::string SitemapUpdater::url_to_path(std::string_view url)
{
    return quillmere::url_to_path(url);
}

namespace {

// Hands the run's log lines to the status log and its notices to the modal
// dialogs over the main window.
class WindowReporter : public Reporter {
public:
    WindowReporter(SitemapUpdater& updater, Dialogs& dialogs) : updater_(updater), dialogs_(dialogs) {}

    void log(std::string_view message) override { updater_.log(message); }

    void notice(NoticeKind kind, std::string_view title, std::string_view text) override
    {
        dialogs_.notice(updater_.master, kind, QString::fromUtf8(title.data(), qsizetype(title.size())),
                        QString::fromUtf8(text.data(), qsizetype(text.size())));
    }

private:
    SitemapUpdater& updater_;
    Dialogs& dialogs_;
};

}  // namespace

void SitemapUpdater::update_sitemap()
{
    // The run's notices block the window, and Qt drops a close request that
    // reaches a blocked window; held back, it closes the window after the run.
    WindowReporter reporter(*this, dialogs);
    closing->hold_during([&] { quillmere::update_sitemap(sitemap_path, folder_path, reporter); });
}

}  // namespace quillmere
