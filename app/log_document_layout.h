// The status log's document layout: Qt's plain-text layout, told that a line
// appended at the end changes the new blocks only, and keeping the shaped text
// of the newest lines, so that drawing a new line does not shape it again.
#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

namespace quillmere {

class LogDocumentLayout : public QPlainTextDocumentLayout {
public:
    // More lines than a screen shows: every line in view keeps its shaped text.
    static constexpr int lines_kept_shaped = 256;

    explicit LogDocumentLayout(QTextDocument* document);

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    // first: the block the new text begins in; end: the last block.
    void keep_shaped(const QTextBlock& first, const QTextBlock& end);
    // Blocks numbered from to to, not including to.
    void set_shaped(int from, int to, bool kept);
    void drop_shaped(const QTextBlock& block);
};

}  // namespace quillmere
