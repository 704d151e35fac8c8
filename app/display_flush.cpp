#include "display_flush.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace quillmere {

DisplayFlusher::DisplayFlusher(QWidget* window) : QObject(window) {}

void DisplayFlusher::flush()
{
    // Keyboard and mouse input stays queued, so no button handler can start
    // inside the one that is running. Socket notifiers (accessibility and
    // other bus traffic) could do the same, so they wait as well. The window
    // system's other events are handled, so the window still repaints when
    // uncovered and answers the window manager's pings during a long run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                    | QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace quillmere
