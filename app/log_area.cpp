#include "log_area.h"

#include "log_document_layout.h"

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

// The area's own document, as the editor makes it, but laid out by the log's
// layout.
QTextDocument* log_document(QPlainTextEdit* area)
{
    auto* document = new QTextDocument(area);
    auto* layout = new LogDocumentLayout(document);
    layout->setPaintDevice(area->viewport());
    document->setDocumentLayout(layout);
    document->setTextWidth(-1);
    return document;
}

}  // namespace

LogArea::LogArea(QWidget* parent) : QPlainTextEdit(parent), scroll_bar_(new LogScrollBar)
{
    setDocument(log_document(this));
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
    end.insertText(text);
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
