// The modal dialogs the window opens, behind one narrow interface: the real
// ones come from the platform, tests answer them without a person.
#pragma once

#include "run/reporter.h"

#include <QString>
#include <QWidget>

namespace quillmere {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Each returns the path exactly as the dialog gave it, or an empty text
    // when the user cancelled.
    virtual QString open_sitemap(QWidget* parent) = 0;
    virtual QString choose_folder(QWidget* parent) = 0;
    // Returns once the user has closed the notice.
    virtual void notice(QWidget* parent, NoticeKind kind, const QString& title,
                        const QString& text) = 0;
};

}  // namespace quillmere
