#include "platform_dialogs.h"

#include <QFileDialog>
#include <QIcon>
#include <QStringList>
#include <QUrl>

namespace quillmere {

namespace {

QMessageBox::Icon icon_of(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::warning: return QMessageBox::Warning;
    case NoticeKind::error: return QMessageBox::Critical;
    case NoticeKind::information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A window without an icon of its own shows the icon of its parent, so every
// dialog over the main window would carry the program's icon. An empty icon
// of the dialog's own leaves it the platform's default.
void without_inherited_icon(QWidget& dialog) { dialog.setWindowIcon(QIcon()); }

// QFileDialog's static helpers build their dialog out of reach, so the
// choosers are built here in the same way: local files only, and the path
// returned in the form the helpers return it.
QString chosen_path(QFileDialog& chooser)
{
    chooser.setSupportedSchemes(QStringList(QStringLiteral("file")));
    without_inherited_icon(chooser);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    const QUrl chosen = chooser.selectedUrls().value(0);
    return chosen.isLocalFile() || chosen.isEmpty() ? chosen.toLocalFile() : chosen.toString();
}

}  // namespace

QString PlatformDialogs::open_sitemap(QWidget* parent)
{
    QFileDialog chooser(parent, QString(), QString(), QString::fromUtf8(sitemap_filter));
    chooser.setFileMode(QFileDialog::ExistingFile);
    return chosen_path(chooser);
}

QString PlatformDialogs::choose_folder(QWidget* parent)
{
    QFileDialog chooser(parent);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    return chosen_path(chooser);
}

void PlatformDialogs::notice(QWidget* parent, NoticeKind kind, const QString& title,
                             const QString& text)
{
    notice_box(parent, kind, title, text)->exec();
}

Dialogs& platform_dialogs()
{
    static PlatformDialogs dialogs;
    return dialogs;
}

std::unique_ptr<QMessageBox> notice_box(QWidget* parent, NoticeKind kind, const QString& title,
                                        const QString& text)
{
    auto box = std::make_unique<QMessageBox>(icon_of(kind), title, QString(), QMessageBox::Ok,
                                             parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    without_inherited_icon(*box);
    return box;
}

}  // namespace quillmere
