#include "platform_dialogs.h"

#include <QFileDialog>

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

}  // namespace

QString PlatformDialogs::open_sitemap(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QString::fromUtf8(sitemap_filter));
}

QString PlatformDialogs::choose_folder(QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent);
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
    return box;
}

}  // namespace quillmere
