#include "log_area.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace quillmere {

namespace {

// The system's fixed font names a generic family ("monospace"), which the font
// database resolves anew for each script run, with that script's language: a
// run the layout gives to kana, which takes in the time stamp, digits and
// punctuation before it, would get a Japanese font for its ASCII as well.
// Naming the family that the generic one resolves to keeps every ASCII
// character in that font; other fonts then only fill in what it lacks.
QFont log_font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QFontInfo(font).family());
    return font;
}

}  // namespace

LogArea::LogArea(QWidget* parent) : QPlainTextEdit(parent), scroll_bar_(new LogScrollBar)
{
    setFont(log_font());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBar(scroll_bar_);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize LogArea::sizeHint() const
{
    const int text_height = int(std::ceil(lines_asked_for * fontMetrics().height()
                                          + 2 * document()->documentMargin()));
    return {QPlainTextEdit::sizeHint().width(), text_height + 2 * frameWidth()};
}

void LogArea::append_at_end(const QString& text)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    const int old_end = end.position();
    if (old_end == 0) {
        end.insertText(text);
        return;
    }
    // The plain-text layout redraws only the blocks that an edit touches when
    // the edit reaches the last block; a bare insertion at the end does not,
    // and would redraw the whole view for every line. Replacing the last
    // character with itself followed by the text reaches it and leaves the
    // same content.
    end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    const int replaced = end.position();
    const QTextCursor user = textCursor();
    const int user_anchor = user.anchor();
    const int user_position = user.position();

    end.insertText(end.selectedText() + text);

    // The replacement carries a cursor that stood on the replaced character
    // past the new text, where an insertion at the end would have left it.
    const auto on_replaced = [&](int before) { return before >= replaced && before < old_end; };
    if (on_replaced(user_anchor) || on_replaced(user_position)) {
        QTextCursor kept = textCursor();
        const int anchor = on_replaced(user_anchor) ? user_anchor : kept.anchor();
        const int position = on_replaced(user_position) ? user_position : kept.position();
        kept.setPosition(anchor);
        kept.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(kept);
    }
}

void LogArea::scroll_to_end()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void LogArea::append_and_show_end(const QString& text)
{
    scroll_bar_->hold();
    append_at_end(text);
    scroll_to_end();
    scroll_bar_->release();
}

}  // namespace quillmere
