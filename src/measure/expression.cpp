/*
 * Evaluates an arithmetic expression by recursive descent, computing the value while it reads,
 * with no tree in between. Sum asks Product for its terms, Product asks Unary, Unary asks Primary,
 * and Primary goes back to Sum inside parentheses, so precedence is the depth of the call. They
 * share one position that only moves forward, and a false return passes straight up with the
 * reason already set.
 */
#include "measure/expression.h"

#include <cctype>
#include <cmath>

#include "measure/spice_number.h"

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

class Parser {
 public:
  // Without a lookup only the syntax is checked: every name reads 1 and nothing is divided.
  Parser(std::string_view text, const NameLookup* lookup, std::string& reason)
      : text_(text), lookup_(lookup), reason_(reason) {}

  // Sum stops at the first character it cannot use, so "2 3" reads 2 and is refused here for the
  // "3".
  bool Whole(double& value) {
    if (!Sum(value)) return false;
    Blanks();
    if (at_ != text_.size()) return Fail("expressão inválida perto de \"" +
                                         std::string(text_.substr(at_)) + "\"");
    return true;
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Takes the blanks but not the character, which callers then consume with at_++.
  bool Peek(char c) {
    Blanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool Fail(std::string why) {
    reason_ = std::move(why);
    return false;
  }

  // Folds from the left: 8-3-2 is (8-3)-2 = 3.
  bool Sum(double& value) {
    if (!Product(value)) return false;
    for (;;) {
      if (Peek('+') || Peek('-')) {
        const char op = text_[at_++];
        double right = 0;
        if (!Product(right)) return false;
        value = op == '+' ? value + right : value - right;
      } else {
        return true;
      }
    }
  }

  bool Product(double& value) {
    if (!Unary(value)) return false;
    for (;;) {
      if (Peek('*') || Peek('/')) {
        const char op = text_[at_++];
        double right = 0;
        if (!Unary(right)) return false;
        // In a syntax check "1/(a-b)" would divide by 1-1 = 0 and be refused wrongly, so operands
        // are read but not combined.
        if (lookup_ == nullptr) continue;
        if (op == '/' && right == 0) return Fail("divisão por zero");
        value = op == '*' ? value * right : value / right;
      } else {
        return true;
      }
    }
  }

  // Calls itself, so "2*--3" is accepted and gives 6.
  bool Unary(double& value) {
    if (Peek('-') || Peek('+')) {
      const char op = text_[at_++];
      if (!Unary(value)) return false;
      if (op == '-') value = -value;
      return true;
    }
    return Primary(value);
  }

  bool Primary(double& value) {
    Blanks();
    if (at_ >= text_.size()) return Fail("expressão incompleta");
    const char c = text_[at_];
    if (c == '(') {
      ++at_;
      if (!Sum(value)) return false;
      if (!Peek(')')) return Fail("falta \")\"");
      ++at_;
      return true;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t used = 0;
      if (!ParseSpiceNumber(text_.substr(at_), value, used))
        return Fail("número inválido perto de \"" + std::string(text_.substr(at_)) + "\"");
      // The length used counts from at_, not from the start of the text.
      at_ += used;
      return true;
    }
    if (IsNameStart(c)) {
      const size_t start = at_;
      while (at_ < text_.size() && IsNamePart(text_[at_])) ++at_;
      if (lookup_ == nullptr) {
        value = 1;
        return true;
      }
      // The name is already consumed; on failure the reason is the lookup's own.
      return (*lookup_)(text_.substr(start, at_ - start), value, reason_);
    }
    return Fail("expressão inválida perto de \"" + std::string(text_.substr(at_)) + "\"");
  }

  std::string_view text_;
  size_t at_ = 0;
  const NameLookup* lookup_;
  std::string& reason_;
};

}  // namespace

bool EvaluateExpression(std::string_view text, const NameLookup& lookup, double& value,
                        std::string& reason) {
  double result = 0;
  Parser parser(text, &lookup, reason);
  if (!parser.Whole(result)) return false;
  // Overflow is not caught on the way: 1e308*10 parses well and ends here as infinity.
  if (!std::isfinite(result)) {
    reason = "o resultado não é finito";
    return false;
  }
  value = result;
  return true;
}

bool CheckExpression(std::string_view text, std::string& reason) {
  double ignored = 0;
  Parser parser(text, nullptr, reason);
  return parser.Whole(ignored);
}
