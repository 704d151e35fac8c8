// The platform's own file chooser, folder chooser and message boxes.
#pragma once

#include "dialogs.h"

#include <QMessageBox>

#include <memory>

namespace quillmere {

inline constexpr const char* sitemap_filter = "XML files (*.xml)";

class PlatformDialogs final : public Dialogs {
public:
    QString open_sitemap(QWidget* parent) override;
    QString choose_folder(QWidget* parent) override;
    void notice(QWidget* parent, NoticeKind kind, const QString& title,
                const QString& text) override;
};

// The one instance the program uses.
Dialogs& platform_dialogs();

// The message box that notice() shows, not yet opened; its text is plain, so
// a path or "<lastmod>" appears literally, and it has no icon of ours.
std::unique_ptr<QMessageBox> notice_box(QWidget* parent, NoticeKind kind, const QString& title,
                                        const QString& text);

}  // namespace quillmere
