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
void LogDocumentLayout::keep_shaped(const QTextBlock& first, const QTextBlock& end)
{
    // The lines kept so far end before first, those kept from now on before
    // end; layouts are only touched in the two windows, so a long text put in
    // at once makes no layouts for the blocks far behind.
    const int old_end = first.blockNumber();
    const int new_end = end.blockNumber();
    set_shaped(std::max(0, old_end - lines_kept_shaped), std::min(old_end, new_end - lines_kept_shaped), false);
    set_shaped(std::max(old_end, new_end - lines_kept_shaped), new_end, true);
}

void LogDocumentLayout::set_shaped(int from, int to, bool kept)
{
    for (QTextBlock block = document()->findBlockByNumber(from); block.isValid() && block.blockNumber() < to;
         block = block.next()) {
        if (kept)
            block.layout()->setCacheEnabled(true);
        else
            drop_shaped(block);
    }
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
