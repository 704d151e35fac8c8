// A label whose plain text wraps at a fixed width, however wide the label is:
// the wrapped lines are centred on one another and the block keeps to the
// left edge, vertically centred. Qt's own word wrap follows the label's width
// instead, so the lines are laid out here.
#pragma once

#include <QLabel>
#include <QRectF>
#include <QString>

#include <vector>

namespace quillmere {

class WrappingLabel : public QLabel {
public:
    WrappingLabel(const QString& text, int wrap_length, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The band of each line of the text, relative to the top left of the block:
    // the text's extent across, the line pitch down.
    std::vector<QRectF> line_rects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int wrap_length;
};

}  // namespace quillmere
