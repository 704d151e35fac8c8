// Close requests for the main window that arrive during a flush or an update
// run: refused at the time and carried out once the button handler has
// returned, so the window never closes under a run and the request is kept.
#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

namespace quillmere {

class DeferredClose : public QObject {
public:
    // Owned by the window, whose close requests it watches.
    explicit DeferredClose(QWidget* window);
    ~DeferredClose() override;

    // Runs work with the window's close requests held back; a request that
    // arrives meanwhile is remembered. Holds may nest.
    void hold_during(const std::function<void()>& work);
    // Runs a button handler, then closes the window if a request was held
    // back while it ran.
    void run_handler(const std::function<void()>& handler);

    // A request from the window system for this window; true when it is held.
    bool hold_back_window_request(const QWindow* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    int holds_ = 0;
    bool requested_ = false;
};

}  // namespace quillmere
