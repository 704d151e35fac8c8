#include "log_document_layout.h"

#include <QString>
#include <QTextLayout>

#include <algorithm>

namespace quillmere {

LogDocumentLayout::LogDocumentLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

void LogDocumentLayout::documentChanged(int from, int removed, int added)
{
    const bool reaches_end = removed == 0 && added > 0 && from + added == document()->characterCount() - 1;
    if (reaches_end) {
        keep_shaped(document()->findBlock(from), document()->lastBlock());
        // The plain-text layout takes a change to end in the block of its last
        // character. Text that ends in a line feed, inserted at the end, also
        // makes the empty last block behind it; unless the change reaches that
        // block, the layout redraws the whole view instead of the new blocks.
        ++added;
    }
    QPlainTextDocumentLayout::documentChanged(from, removed, added);
}

// A text layout drops its shaped glyphs after each layout and each drawing
// unless it caches them, and shaping a line again costs as much as laying it
// out: colour emoji take most of it, as the font engine keeps no advances for
// them and decodes the emoji's image each time.
void LogDocumentLayout::keep_shaped(QTextBlock first, const QTextBlock& end)
{
    const int added_blocks = end.blockNumber() - first.blockNumber();
    for (QTextBlock block = first; block.isValid() && block != end; block = block.next())
        block.layout()->setCacheEnabled(true);
    // As many blocks as were added fall behind the kept ones.
    const int last_dropped = end.blockNumber() - 1 - lines_kept_shaped;
    for (int number = std::max(0, last_dropped - added_blocks + 1); number <= last_dropped; ++number)
        drop_shaped(document()->findBlockByNumber(number));
}

void LogDocumentLayout::drop_shaped(const QTextBlock& block)
{
    QTextLayout* layout = block.layout();
    layout->setCacheEnabled(false);
    // A block's layout takes its text from the block, so this only
    // invalidates it, which frees the glyphs; the block is laid out again
    // when it is next needed.
    layout->setText(QString());
}

}  // namespace quillmere
