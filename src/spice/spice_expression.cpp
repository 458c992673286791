/*
 * Evaluates SPICE number literals and arithmetic text by recursive descent over the characters
 * themselves, with no token list or tree in between. Control runs from Whole down through Sum,
 * Product, Unary, Power and Atom, and Atom re-enters Sum for parentheses and for function
 * arguments. These methods share one cursor and one failure text, and an empty optional travels
 * back up through the levels as soon as something fails. NumberAt serves both the parser and
 * ParseSpiceNumber, so a scale suffix means the same in both.
 */
#include "spice/spice_expression.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace {

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// The number at `text[pos]`: digits, a fraction, an exponent and a scale suffix with any
// unit after it. Advances `pos`; nullopt when no number starts there.
std::optional<double> NumberAt(std::string_view text, size_t& pos) {
  // Works on a copy of the cursor, so a failed read leaves pos where the caller had it.
  size_t i = pos;
  std::string digits;
  while (i < text.size() && IsDigit(text[i])) digits += text[i++];
  if (i < text.size() && text[i] == '.') {
    digits += text[i++];
    while (i < text.size() && IsDigit(text[i])) digits += text[i++];
  }
  if (digits.empty() || digits == ".") return std::nullopt;
  // The exponent is taken only when a digit follows the e and its optional sign. In "2e" the e
  // stays in the text and is read below as a unit letter that scales nothing.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      digits += 'e';
      digits.append(text.substr(i + 1, j - i - 1));
      while (j < text.size() && IsDigit(text[j])) digits += text[j++];
      i = j;
    }
  }
  double value = std::strtod(digits.c_str(), nullptr);
  std::string letters;
  while (i < text.size() && IsAlpha(text[i])) letters += Lower(text[i++]);
  // The longer suffixes are tested before the single letters, since both begin with the m of
  // milli: "1meg" is 1e6, "10mil" is 2.54e-4 and "1m" is 1e-3.
  if (letters.starts_with("meg")) value *= 1e6;
  else if (letters.starts_with("mil")) value *= 25.4e-6;
  else if (!letters.empty()) {
    // The first letter alone decides, so "10kohm" is 10000, and a unit that begins with a suffix
    // letter is read as that suffix: "1F" is 1e-15.
    switch (letters[0]) {
      case 't': value *= 1e12; break;
      case 'g': value *= 1e9; break;
      case 'k': value *= 1e3; break;
      case 'm': value *= 1e-3; break;
      case 'u': value *= 1e-6; break;
      case 'n': value *= 1e-9; break;
      case 'p': value *= 1e-12; break;
      case 'f': value *= 1e-15; break;
      case 'a': value *= 1e-18; break;
      default: break;  // a unit alone (5V, 2A)
    }
  }
  pos = i;
  return value;
}

// Borrows the text, the lookup and the failure string, so it must not outlive the arguments it was
// built from.
class Parser {
 public:
  Parser(std::string_view text, const SpiceParameterLookup& lookup, std::string& why)
      : text_(text), lookup_(lookup), why_(why) {}

  std::optional<double> Whole() {
    std::optional<double> v = Sum();
    if (!v) return v;
    Blanks();
    if (pos_ != text_.size()) return Fail("texto inesperado \"" + std::string(text_.substr(pos_)) + "\"");
    return v;
  }

 private:
  std::optional<double> Fail(std::string why) {
    if (why_.empty()) why_ = std::move(why);
    return std::nullopt;
  }
  void Blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Skips blanks even when the character does not match, so a failed Take leaves the cursor on the
  // next significant character or at the end.
  bool Take(char c) {
    Blanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Folds from the left while reading: "8-3-2" becomes 5 and then 3. Any character other than + or
  // - ends the loop and is left for the caller to judge.
  std::optional<double> Sum() {
    std::optional<double> v = Product();
    while (v) {
      if (Take('+')) {
        const auto r = Product();
        if (!r) return r;
        *v += *r;
      } else if (Take('-')) {
        const auto r = Product();
        if (!r) return r;
        *v -= *r;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> Product() {
    std::optional<double> v = Unary();
    while (v) {
      Blanks();
      if (pos_ + 1 < text_.size() && text_[pos_] == '*' && text_[pos_ + 1] == '*') break;
      if (Take('*')) {
        const auto r = Unary();
        if (!r) return r;
        *v *= *r;
      } else if (Take('/')) {
        const auto r = Unary();
        if (!r) return r;
        // An exact zero divisor is named here, before it can become an infinity that would be
        // reported only as a non-finite result.
        if (*r == 0) return Fail("divisão por zero");
        *v /= *r;
      } else {
        break;
      }
    }
    return v;
  }
  // The sign applies to a whole power, so "-2^2" is -4. Signs may be stacked: "--3" is 3.
  std::optional<double> Unary() {
    if (Take('-')) {
      const auto v = Unary();
      if (!v) return v;
      return -*v;
    }
    if (Take('+')) return Unary();
    return Power();
  }
  // The exponent comes from Unary, which admits a sign ("2^-1" is 0.5) and further powers: "2^3^2"
  // is 2^9 = 512.
  std::optional<double> Power() {
    std::optional<double> base = Atom();
    if (!base) return base;
    Blanks();
    bool power = false;
    if (pos_ + 1 < text_.size() && text_[pos_] == '*' && text_[pos_ + 1] == '*') {
      pos_ += 2;
      power = true;
    } else if (Take('^')) {
      power = true;
    }
    if (!power) return base;
    const auto exponent = Unary();  // right-associative
    if (!exponent) return exponent;
    return std::pow(*base, *exponent);
  }
  std::optional<double> Atom() {
    Blanks();
    if (pos_ >= text_.size()) return Fail("expressão incompleta");
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      const auto v = Sum();
      if (!v) return v;
      if (!Take(')')) return Fail("falta \")\"");
      return v;
    }
    if (IsDigit(c) || c == '.') {
      const auto v = NumberAt(text_, pos_);
      if (!v) return Fail("número inválido");
      return v;
    }
    if (IsAlpha(c) || c == '_') {
      std::string name;
      while (pos_ < text_.size() &&
             (IsAlpha(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == '_'))
        name += Lower(text_[pos_++]);
      if (Take('(')) return Function(name);
      // Tested before the lookup, so a deck parameter named pi cannot replace the constant.
      if (name == "pi") return M_PI;
      if (const auto v = lookup_(name)) return v;
      return Fail("parâmetro " + name + " não definido");
    }
    return Fail(std::string("caractere inesperado \"") + c + "\"");
  }
  // Entered with the opening parenthesis already consumed. The arguments are all evaluated before
  // the name is examined, so an error inside them is reported ahead of an unknown function or a
  // wrong count.
  std::optional<double> Function(const std::string& name) {
    std::vector<double> args;
    if (!Take(')')) {
      for (;;) {
        const auto v = Sum();
        if (!v) return v;
        args.push_back(*v);
        if (Take(')')) break;
        if (!Take(',')) return Fail("falta \")\" em " + name);
      }
    }
    const auto one = [&](double (*f)(double)) -> std::optional<double> {
      if (args.size() != 1) return Fail("a função " + name + " pede 1 argumento");
      return f(args[0]);
    };
    const auto two = [&](auto f) -> std::optional<double> {
      if (args.size() != 2) return Fail("a função " + name + " pede 2 argumentos");
      return f(args[0], args[1]);
    };
    if (name == "sqrt") return one([](double x) { return std::sqrt(x); });
    if (name == "exp") return one([](double x) { return std::exp(x); });
    // Both names mean the natural logarithm; the decimal one is log10.
    if (name == "ln" || name == "log") return one([](double x) { return std::log(x); });
    if (name == "log10") return one([](double x) { return std::log10(x); });
    if (name == "sin") return one([](double x) { return std::sin(x); });
    if (name == "cos") return one([](double x) { return std::cos(x); });
    if (name == "tan") return one([](double x) { return std::tan(x); });
    if (name == "atan") return one([](double x) { return std::atan(x); });
    if (name == "abs") return one([](double x) { return std::fabs(x); });
    if (name == "pow" || name == "pwr") return two([](double a, double b) { return std::pow(a, b); });
    if (name == "min") return two([](double a, double b) { return std::fmin(a, b); });
    if (name == "max") return two([](double a, double b) { return std::fmax(a, b); });
    return Fail("função " + name + " desconhecida");
  }

  std::string_view text_;
  const SpiceParameterLookup& lookup_;
  std::string& why_;
  size_t pos_ = 0;
};

}  // namespace

// Takes one optional sign and then a number that must fill the text: blanks at either end or an
// operator give nullopt.
std::optional<double> ParseSpiceNumber(std::string_view text) {
  size_t pos = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    pos = 1;
  }
  const auto v = NumberAt(text, pos);
  if (!v || pos != text.size()) return std::nullopt;
  return negative ? -*v : *v;
}

std::optional<double> EvaluateSpiceExpression(std::string_view text,
                                              const SpiceParameterLookup& lookup,
                                              std::string& why) {
  // The parser keeps the first reason it is given, so a text left from an earlier call would hide
  // the new one.
  why.clear();
  Parser parser(text, lookup, why);
  const auto v = parser.Whole();
  if (v && !std::isfinite(*v)) {
    why = "resultado não finito";
    return std::nullopt;
  }
  return v;
}
