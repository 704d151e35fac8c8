// The status log's text area: plain text the user may edit freely, wrapped at
// word boundaries, with a vertical scroll bar always shown and none across.
#pragma once

#include "log_scroll_bar.h"

#include <QPlainTextEdit>
#include <QString>

namespace quillmere {

class LogArea : public QPlainTextEdit {
public:
    static constexpr int lines_asked_for = 14;

    explicit LogArea(QWidget* parent);

    QSize sizeHint() const override;

    // Puts text after everything the area holds, wherever the user's cursor
    // or selection is; they stay where they were.
    void append_at_end(const QString& text);
    // Brings the end of the content, the empty line after the last line feed
    // included, into view.
    void scroll_to_end();
    // Both of the above for one log line, with the scroll bar repainted at
    // most once, for where it ends up.
    void append_and_show_end(const QString& text);

private:
    LogScrollBar* scroll_bar_;
};

}  // namespace quillmere
