#pragma once

#include <string>
#include <string_view>

namespace tasm {

// The listing's text. With paging on, a full page gets a page header
// before whatever line comes next; .eject asks for one at once.
class ListingPages {
 public:
  explicit ListingPages(std::string& out) : out_(out) {}

  // .list/.nolist: while off, nothing reaches the listing, errors included.
  void SetEnabled(bool on) { enabled_ = on; }
  void SetPaging(bool on) { paging_ = on; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetSourceName(std::string name) { sourceName_ = std::move(name); }
  // A form feed and a page header now, paging on or off.
  void Eject();
  // Appends text of whole lines; a part without line end continues later.
  void Append(std::string_view text);

 private:
  static constexpr int kLinesPerPage = 63;

  std::string& out_;
  bool enabled_ = true;
  bool paging_ = false;
  bool lineStart_ = true;
  bool headerDue_ = false;
  int lines_ = 0;
  int page_ = 0;
  std::string sourceName_;
  std::string title_ = "Speech Technology Incorporated.   ";
};

}  // namespace tasm
