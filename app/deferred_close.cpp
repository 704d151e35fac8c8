#include "deferred_close.h"

#include <QCloseEvent>
#include <QScopedValueRollback>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillmere {

namespace {

// A close request that the window system queues during a flush waits there
// with the held input, and is handled only once the run's notice is open; Qt
// then drops it unseen, since the notice blocks the main window. Qt's public
// interface shows no event for it, so the window system's events are watched
// where Qt hands them out, through the one handler a process may install.
class CloseRequestWatch final : public QWindowSystemEventHandler {
public:
    static CloseRequestWatch& instance()
    {
        static CloseRequestWatch watch;
        return watch;
    }

    void add(DeferredClose* watcher) { watchers_.push_back(watcher); }
    void remove(DeferredClose* watcher) { std::erase(watchers_, watcher); }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Close) {
            const QWindow* target = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
            const auto held = [target](DeferredClose* watcher) { return watcher->hold_back_window_request(target); };
            if (std::any_of(watchers_.begin(), watchers_.end(), held)) {
                event->eventAccepted = false;
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    CloseRequestWatch() { QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this); }

    std::vector<DeferredClose*> watchers_;
};

}  // namespace

DeferredClose::DeferredClose(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
    CloseRequestWatch::instance().add(this);
}

DeferredClose::~DeferredClose() { CloseRequestWatch::instance().remove(this); }

void DeferredClose::hold_during(const std::function<void()>& work)
{
    const QScopedValueRollback hold(holds_, holds_ + 1);
    work();
}

void DeferredClose::run_handler(const std::function<void()>& handler)
{
    handler();
    if (holds_ == 0 && std::exchange(requested_, false))
        window_->close();
}

bool DeferredClose::hold_back_window_request(const QWindow* target)
{
    if (holds_ == 0 || target == nullptr || target != window_->windowHandle())
        return false;
    requested_ = true;
    return true;
}

bool DeferredClose::eventFilter(QObject* watched, QEvent* event)
{
    // A close that reaches the window directly, from a flush or from the
    // program itself, is held back the same way.
    if (watched == window_ && holds_ > 0 && event->type() == QEvent::Close) {
        requested_ = true;
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillmere
