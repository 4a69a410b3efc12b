/*
 * Evaluates one assembler expression to a 32-bit value plus a list of problems, without throwing.
 * Evaluate runs a Parser whose Expression loop folds each term into an unsigned accumulator with
 * the one pending binary operator, strictly left to right. Term guards nesting depth and calls
 * Primary, which dispatches on the first character to unary operators, parentheses, numbers,
 * literals, the location counter or a SymbolScope label. Problems are appended to the shared
 * errors vector and parsing carries on, so one expression can report several.
 */
#include "Expression.h"

#include "Messages.h"
#include "StringLiteral.h"
#include "Text.h"
#include "common/Numbers.h"

namespace tasm {

namespace {

enum class Op { None, Add, Sub, Mul, Div, Mod, Shl, Shr, And, Or, Xor, Eq, Ne, Lt, Gt, Le, Ge };

constexpr int kMaxNesting = 200;

class Parser {
 public:
  Parser(std::string_view text, const SymbolScope& scope, std::vector<EvalError>& errors)
      : s_(text), scope_(scope), errors_(errors) {}

  // No precedence: 2+3*4 folds as 2+3 = 5, then 5*4 = 20. With `nested` set, a ')' ends this call
  // and returns to the '(' in Primary.
  std::int32_t Expression(bool nested) {
    std::uint32_t acc = 0;
    Op pending = Op::None;
    bool haveValue = false;
    bool atStart = !nested;
    while (SkipBlanks()) {
      char c = s_[i_];
      if (c == ')') {
        ++i_;
        if (nested) break;
        continue;  // a stray ')' is ignored
      }
      // A term-starting character is a unary operator or term when a value is due, and a binary
      // operator otherwise: after 5, -1 subtracts (5-1 = 4), while at the start it negates.
      bool valueExpected = !haveValue || pending != Op::None;
      bool binary = c == '*' ? !LocationBeforeTerm() : !(valueExpected && StartsTerm(c));
      if (binary) {
        Op op = BinaryOperator();
        if (op != Op::None) {
          // At the very start it works on 0; anywhere else a value was due,
          // and the later operator takes the place of the earlier one.
          if (valueExpected && !atStart) BinaryWhereValue();
          // Example: in 3+*x the '*' comes where a value was due, so it is reported and Mul
          // replaces Add, giving 3*x; at the very start, /2 folds as 0/2 = 0.
          pending = op;
          atStart = false;
          continue;
        }
      }
      if (!StartsTerm(c)) {
        ++i_;
        Unknown(c);
        continue;
      }
      // Two terms with nothing between them: the later one wins.
      std::uint32_t value = static_cast<std::uint32_t>(Term());
      // The fold works on uint32_t so sums and products wrap instead of overflowing a signed int;
      // the result is reinterpreted as int32_t on return.
      acc = pending == Op::None ? value : Apply(acc, pending, value);
      pending = Op::None;
      haveValue = true;
      atStart = false;
    }
    // A trailing operator, as in 5+, still returns the accumulated 5 along with the MissingValue
    // error.
    if (pending != Op::None)
      errors_.push_back({EvalIssue::MissingValue, std::string(pendingText_)});
    return static_cast<std::int32_t>(acc);
  }

 private:
  bool SkipBlanks() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
    return i_ < s_.size();
  }

  // `*` multiplies only when a name, number, '$', '@' or '(' follows,
  // wherever it stands; before anything else ('A', %101, -1, another
  // operator, the end) it is the location counter, a term of its own.
  bool LocationBeforeTerm() const {
    if (Peek(0) != '*') return false;
    std::size_t at = i_ + 1;
    while (at < s_.size() && IsBlank(s_[at])) ++at;
    if (at >= s_.size()) return true;
    char next = s_[at];
    return !(IsNameChar(next) || next == '$' || next == '@' || next == '(' ||
             next == scope_.LocalChar());
  }

  void Unknown(char c) { errors_.push_back({EvalIssue::UnknownToken, std::string(1, c)}); }

  void BinaryWhereValue() {
    errors_.push_back({EvalIssue::BinaryWhereValue, std::string(pendingText_)});
  }

  // What a unary operator works on. A binary operator there is reported,
  // not taken, and then works on the 0 given for the missing value.
  std::int32_t Operand() {
    SkipBlanks();
    // A '*' with a term after it is not the location counter here, so it falls to the check below:
    // -*x negates 0 and leaves *x for Expression to read as a multiply.
    if (Peek(0) == '*' ? LocationBeforeTerm() : StartsTerm(Peek(0))) return Term();
    std::size_t at = i_;
    if (BinaryOperator() == Op::None) return Term();
    i_ = at;
    BinaryWhereValue();
    return 0;
  }

  bool StartsTerm(char c) const {
    return IsNameChar(c) || c == scope_.LocalChar() || c == '$' || c == '%' || c == '@' ||
           c == '\'' || c == '"' || c == '(' || c == '-' || c == '+' || c == '~' || c == '!' ||
           c == '*';
  }

  char Peek(std::size_t ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

  // Consumes the operator at i_ and records its text in pendingText_, or returns None and consumes
  // nothing. Two-character forms win, so << is Shl; a '!' without '=' is left to be read as
  // logical not.
  Op BinaryOperator() {
    char c = Peek(0);
    char d = Peek(1);
    auto take = [this](std::size_t n, Op op) {
      pendingText_ = s_.substr(i_, n);
      i_ += n;
      return op;
    };
    switch (c) {
      case '+': return take(1, Op::Add);
      case '-': return take(1, Op::Sub);
      case '*': return take(1, Op::Mul);
      case '/': return take(1, Op::Div);
      case '%': return take(1, Op::Mod);
      case '&': return take(1, Op::And);
      case '|': return take(1, Op::Or);
      case '^': return take(1, Op::Xor);
      case '=': return d == '=' ? take(2, Op::Eq) : take(1, Op::Eq);
      case '!': return d == '=' ? take(2, Op::Ne) : Op::None;
      case '<':
        if (d == '<') return take(2, Op::Shl);
        return d == '=' ? take(2, Op::Le) : take(1, Op::Lt);
      case '>':
        if (d == '>') return take(2, Op::Shr);
        return d == '=' ? take(2, Op::Ge) : take(1, Op::Gt);
      default: return Op::None;
    }
  }

  // Add, subtract, multiply and the bitwise operators wrap on the raw bits; division, remainder,
  // right shift and comparisons read the operands as signed, and comparisons yield 1 or 0.
  std::uint32_t Apply(std::uint32_t a, Op op, std::uint32_t b) {
    auto sa = static_cast<std::int32_t>(a);
    auto sb = static_cast<std::int32_t>(b);
    switch (op) {
      case Op::Add: return a + b;
      case Op::Sub: return a - b;
      case Op::Mul: return a * b;
      case Op::Div:
      case Op::Mod: {
        if (sb == 0) {
          errors_.push_back({EvalIssue::DivideByZero, {}});
          return 0;
        }
        // Going through int64 keeps INT32_MIN / -1 from overflowing: it gives 2147483648, which
        // wraps to 0x80000000. Quotients truncate toward zero, so -7/2 = -3 and -7%2 = -1.
        std::int64_t q = std::int64_t(sa) / sb;
        std::int64_t r = std::int64_t(sa) % sb;
        return static_cast<std::uint32_t>(op == Op::Div ? q : r);
      }
      // Shift counts wrap at 32, as on the reference's processor.
      case Op::Shl: return a << (b & 31);
      // Negative values shift in ones: -16 >> 2 is ~(~0xFFFFFFF0 >> 2) = ~(0xF >> 2) = ~3 =
      // 0xFFFFFFFC, which is -4.
      case Op::Shr: return static_cast<std::uint32_t>(sa < 0 ? ~(~a >> (b & 31)) : a >> (b & 31));
      case Op::And: return a & b;
      case Op::Or: return a | b;
      case Op::Xor: return a ^ b;
      case Op::Eq: return sa == sb;
      case Op::Ne: return sa != sb;
      case Op::Lt: return sa < sb;
      case Op::Gt: return sa > sb;
      case Op::Le: return sa <= sb;
      case Op::Ge: return sa >= sb;
      case Op::None: break;
    }
    return b;
  }

  std::int32_t Term() {
    // Past the limit the error is logged once per parse through tooComplex_, i_ jumps to the end
    // so every enclosing loop stops, and this term counts as 0.
    if (++depth_ > kMaxNesting) {
      if (!tooComplex_) errors_.push_back({EvalIssue::TooComplex, {}});
      tooComplex_ = true;
      i_ = s_.size();
      --depth_;
      return 0;
    }
    std::int32_t value = Primary();
    --depth_;
    return value;
  }

  std::int32_t Primary() {
    if (!SkipBlanks()) return 0;
    char c = s_[i_];
    auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    switch (c) {
      // Negation is done unsigned, 0u - v, so negating INT32_MIN wraps to itself rather than
      // overflowing.
      case '-': ++i_; return static_cast<std::int32_t>(0u - u(Operand()));
      case '+': ++i_; return Operand();
      case '~': ++i_; return static_cast<std::int32_t>(~u(Operand()));
      case '!': ++i_; return Operand() == 0 ? 1 : 0;
      case '(': ++i_; return Expression(true);
      case '*': ++i_; return scope_.Location();
      // '$' followed by a hex digit is a hex number ($1F = 31); alone it is the location counter.
      case '$': ++i_; return IsHexDigit(Peek(0)) ? Digits(16, IsHexDigit) : scope_.Location();
      // Prefix forms take only digits of their radix, so what they read is always valid; in %1012
      // the 2 starts a new term, which replaces the 5.
      case '%': ++i_; return Digits(2, [](char d) { return d == '0' || d == '1'; });
      case '@': ++i_; return Digits(8, [](char d) { return d >= '0' && d <= '7'; });
      case '\'': return Character();
      case '"': return Quoted();
      default: break;
    }
    if (IsDigit(c)) return Number();
    return Label();
  }

  template <typename Accept>
  std::string_view Take(Accept accept) {
    std::size_t start = i_;
    while (i_ < s_.size() && accept(s_[i_])) ++i_;
    return s_.substr(start, i_ - start);
  }

  // Digits of the radix or not, the value wraps as 32-bit arithmetic does.
  static std::uint32_t ValueOf(std::string_view digits, unsigned radix, bool& bad) {
    const common::DigitsValue read = common::ReadDigits(digits, radix);
    bad = bad || (!digits.empty() && !read.valid);
    return static_cast<std::uint32_t>(read.value);
  }

  template <typename Accept>
  std::int32_t Digits(unsigned radix, Accept accept) {
    bool bad = false;
    return static_cast<std::int32_t>(ValueOf(Take(accept), radix, bad));
  }

  // Hex digits first, then a radix letter: 0FFh, 377o, 17q, 1010b, 255d.
  std::int32_t Number() {
    // Example: 12AB takes body 12AB, which ends in B, so it is read as binary 12A; that is invalid
    // and reported as BadNumber with text 12AB.
    std::size_t start = i_;
    std::string_view body = Take(IsHexDigit);
    unsigned radix = 10;
    bool suffixed = true;
    char suffix = ToUpperAscii(Peek(0));
    // H, O and Q are not hex digits, so Take stopped before them and they are consumed here: 0FFh
    // gives 0FF in radix 16, 255.
    if (suffix == 'H' || suffix == 'O' || suffix == 'Q') {
      radix = suffix == 'H' ? 16 : 8;
      ++i_;
    } else if (body.size() > 1 &&
               (ToUpperAscii(body.back()) == 'B' || ToUpperAscii(body.back()) == 'D')) {
      // B and D are hex digits, so Take already swallowed them and they are stripped from the
      // body: 1010b reads 1010 in radix 2, which is 10.
      radix = ToUpperAscii(body.back()) == 'B' ? 2 : 10;
      body.remove_suffix(1);
    } else {
      suffixed = false;
    }
    bool bad = false;
    std::uint32_t value = ValueOf(body, radix, bad);
    // Without a radix letter, hex letters simply end the number's value.
    if (bad && suffixed)
      errors_.push_back({EvalIssue::BadNumber, std::string(s_.substr(start, i_ - start))});
    return static_cast<std::int32_t>(value);
  }

  std::int32_t Character() {
    // Takes one byte after the quote: 'A gives 65. Without a closing quote the byte is still
    // returned; a quote at the very end gives PrematureChar and 0.
    std::size_t quote = i_++;
    if (i_ >= s_.size()) {
      errors_.push_back({EvalIssue::PrematureChar, {}});
      return 0;
    }
    auto value = static_cast<unsigned char>(s_[i_++]);
    if (Peek(0) == '\'')
      ++i_;
    else
      errors_.push_back({EvalIssue::NoTerminatingQuote, std::string(s_.substr(quote))});
    return value;
  }

  // A string in an expression stands for its first character.
  std::int32_t Quoted() {
    StringLiteral literal = ReadStringLiteral(s_.substr(i_));
    if (!literal.terminated)
      errors_.push_back({EvalIssue::NoTerminatingQuote, std::string(s_.substr(i_))});
    i_ += literal.length;
    return literal.bytes.empty() ? 0 : static_cast<unsigned char>(literal.bytes[0]);
  }

  std::int32_t Label() {
    std::size_t start = i_;
    if (s_[i_] == scope_.LocalChar()) ++i_;
    Take(IsNameChar);
    std::string_view name = s_.substr(start, i_ - start);
    // An optional local-label character then name characters form the name; an unknown one is
    // reported and yields kUndefinedValue so the arithmetic can go on.
    if (auto value = scope_.Lookup(name)) return *value;
    errors_.push_back({EvalIssue::LabelNotFound, std::string(name)});
    return kUndefinedValue;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  const SymbolScope& scope_;
  std::vector<EvalError>& errors_;
  int depth_ = 0;
  bool tooComplex_ = false;
  std::string_view pendingText_;  // the last binary operator read
};

}  // namespace

EvalResult Evaluate(std::string_view expression, const SymbolScope& scope) {
  EvalResult result;
  Parser parser(expression, scope, result.errors);
  result.value = parser.Expression(false);
  return result;
}

std::vector<std::string> Messages(const EvalError& error) {
  switch (error.issue) {
    case EvalIssue::LabelNotFound: return {msg::LabelNotFound(error.text)};
    case EvalIssue::UnknownToken:
      return {"Unknown token: (" + error.text + ")", "Unknown token.    "};
    case EvalIssue::PrematureChar: return {"Premature end of CHAR token "};
    case EvalIssue::NoTerminatingQuote: return {msg::NoTerminatingQuote(error.text)};
    case EvalIssue::DivideByZero: return {"Division by zero. "};
    case EvalIssue::BadNumber: return {"Invalid number: (" + error.text + ")"};
    case EvalIssue::TooComplex: return {"Expression too complex. "};
    case EvalIssue::MissingValue:
      return {"Invalid token where value expected: (" + error.text + ")"};
    case EvalIssue::BinaryWhereValue:
      return {"Binary operator where a value expected: (" + error.text + ")"};
  }
  return {};
}

}  // namespace tasm
