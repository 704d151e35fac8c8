// Carries out the application's pending display work (layout, redrawing) at
// once, in the middle of a handler, so that log lines appear while a long run
// is still going.
#pragma once

#include <QObject>
#include <QWidget>

namespace quillmere {

class DisplayFlusher : public QObject {
public:
    // Owned by the window it flushes.
    explicit DisplayFlusher(QWidget* window);

    void flush();
};

}  // namespace quillmere
