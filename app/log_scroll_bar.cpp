/*
 * Measures the bar's look afresh at each slider change and compares it with the one paintEvent
 * recorded, passing on only a change that shows. Between hold and release changes are merely
 * flagged, and release makes that comparison once.
 */
#include "log_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace quillmere {

LogScrollBar::LogScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

LogScrollBar::Look LogScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.scrollable = maximum() > minimum();
    return look;
}

void LogScrollBar::hold()
{
    // A flag, not a count: a second hold would forget the changes noted so far, and the first
    // release ends both.
    held_ = true;
    changed_while_held_ = false;
}

void LogScrollBar::release()
{
    held_ = false;
    if (changed_while_held_ && look() != drawn_)
        update();
}

void LogScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderOrientationChange) {
        if (held_) {
            changed_while_held_ = true;
            return;
        }
        // Returning here skips only the repaint: the slider has already stored its new range or
        // value.
        if (look() == drawn_)
            return;
    }
    QScrollBar::sliderChange(change);
}

void LogScrollBar::paintEvent(QPaintEvent* event)
{
    drawn_ = look();
    QScrollBar::paintEvent(event);
}

}  // namespace quillmere
