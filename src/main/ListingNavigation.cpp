#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "ListingLine.h"
#include "TZarn.h"
#include "TextPane.h"

namespace {

// Selects a line's text without its line break, the cursor at its start so
// that the pane scrolls to where the line begins.
void SelectLine(TextPane* pane, int line) {
  QTextCursor cursor(pane->document()->findBlockByNumber(line));
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  pane->setTextCursor(cursor);
  pane->ensureCursorVisible();
}

}  // namespace

void TZarn::ShortcutNextErrorActivated(QObject*) { GoToError(1); }

void TZarn::ShortcutPreviousErrorActivated(QObject*) { GoToError(-1); }

void TZarn::Memo2DblClick(QObject*) {
  const QTextBlock clicked = Memo2->textCursor().block();
  const NamedSourceLine named = ReadListingLine(clicked.text());
  if (named.kind != NamedSourceLine::Kind::None) GoToSourceLine(clicked.blockNumber(), named.line);
}

void TZarn::GoToError(int step) {
  const QTextDocument* document = Memo2->document();
  QTextBlock block = lastGoneTo_ >= 0 ? document->findBlockByNumber(lastGoneTo_) : QTextBlock();
  for (int n = 0; n < document->blockCount(); ++n) {
    if (block.isValid()) block = step > 0 ? block.next() : block.previous();
    if (!block.isValid()) block = step > 0 ? document->firstBlock() : document->lastBlock();
    const NamedSourceLine named = ReadListingLine(block.text());
    if (named.kind == NamedSourceLine::Kind::Message) {
      GoToSourceLine(block.blockNumber(), named.line);
      return;
    }
  }
}

void TZarn::GoToSourceLine(int resultsLine, int sourceLine) {
  // The numbers count in the text as it was assembled; an editor changed
  // since then still goes to the same number, within its lines.
  const int last = std::max(Memo1->LineCount() - 1, 0);
  SelectLine(Memo1, std::clamp(sourceLine - 1, 0, last));
  SelectLine(Memo2, resultsLine);
  lastGoneTo_ = resultsLine;
  Memo1->setFocus(Qt::OtherFocusReason);
}
