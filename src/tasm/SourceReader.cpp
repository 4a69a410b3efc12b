#include "SourceReader.h"

namespace tasm {

const SourceReader::Entry* SourceReader::Cached(const std::string& name) {
  auto found = cache_.find(name);
  if (found == cache_.end()) found = cache_.emplace(name, loader_.Load(name)).first;
  return &*found;
}

bool SourceReader::Start(const std::string& mainFile) {
  frames_.clear();
  included_ = 0;
  mainLines_ = 0;
  const Entry* entry = Cached(mainFile);
  if (!entry->second) return false;
  Push(entry);
  return true;
}

SourceReader::Inclusion SourceReader::Include(const std::string& name) {
  const Entry* entry = Cached(name);
  if (!entry->second) return Inclusion::Unopenable;
  // Every file reached counts, one refused as recursive too, so that many
  // names of one large file cannot read it again and again.
  std::size_t size = entry->second->text.size();
  if (size > kMaxIncluded - included_) return Inclusion::OverLimit;
  included_ += size;
  for (const Frame& frame : frames_) {
    if (frame.file->identity == entry->second->identity) return Inclusion::Recursive;
  }
  Push(entry);
  return Inclusion::Started;
}

bool SourceReader::Next(SourceLine& line) {
  while (!frames_.empty() && frames_.back().pos >= frames_.back().file->text.size())
    frames_.pop_back();
  if (frames_.empty()) return false;

  Frame& frame = frames_.back();
  const std::string& text = frame.file->text;
  std::size_t end = text.find('\n', frame.pos);
  bool terminated = end != std::string::npos;
  if (!terminated) end = text.size();
  std::size_t length = end - frame.pos;
  // DOS text mode: CR LF reads as LF, so the listing shows no CR.
  if (terminated && length > 0 && text[end - 1] == '\r') --length;
  line.text = std::string_view(text).substr(frame.pos, length);
  // A NUL byte ends the line as the reference reads it, and the line end
  // behind it is lost with the rest.
  std::size_t nul = line.text.find('\0');
  line.text = line.text.substr(0, nul);
  line.terminated = terminated && nul == std::string_view::npos;
  line.number = ++frame.line;
  line.depth = Depth();
  line.file = frame.name;
  frame.pos = terminated ? end + 1 : end;
  if (frames_.size() == 1) mainLines_ = frame.line;
  return true;
}

}  // namespace tasm
