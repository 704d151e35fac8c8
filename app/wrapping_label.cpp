/*
 * Lays out the label's text at a fixed wrap length, whatever width the widget has. The size hint,
 * line_rects and painting each build a fresh layout with wrapped() from the current text and font,
 * so they agree on the line breaks and no cache needs clearing when either changes. Measuring and
 * placing share the line height from pitch_of().
 */
#include "wrapping_label.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmere {

namespace {

// Every line of the block takes the same height, that of its tallest line,
// so the label grows by one such line for each further line.
struct Pitch {
    qreal height = 0;
    qreal ascent = 0;
};

Pitch pitch_of(const QTextLayout& layout)
{
    Pitch pitch;
    for (int i = 0; i < layout.lineCount(); ++i) {
        pitch.height = std::max(pitch.height, layout.lineAt(i).height());
        pitch.ascent = std::max(pitch.ascent, layout.lineAt(i).ascent());
    }
    return pitch;
}

// Breaks text into lines no wider than wrap_length, at word boundaries where
// possible, and places each line centred on the widest one, their baselines
// one pitch apart.
std::unique_ptr<QTextLayout> wrapped(const QString& text, const QFont& font, int wrap_length)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);

    layout->beginLayout();
    // Setting the width decides how much text the line takes, so it must come before the next
    // createLine, which returns an invalid line once the text is used up.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
        line.setLineWidth(wrap_length);
    layout->endLayout();

    qreal widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    const Pitch pitch = pitch_of(*layout);
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        // With a widest line of 500, a line of 300 starts at x = 100. With pitch height 20 and
        // ascent 16, a second line of ascent 14 gets y = 20 + 16 - 14 = 22, which puts its
        // baseline at 36, one pitch below the first line's 16.
        line.setPosition(QPointF((widest - line.naturalTextWidth()) / 2,
                                 i * pitch.height + pitch.ascent - line.ascent()));
    }
    return layout;
}

QSizeF block_size(const QTextLayout& layout)
{
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    return {width, layout.lineCount() * pitch_of(layout).height};
}

}  // namespace

WrappingLabel::WrappingLabel(const QString& text, int wrap_length, QWidget* parent)
    : QLabel(parent), wrap_length(wrap_length)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

QSize WrappingLabel::sizeHint() const
{
    const auto layout = wrapped(text(), font(), wrap_length);
    const QSizeF block = block_size(*layout);
    const QMargins margins = contentsMargins();
    // Rounded up, so that a block 299.2 wide asks for 300 and its last fraction is not cut off.
    return {int(std::ceil(block.width())) + margins.left() + margins.right(),
            int(std::ceil(block.height())) + margins.top() + margins.bottom()};
}

// Painting never wraps again for a narrower widget, so less room than the hint would cut the text.
QSize WrappingLabel::minimumSizeHint() const { return sizeHint(); }

std::vector<QRectF> WrappingLabel::line_rects() const
{
    const auto layout = wrapped(text(), font(), wrap_length);
    const qreal pitch = pitch_of(*layout).height;
    std::vector<QRectF> rects;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Relative to the block's top left corner: contents margins and the vertical centring done
        // in paintEvent are not included.
        rects.emplace_back(line.position().x(), i * pitch, line.naturalTextWidth(), pitch);
    }
    return rects;
}

void WrappingLabel::paintEvent(QPaintEvent*)
{
    const auto layout = wrapped(text(), font(), wrap_length);
    const QRect area = contentsRect();
    // Centred in height only: a block 20 high in an area of 40 starts 10 down, while spare width
    // stays on the right.
    const qreal top = area.top() + (area.height() - block_size(*layout).height()) / 2;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout->draw(&painter, QPointF(area.left(), top));
}

}  // namespace quillmere
