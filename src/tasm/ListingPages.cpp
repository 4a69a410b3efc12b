/*
 * Collects listing text into a caller's string; Append counts finished lines and, once paging is
 * on and a page is full, has Eject write a form feed and header before the next line.
 */
#include "ListingPages.h"

#include "Text.h"

#include <algorithm>

namespace tasm {

void ListingPages::Eject() {
  if (!enabled_) return;
  std::string name = sourceName_;
  // Pads the name to at least 33 columns, and leaves at least one blank after a longer name.
  name.resize(std::max<std::size_t>(name.size() + 1, 33), ' ');
  out_ += "\fTASM 8051 Assembler.              ";
  out_ += name;
  out_ += "page ";
  out_ += Decimal(++page_);
  out_ += '\n';
  out_ += title_;
  out_ += "\n\n";
  // The header counts one line more than it shows.
  lines_ = 4;
  lineStart_ = true;
  headerDue_ = false;
}

void ListingPages::Append(std::string_view text) {
  if (!enabled_) return;
  while (!text.empty()) {
    if (lineStart_ && headerDue_) Eject();
    std::size_t end = text.find('\n');
    std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    out_.append(text.substr(0, length));
    lineStart_ = end != std::string_view::npos;
    if (lineStart_) {
      ++lines_;
      headerDue_ = paging_ && lines_ >= kLinesPerPage;
    }
    text.remove_prefix(length);
  }
}

}  // namespace tasm
