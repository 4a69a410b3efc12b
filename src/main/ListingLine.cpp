#include "ListingLine.h"

#include <algorithm>
#include <climits>

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsHexDigit(QChar c) {
  return IsDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// The decimal number at pos, advancing pos past it; -1 without a digit.
// Saturates at INT_MAX.
long long ReadNumber(QStringView text, qsizetype& pos) {
  const qsizetype start = pos;
  long long value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = std::min<long long>(value * 10 + (text[pos].unicode() - '0'), INT_MAX);
  }
  return pos == start ? -1 : value;
}

NamedSourceLine ReadMessage(QStringView text, QStringView prefix) {
  if (!text.startsWith(prefix)) return {};
  qsizetype pos = prefix.size();
  const long long number = ReadNumber(text, pos);
  if (number < 0 || pos >= text.size() || text[pos] != QLatin1Char(':')) return {};
  return {NamedSourceLine::Kind::Message, static_cast<int>(number)};
}

// "NNNN" with at least four digits, include marks '+' or blanks, an
// address of at least four hex digits, then a blank, '~' for a line
// skipped by a conditional, or the end.
NamedSourceLine ReadListed(QStringView text) {
  qsizetype pos = 0;
  const long long number = ReadNumber(text, pos);
  if (pos < 4 || number < 1) return {};
  const qsizetype marksStart = pos;
  while (pos < text.size() && text[pos] == QLatin1Char('+')) ++pos;
  const bool included = pos > marksStart;
  while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
  if (pos == marksStart) return {};
  const qsizetype addressStart = pos;
  while (pos < text.size() && IsHexDigit(text[pos])) ++pos;
  if (pos - addressStart < 4) return {};
  if (pos < text.size() && text[pos] != QLatin1Char(' ') && text[pos] != QLatin1Char('~')) {
    return {};
  }
  if (included) return {};
  return {NamedSourceLine::Kind::Listed, static_cast<int>(number)};
}

}  // namespace

NamedSourceLine ReadListingLine(QStringView text) {
  for (const QStringView prefix : {QStringView(u"work.asm line "), QStringView(u" line ")}) {
    const NamedSourceLine message = ReadMessage(text, prefix);
    if (message.kind != NamedSourceLine::Kind::None) return message;
  }
  return ReadListed(text);
}
