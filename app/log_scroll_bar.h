// The status log's vertical scroll bar. Every log line changes its range,
// yet once the log is long its handle keeps its size and stays at the
// bottom; the bar is then left as it is drawn, which spares a repaint of the
// bar and of what lies under it for each line.
#pragma once

#include <QRect>
#include <QScrollBar>

namespace quillmere {

class LogScrollBar : public QScrollBar {
public:
    explicit LogScrollBar(QWidget* parent = nullptr);

    // While a line goes in, the range grows first and the value follows it;
    // only the bar as it ends up counts, so changes in between wait for
    // release, which repaints the bar once if its picture changed.
    void hold();
    void release();

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the bar's picture depends on among the slider's numbers: the
    // styles draw the arrows alike wherever the handle stands.
    struct Look {
        QRect handle;
        bool scrollable = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    Look look() const;

    // What the last paint put on screen; a change that leaves it so needs none.
    Look drawn_;
    bool held_ = false;
    bool changed_while_held_ = false;
};

}  // namespace quillmere
