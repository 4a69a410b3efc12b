#include "TextPane.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

#include "SourceFile.h"
#include "WindowFonts.h"
#include "ZarnError.h"

namespace {
constexpr int kLineCut = 4096;
}  // namespace

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {
  setFont(PaneFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);
}

int TextPane::LineCount() const {
  const QTextDocument* doc = document();
  const bool endsWithBreak = doc->lastBlock().text().isEmpty();
  return doc->blockCount() - (endsWithBreak ? 1 : 0);
}

QString TextPane::GetLine(int i) const {
  const QTextBlock block = document()->findBlockByNumber(i);
  return block.isValid() ? block.text().left(kLineCut) : QString();
}

void TextPane::ReplaceLine(int i, const QString& s) {
  if (i < 0) return;
  const QTextBlock block = document()->findBlockByNumber(i);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(s);
}

void TextPane::AppendLine(const QString& s) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  const bool endsWithBreak = document()->lastBlock().text().isEmpty();
  cursor.insertText(endsWithBreak ? s + QLatin1Char('\n') : QLatin1Char('\n') + s);
}

void TextPane::ClearText() { clear(); }

void TextPane::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void TextPane::LoadText(const QString& name) {
  const SourceText loaded = ReadSourceFile(name, kCapacity);
  if (loaded.text.size() + loaded.text.count(QLatin1Char('\n')) > kCapacity) {
    throw ZarnError(TextTooLongMessage());
  }
  encoding_ = loaded.encoding;
  if (loaded.text == JoinedLines(QStringLiteral("\n"))) return;
  setPlainText(loaded.text);
}

void TextPane::SaveText(const QString& name) const { WriteSourceFile(name, Text(), encoding_); }

QString TextPane::Text() const { return JoinedLines(QStringLiteral("\r\n")); }

QString TextPane::JoinedLines(const QString& lineBreak) const {
  QString text;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block != document()->begin()) text += lineBreak;
    text += block.text();
  }
  return text;
}
