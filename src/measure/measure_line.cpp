/*
 * Turns the text after the command word into a filled MeasureSpec or FourierSpec. A line with
 * PARAM= is cut up from the raw text, because its expression may hold blanks; other lines go
 * through Tokens, which normalises the blanks, and then LineParser, which walks the words once
 * with a single index. Its helpers either take words and store into the spec, or set the reason
 * and return false, which each caller passes on. Fields are written as they are read, so a refused
 * line leaves a partly filled spec.
 */
#include "measure/measure_line.h"

#include <cctype>

#include "measure/spice_number.h"

const char* AnalysisWord(MeasureAnalysis analysis) {
  switch (analysis) {
    case MeasureAnalysis::kTran: return "TRAN";
    case MeasureAnalysis::kAc: return "AC";
    case MeasureAnalysis::kDc: return "DC";
  }
  return "";
}

namespace {

// Changes characters one for one, so a position found in the result is valid in the original text;
// ParamExpression relies on this.
std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The words of the line, with the blanks around "=" and inside parentheses taken out.
std::vector<std::string> Tokens(const std::string& text) {
  // First pass: "v( 2 ) VAL = 1" becomes "v(2) VAL=1", so that a column or an assignment is one
  // word when the second pass splits at blanks.
  std::string packed;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    // Depth stops at zero: after a stray ")" a negative depth would make the next "(" count as
    // outside, and its blanks would split the word.
    if (c == ')' && depth > 0) --depth;
    if (IsSpace(c)) {
      if (depth > 0) continue;
      // A blank before "=" or after it goes.
      size_t j = i;
      while (j < text.size() && IsSpace(text[j])) ++j;
      // Each blank of a run looks ahead to the same next character, so the whole run before "="
      // goes.
      if (j < text.size() && text[j] == '=') continue;
      // Dropped blanks are not stored, so back() is still "=" through the whole run after it.
      if (!packed.empty() && packed.back() == '=') continue;
      packed.push_back(' ');
    } else {
      packed.push_back(c);
    }
  }
  std::vector<std::string> words;
  size_t i = 0;
  while (i < packed.size()) {
    while (i < packed.size() && packed[i] == ' ') ++i;
    const size_t start = i;
    while (i < packed.size() && packed[i] != ' ') ++i;
    if (i > start) words.push_back(packed.substr(start, i - start));
  }
  return words;
}

// "KEY=value" split at its first "=" outside parentheses; false without one.
bool SplitAssignment(const std::string& word, std::string& key, std::string& value) {
  // The key or the value may come out empty, as in "=5" or "VAL="; callers have to deal with that.
  int depth = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '(') ++depth;
    if (word[i] == ')') --depth;
    if (word[i] == '=' && depth == 0) {
      key = word.substr(0, i);
      value = word.substr(i + 1);
      return true;
    }
  }
  return false;
}

// Reads one line, one instance per line. at_ is the next word to take, so words_[at_ - 1] is the
// one just taken, which the messages name. Code that indexes words_[at_] must first know from
// More() that a word is left.
class LineParser {
 public:
  LineParser(std::vector<std::string> words, std::string& reason)
      : words_(std::move(words)), reason_(reason) {}

  bool Measure(MeasureSpec& def) {
    if (!Next(word_, "a análise (TRAN, AC ou DC)")) return false;
    const std::string analysis = Upper(word_);
    if (analysis == "TRAN") {
      def.analysis = MeasureAnalysis::kTran;
    } else if (analysis == "AC") {
      def.analysis = MeasureAnalysis::kAc;
    } else if (analysis == "DC") {
      def.analysis = MeasureAnalysis::kDc;
    } else {
      return Fail("análise " + word_ + " desconhecida (TRAN, AC ou DC)");
    }
    if (!Next(def.name, "o nome da medida")) return false;
    // A word with "=" here means the name was left out. The name is cleared again, so that a
    // message does not present the assignment as the measure's name.
    if (def.name.find('=') != std::string::npos) {
      const std::string written = def.name;
      def.name.clear();
      return Fail("falta o nome da medida antes de " + written);
    }
    if (!Next(word_, "o tipo da medida")) return false;
    const std::string kind = Upper(word_);
    static constexpr struct {
      const char* word;
      Statistic statistic;
    } kStatistics[] = {{"MIN", Statistic::kMin},   {"MAX", Statistic::kMax},
                       {"PP", Statistic::kPp},     {"AVG", Statistic::kAvg},
                       {"RMS", Statistic::kRms},   {"INTEG", Statistic::kInteg},
                       {"INTEGRAL", Statistic::kInteg}};
    for (const auto& s : kStatistics) {
      if (kind != s.word) continue;
      def.kind = MeasureKind::kStatistic;
      def.statistic = s.statistic;
      if (!Next(def.column, "a coluna")) return false;
      // FROM and TO come in either order; a repeated key overwrites the earlier value.
      while (More()) {
        std::string key, value;
        if (!Option(key, value)) return false;
        if (key == "FROM") {
          if (!Number(value, def.from)) return false;
          def.hasFrom = true;
        } else if (key == "TO") {
          if (!Number(value, def.to)) return false;
          def.hasTo = true;
        } else {
          return Unexpected();
        }
      }
      return true;
    }
    if (kind == "TRIG") {
      def.kind = MeasureKind::kTrigTarg;
      if (!Crossing(def.trig, "TARG")) return false;
      // Crossing stops in front of TARG without taking it, or at the end of the line when it is
      // missing.
      if (!More() || Upper(words_[at_]) != "TARG") return Fail("falta TARG");
      ++at_;
      // Tokens yields no empty word, so an empty stop matches nothing and the options run to the
      // end of the line.
      if (!Crossing(def.targ, "")) return false;
      return NothingLeft();
    }
    if (kind == "WHEN") {
      def.kind = MeasureKind::kWhen;
      return When(def.trig);
    }
    if (kind == "FIND") {
      if (!Next(def.column, "a coluna")) return false;
      if (!More()) return Fail("falta AT= ou WHEN depois de FIND");
      std::string key, value;
      // SplitAssignment keeps the case as written, hence Upper on the key; the word is taken only
      // once it is known to be AT=.
      if (SplitAssignment(words_[at_], key, value) && Upper(key) == "AT") {
        ++at_;
        def.kind = MeasureKind::kFindAt;
        if (!Number(value, def.at)) return false;
        return NothingLeft();
      }
      if (Upper(words_[at_]) != "WHEN") return Fail("falta AT= ou WHEN depois de FIND");
      ++at_;
      def.kind = MeasureKind::kFindWhen;
      return When(def.trig);
    }
    return Fail("tipo de medida " + word_ +
                " desconhecido (MIN, MAX, PP, AVG, RMS, INTEG, TRIG, WHEN, FIND ou PARAM)");
  }

  bool Fourier(FourierSpec& def) {
    if (!Next(word_, "a frequência fundamental")) return false;
    if (!Number(word_, def.fundamental)) return false;
    if (!(def.fundamental > 0)) return Fail("a frequência fundamental tem que ser positiva");
    while (More()) def.columns.push_back(words_[at_++]);
    if (def.columns.empty()) return Fail("falta a coluna depois da frequência fundamental");
    return true;
  }

 private:
  bool More() const { return at_ < words_.size(); }
  // what is a noun phrase with its article, completing "falta …" in the message.
  bool Next(std::string& word, const char* what) {
    if (!More()) return Fail(std::string("falta ") + what);
    word = words_[at_++];
    return true;
  }
  bool Fail(std::string why) {
    reason_ = std::move(why);
    return false;
  }
  // Names the word before at_, so the offending word must have been taken already; NothingLeft
  // advances for this reason.
  bool Unexpected() { return Fail("palavra inesperada: " + words_[at_ - 1]); }
  // The line must end here: a word left over is named.
  bool NothingLeft() {
    if (!More()) return true;
    ++at_;
    return Unexpected();
  }
  bool Number(const std::string& text, double& value) {
    if (ParseWholeNumber(text, value)) return true;
    return Fail("número inválido: " + text);
  }
  // The next word as KEY=value (KEY upper-cased); LAST alone is LAST=LAST.
  bool Option(std::string& key, std::string& value) {
    // Takes a word without checking, so callers test More() first.
    const std::string& word = words_[at_++];
    if (Upper(word) == "LAST") {
      key = "LAST";
      value = "LAST";
      return true;
    }
    if (!SplitAssignment(word, key, value)) return Unexpected();
    key = Upper(key);
    return true;
  }
  // RISE=, FALL=, CROSS=, LAST, TD=, FROM=, TO=: false (without a reason) for any other key.
  bool CrossingOption(const std::string& key, const std::string& value, CrossingSpec& c,
                      bool& handled) {
    // The return value and handled are separate answers: false means a bad value with the reason
    // set, while an unknown key returns true with handled false, leaving the refusal to the
    // caller.
    handled = true;
    if (key == "RISE" || key == "FALL" || key == "CROSS" || key == "LAST") {
      // LAST alone falls through to kCross, so it means the last crossing in either direction,
      // while RISE=LAST keeps to rising ones.
      c.choice.edge = key == "RISE" ? Edge::kRise : key == "FALL" ? Edge::kFall : Edge::kCross;
      if (Upper(value) == "LAST") {
        c.choice.last = true;
        return true;
      }
      double k = 0;
      if (!Number(value, k)) return false;
      // RISE=2.5 is refused because long(2.5) is 2, and RISE=0 because counting starts at 1. The
      // upper limit keeps the count within an int.
      if (k < 1 || k != double(long(k)) || k > 1e9)
        return Fail(key + "= tem que ser um número inteiro positivo ou LAST");
      c.choice.count = int(k);
      // The last option wins: after "RISE=LAST RISE=2" the second rise is chosen.
      c.choice.last = false;
      return true;
    }
    if (key == "TD") {
      c.hasTd = true;
      return Number(value, c.td);
    }
    if (key == "FROM") {
      c.hasFrom = true;
      return Number(value, c.from);
    }
    if (key == "TO") {
      c.hasTo = true;
      return Number(value, c.to);
    }
    handled = false;
    return true;
  }
  // TRIG/TARG: AT=x, or col VAL=v and options, up to the word `stop`.
  bool Crossing(CrossingSpec& c, const char* stop) {
    if (!More()) return Fail("falta a coluna");
    std::string key, value;
    // AT= ends the condition at once. Options after it are not read here: the caller then expects
    // TARG or the end of the line and refuses anything else.
    if (SplitAssignment(words_[at_], key, value) && Upper(key) == "AT") {
      ++at_;
      c.hasAt = true;
      return Number(value, c.at);
    }
    if (!Next(c.column, "a coluna")) return false;
    while (More() && Upper(words_[at_]) != stop) {
      if (!Option(key, value)) return false;
      bool handled = false;
      if (key == "VAL") {
        if (!Number(value, c.value)) return false;
        c.hasValue = true;
      } else if (!CrossingOption(key, value, c, handled)) {
        return false;
      } else if (!handled || key == "FROM" || key == "TO") {
        // FROM and TO are understood by the shared CrossingOption, but only WHEN accepts them, so
        // in TRIG and TARG they are refused like an unknown key.
        return Unexpected();
      }
    }
    // Without this test a forgotten VAL= would silently measure the crossing of the default 0.
    if (!c.hasValue) return Fail("falta VAL= depois de " + c.column);
    return true;
  }
  // WHEN col=v|col2 and options, to the end.
  bool When(CrossingSpec& c) {
    if (!More()) return Fail("falta coluna=valor depois de WHEN");
    std::string value;
    // Tokens has joined "v(2) = 3" into one word, so the condition is complete in a single step.
    if (!SplitAssignment(words_[at_++], c.column, value) || c.column.empty() || value.empty())
      return Fail("WHEN pede coluna=valor (" + words_[at_ - 1] + ")");
    // Text that reads as a number is a level, anything else a second column: "v(2)=2.5" sets
    // value, "v(2)=v(1)" sets against and leaves hasValue false.
    if (ParseWholeNumber(value, c.value))
      c.hasValue = true;
    else
      c.against = value;
    while (More()) {
      std::string key;
      if (!Option(key, value)) return false;
      bool handled = false;
      if (!CrossingOption(key, value, c, handled)) return false;
      if (!handled) return Unexpected();
    }
    return true;
  }

  std::vector<std::string> words_;
  size_t at_ = 0;
  std::string word_;
  std::string& reason_;
};

// The expression after PARAM=, its quotes or braces taken off; false when the line has no
// PARAM=.
bool ParamExpression(const std::string& text, std::string& expression) {
  const std::string upper = Upper(text);
  size_t at = 0;
  while ((at = upper.find("PARAM", at)) != std::string::npos) {
    // PARAM must begin a word and be followed by "=", so "MYPARAM=1" does not count and the search
    // goes on after it.
    const bool wordStart = at == 0 || IsSpace(upper[at - 1]);
    size_t eq = at + 5;
    while (eq < upper.size() && IsSpace(upper[eq])) ++eq;
    if (wordStart && eq < upper.size() && upper[eq] == '=') {
      // Cut from the original text rather than the upper-cased copy, so names keep their case.
      std::string e = text.substr(eq + 1);
      size_t a = 0, b = e.size();
      while (a < b && IsSpace(e[a])) ++a;
      while (b > a && IsSpace(e[b - 1])) --b;
      e = e.substr(a, b - a);
      // One matching pair is removed, and the size test keeps a lone quote from serving as both
      // ends. "{a + b}" becomes "a + b".
      if (e.size() >= 2 && ((e.front() == '\'' && e.back() == '\'') ||
                            (e.front() == '"' && e.back() == '"') ||
                            (e.front() == '{' && e.back() == '}')))
        e = e.substr(1, e.size() - 2);
      expression = e;
      return true;
    }
    at += 5;
  }
  return false;
}

}  // namespace

bool ParseMeasureLine(const std::string& text, MeasureSpec& def, std::string& reason) {
  std::string expression;
  // Tried before the words are split, since Tokens would break "a + b" into three words.
  if (ParamExpression(text, expression)) {
    // ANALYSIS name PARAM=…
    const std::vector<std::string> head = Tokens(text.substr(0, Upper(text).find("PARAM")));
    if (!head.empty()) {
      const std::string analysis = Upper(head[0]);
      if (analysis == "TRAN") def.analysis = MeasureAnalysis::kTran;
      else if (analysis == "AC") def.analysis = MeasureAnalysis::kAc;
      else if (analysis == "DC") def.analysis = MeasureAnalysis::kDc;
      else {
        reason = "análise " + head[0] + " desconhecida (TRAN, AC ou DC)";
        return false;
      }
    }
    if (head.size() != 2) {
      // The name is kept even though the line is refused, so that the message can name the
      // measure.
      if (head.size() > 2) def.name = head[1];
      reason = head.size() < 2 ? "falta o nome da medida" : "palavra inesperada: " + head[2];
      return false;
    }
    def.name = head[1];
    def.kind = MeasureKind::kParam;
    def.expression = expression;
    // PARAM='' arrives here empty as well, its quotes already removed. Other faults in the
    // expression are not looked for at this point.
    if (expression.empty()) {
      reason = "falta a expressão depois de PARAM=";
      return false;
    }
    return true;
  }
  LineParser parser(Tokens(text), reason);
  return parser.Measure(def);
}

// Shares Tokens with the measures, so a column written "v( 2 )" is stored as "v(2)" in both kinds
// of line.
bool ParseFourierLine(const std::string& text, FourierSpec& def, std::string& reason) {
  LineParser parser(Tokens(text), reason);
  return parser.Fourier(def);
}
