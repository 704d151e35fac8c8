#include "display_flush.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScopedValueRollback>

namespace quillmere {

DisplayFlusher::DisplayFlusher(QWidget* window) : QObject(window)
{
    window->installEventFilter(this);
}

void DisplayFlusher::flush()
{
    // Keyboard and mouse input stays queued, so no button handler can start
    // inside the one that is running. Socket notifiers (accessibility and
    // other bus traffic) could do the same, so they wait as well. The window
    // system's other events are handled, so the window still repaints when
    // uncovered and answers the window manager's pings during a long run.
    const QScopedValueRollback guard(flushing, true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                    | QEventLoop::ExcludeSocketNotifiers);
}

bool DisplayFlusher::eventFilter(QObject* watched, QEvent* event)
{
    // A close request from the window manager is not user input everywhere
    // and may get through. Closing now would hide the window and end the event
    // loop under the running handler, whose later notices would then vanish
    // unseen, so the request is refused.
    if (flushing && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillmere
