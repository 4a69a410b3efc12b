#pragma once

#include <QStringView>

// The line of work.asm that a line of the results pane names, if any.
struct NamedSourceLine {
  enum class Kind {
    None,     // names no line of work.asm
    Message,  // an error message of the assembler
    Listed,   // a listed line: number, address, bytes, source
  };
  Kind kind = Kind::None;
  int line = 0;  // counted from 1; a number too large for int is INT_MAX
};

// Reads one line of the assembler's listing. A message "work.asm line NNNN: ..."
// names NNNN, and so does one that names no file (" line NNNN: No END
// directive ..."): the assembler gives those for the end of work.asm itself.
// A listed line "NNNN   AAAA ..." names NNNN unless a '+' after the number
// marks it as a line of an included file. Messages of included files name
// their own file and count in it, so they name nothing here.
NamedSourceLine ReadListingLine(QStringView text);
