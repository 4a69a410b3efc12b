#pragma once

#include <QString>

#include "TextCodec.h"

// Source files on disk, as the text panes load and save them.

struct SourceText {
  QString text;  // line breaks as "\n"
  TextEncoding encoding = TextEncoding::Utf8;
};

// Reads a regular file up to its first zero byte, turning CR LF, CR and
// LF into "\n". Never reads more than maxBytes and one byte more: a longer
// text is refused. Throws ZarnError.
SourceText ReadSourceFile(const QString& name, qsizetype maxBytes);

// Writes text (CR LF line breaks) in the encoding; the file is replaced
// only once every byte is written, and keeps its owner and permissions.
// Throws ZarnError.
void WriteSourceFile(const QString& name, const QString& text, TextEncoding encoding);

// The error of a text longer than a pane takes.
QString TextTooLongMessage();
