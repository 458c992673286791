#include "circuit/netlist_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "circuit/number_text.h"
#include "circuit/parameters_model.h"
#include "circuit/run_settings.h"
#include "foundation/controls.h"
#include "foundation/message_log.h"

// Netlist grammar, one statement per line, told apart by the first character (upper- and
// lower-case letters alike): the first word is the element's name (at most 10 characters,
// starting with its kind letter), the fields after it are scanned field by field as the C
// library's formats of each kind would (FieldScan, circuit/number_text.h). Node names are at
// most 10 characters (a longer one is refused), numbers are C numbers with an optional scale
// suffix and unit (10k, 4.7uF) and stop at the first character that cannot continue them.
// The bracket fields "%[IC= ]", "%[L= ]" and "%[W= ]" take a run of those characters (a
// blank and an optional IC=, L=, W=), at most 199.
// A line starting with "+" continues the statement before it; ".END" ends the netlist.

namespace {

using Name = char[11];  // a node or element name: 10 characters and the terminator
using Piece = char[kNetlistLineLimit + 1];
using Line = char[kJoinedLineLimit + 1];
using BracketText = char[kNetlistLineLimit + 1];
constexpr int kBracketWidth = kNetlistLineLimit;

// Reads one line into `line`, without its line end (LF or CR LF), and its length into
// `length` (a NUL byte of the file is kept as a character). A line with more than
// kNetlistLineLimit characters is split there: `split` is set and the next call returns the
// remainder. False at the end of the file, or at a read error, when nothing was read.
bool ReadLine(std::FILE* file, Piece& line, bool& split, int& length) {
  int& n = length;
  n = 0;
  split = false;
  for (;;) {
    if (n == kNetlistLineLimit) {
      split = true;
      break;
    }
    const int c = std::getc(file);
    if (c == EOF) {
      if (n == 0) return false;
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      const int next = std::getc(file);
      if (next == '\n' || next == EOF) break;
      std::ungetc(next, file);
    }
    line[n++] = char(c);
  }
  line[n] = '\0';
  return true;
}


char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// ".AC" in any case: the frequency-analysis command.
bool IsFrequencyWord(const char* word) {
  return std::strlen(word) == 3 && Upper(word[1]) == 'A' && Upper(word[2]) == 'C';
}

// ".MEAS", ".MEASURE" or ".FOUR" in any case: a line kept for the measures.
bool IsMeasureWord(const char* word) {
  const std::string_view w(word);
  auto is = [&w](std::string_view upper) {
    if (w.size() != upper.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
      if (Upper(w[i]) != upper[i]) return false;
    return true;
  };
  return is(".MEAS") || is(".MEASURE") || is(".FOUR");
}

bool SameWord(const char* word, const char* upper) {
  for (; *word != '\0' && *upper != '\0'; ++word, ++upper)
    if (Upper(*word) != *upper) return false;
  return *word == '\0' && *upper == '\0';
}

// A line whose first word is ".END", in any case: the end of the netlist.
bool IsEndWord(const char* line) {
  const char* end = ".END";
  for (; *end != '\0'; ++line, ++end)
    if (Upper(*line) != *end) return false;
  return *line == '\0' || std::isspace(static_cast<unsigned char>(*line));
}

class Reader {
 public:
  Reader(Circuit& circuit, MessageLog& log, const ParametersControls& controls,
         AnalysisCommand& command)
      : circuit_(circuit), log_(log), controls_(controls), command_(command) {}

  // One line after the title. False when the run must end.
  bool Statement(const char* asRead);

 private:
  bool Resistor(Element& e, const char* rest);
  bool PiecewiseResistor(Element& e, const char* rest);
  bool ControlledCapacitor(Element& e, const char* rest);
  bool Reactive(Element& e, const char* rest);
  bool Source(Element& e, char* line, const char* rest, const char* asRead);
  bool ControlledSource(Element& e, const char* rest);
  bool OpAmp(Element& e, const char* rest);
  bool Coupling(Element& e, const char* rest);
  bool Diode(Element& e, const char* rest);
  bool Mos(Element& e, const char* rest);
  bool Bipolar(Element& e, const char* rest);
  bool Switch(Element& e, const char* rest);
  bool FourNodeGain(Element& e, const char* rest);
  bool Inverter(Element& e, const char* rest);
  bool Gate(Element& e, const char* rest);
  bool Command(const char* word, const char* rest);
  bool FrequencyAnalysis(const char* word, const char* rest);
  bool KeepMeasure(const char* word, const char* rest);
  bool FiniteValues(const char* word, std::initializer_list<std::pair<const char*, double>> values);

  int Node(const char* name) { return FindOrAddNode(circuit_, log_, name); }
  // A scan of the fields after the element's name; its warnings name the element.
  FieldScan Scan(const Element& e, const char* rest) {
    return FieldScan(rest, &log_, e.name.c_str());
  }
  // False, after its message, when the scan met a name longer than 10 characters.
  bool NamesFit(const FieldScan& scan, const Element& e);
  bool PiecewiseLinear(Element& e, FieldScan& scan, const char* n1, const char* n2);
  void MarkNonlinear(const Element& e);
  bool TooFew(int count, const Element& e);
  bool Refuse(const Element& e, const char* parameter, const char* reason);

  Circuit& circuit_;
  MessageLog& log_;
  const ParametersControls& controls_;
  AnalysisCommand& command_;
};

bool Reader::NamesFit(const FieldScan& scan, const Element& e) {
  const std::string_view name = scan.LongNode();
  if (name.empty()) return true;
  log_.log_message("Nome \"%.*s\" em %s com %d caracteres: o limite é de %d caracteres.",
                   int(name.size()), name.data(), e.name.c_str(), int(name.size()),
                   kNodeNameLimit);
  return false;
}

bool Reader::TooFew(int count, const Element& e) {
  log_.log_message("Erro. Lidos apenas %d parâmetros do elemento %s.", count, e.name.c_str());
  return false;
}

// A value for which the element's equations are undefined (a division by zero or the root of
// a negative number), refused after the line's echo.
bool Reader::Refuse(const Element& e, const char* parameter, const char* reason) {
  log_.log_message("Elemento %s: parâmetro %s inválido (%s).", e.name.c_str(), parameter, reason);
  return false;
}

void Reader::MarkNonlinear(const Element& e) {
  const KindInfo* info = FindKind(e.Kind());
  if (info == nullptr) return;
  if (info->nonlinear == Nonlinearity::kAlways ||
      (info->nonlinear == Nonlinearity::kWhenPolynomial && e.degree != 0))
    circuit_.hasNonlinear = true;
}

bool Reader::Statement(const char* asRead) {
  if (++circuit_.elementCount > kMaxElements) {
    --circuit_.elementCount;
    log_.log_message("O programa so aceita até %d elementos.", kMaxElements);
    return false;
  }
  Line line;
  std::strcpy(line, asRead);
  line[0] = Upper(line[0]);
  if (line[0] == 'W') line[0] = 'M';
  if (line[0] == '$') line[0] = 'S';

  Name name = "";
  if (std::sscanf(line, "%10s", name) != 1) name[0] = '\0';
  const char* rest = line + std::strlen(name);

  switch (line[0]) {
    case '*':
      --circuit_.elementCount;
      return true;
    case '.':
      --circuit_.elementCount;
      return Command(name, rest);
    default:
      break;
  }

  Element& e = circuit_.ElementTable[circuit_.elementCount];
  e = Element{};
  e.name.Set(name);
  switch (line[0]) {
    case 'R':
      return Resistor(e, rest);
    case 'N':
      return PiecewiseResistor(e, rest);
    case 'B':
      return ControlledCapacitor(e, rest);
    case 'C':
    case 'L':
    case 'X':
      return Reactive(e, rest);
    case 'I':
    case 'V':
      return Source(e, line, rest, asRead);
    case 'G':
    case 'E':
    case 'F':
    case 'H':
      return ControlledSource(e, rest);
    case 'O':
      return OpAmp(e, rest);
    case 'K':
      return Coupling(e, rest);
    case 'D':
      return Diode(e, rest);
    case 'M':
      return Mos(e, rest);
    case 'Q':
      return Bipolar(e, rest);
    case 'S':
    case 'P':
      return Switch(e, rest);
    case '&':
    case '/':
    case 'Y':
      return FourNodeGain(e, rest);
    case '>':
      return Inverter(e, rest);
    case ')':
    case '(':
    case '}':
    case '{':
    case ']':
    case '[':
      return Gate(e, rest);
    default:
      log_.log_message("Elemento desconhecido: %s", asRead);
      return false;
  }
}

// R n+ n- value [value ...]: a resistance, or the coefficients c0..c7 of j = f(v).
bool Reader::Resistor(Element& e, const char* rest) {
  Name n1 = "", n2 = "";
  double* v = e.value.data();
  e.value = {1, 0, 0, 0, 0, 0, 0, 0};
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2);
  for (double& value : e.value) scan.Number(value);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 3) return TooFew(count, e);
  e.degree = count - 3;
  if (count != 3)
    log_.log_message("Resistor %s: Lidos %d parâmetros. Grau=%d.", e.name.c_str(), count, e.degree);
  if (e.degree == 0)
    log_.log_message("%s %s %s %g", e.name.c_str(), n1, n2, v[0]);
  else
    log_.log_message("%s %s %s %g %g %g %g %g %g %g %g", e.name.c_str(), n1, n2, v[0], v[1], v[2],
                     v[3], v[4], v[5], v[6], v[7]);
  if (e.degree == 0 && v[0] == 0) return Refuse(e, "resistência", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  MarkNonlinear(e);
  return true;
}

// N n+ n- v1 j1 v2 j2 v3 j3 v4 j4: four points of the current-voltage curve.
bool Reader::PiecewiseResistor(Element& e, const char* rest) {
  Name n1 = "", n2 = "";
  double* v = e.value.data();
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2);
  for (double& value : e.value) scan.Number(value);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count != 10) {
    log_.log_message("Número errado de parâmetros no resistor %s. Lidos %d e deviam ser 8.",
                     e.name.c_str(), count < 2 ? 0 : count - 2);
    return false;
  }
  log_.log_message("%s %s %s %g %g %g %g %g %g %g %g", e.name.c_str(), n1, n2, v[0], v[1], v[2],
                   v[3], v[4], v[5], v[6], v[7]);
  // Each segment's slope divides by the difference of its two abscissae.
  if (v[2] == v[0]) return Refuse(e, "v2", "igual a v1");
  if (v[4] == v[2]) return Refuse(e, "v3", "igual a v2");
  if (v[6] == v[4]) return Refuse(e, "v4", "igual a v3");
  e.a = Node(n1);
  e.b = Node(n2);
  MarkNonlinear(e);
  return true;
}

// B n+ n- control+ control- capacitance-per-volt [[IC=]charge]
bool Reader::ControlledCapacitor(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", n4 = "";
  BracketText ic = "";
  double* v = e.value.data();
  v[1] = 0;
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Node(n4).Number(v[0]).Run("IC= ", ic, kBracketWidth).Number(v[1]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 5) return TooFew(count, e);
  log_.log_message("%s %s %s %s %s %g (%s) %g", e.name.c_str(), n1, n2, n3, n4, v[0], ic, v[1]);
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  e.d = Node(n4);
  MarkNonlinear(e);
  return true;
}

// C, L, X: n+ n- value [[IC=]initial value]
bool Reader::Reactive(Element& e, const char* rest) {
  Name n1 = "", n2 = "";
  BracketText ic = "";
  double* v = e.value.data();
  v[1] = 0;
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Number(v[0]).Run("IC= ", ic, kBracketWidth).Number(v[1]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 3) return TooFew(count, e);
  log_.log_message("%s %s %s %g (%s) %g", e.name.c_str(), n1, n2, v[0], ic, v[1]);
  // The nodal inductor's conductance is h/L.
  if (e.Kind() == 'X' && v[0] == 0) return Refuse(e, "indutância", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  return true;
}

// I, V: n+ n- [type] values. The whole words PWL, EXP and SFFM (any case) choose those
// waveforms; any other type word's first letter chooses DC, NOISE, PULSE or SIN, and a
// number where the type goes is a DC level. The values may stand in parentheses: the line's
// first "(" reads as a blank, and so do commas after the nodes. SIN takes 3 to 7 values and
// PULSE 2 to 8; those left out are no delay, damping or phase, rise and fall of one internal
// step, a single pulse that lasts to the end, and endless cycles.
bool Reader::Source(Element& e, char* line, const char* rest, const char* asRead) {
  if (char* paren = std::strchr(line, '(')) *paren = ' ';
  Name n1 = "", n2 = "", type = "";
  double* v = e.value.data();
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2);
  // After the nodes, commas separate the values as blanks do: PWL(0,0 1m,1).
  for (char* c = line + (scan.Rest() - line); *c != '\0'; ++c)
    if (*c == ',') *c = ' ';
  const char* typeText = scan.Rest();
  while (std::isspace(static_cast<unsigned char>(*typeText))) ++typeText;
  const bool bareLevel = scan.Count() == 2 && (std::isdigit(static_cast<unsigned char>(*typeText)) ||
                                               *typeText == '.' || *typeText == '+' ||
                                               *typeText == '-');
  if (bareLevel) {
    std::strcpy(type, "DC");
  } else {
    scan.Word(type, 10);
  }
  type[0] = Upper(type[0]);
  char letter = type[0];
  if (SameWord(type, "PWL")) letter = 'W';
  if (SameWord(type, "EXP")) letter = 'E';
  if (SameWord(type, "SFFM")) letter = 'F';
  if (letter == 'W') {
    if (!NamesFit(scan, e)) return false;
    return PiecewiseLinear(e, scan, n1, n2);
  }
  const int named = scan.Count();
  for (int i = 0; i < 8; ++i) scan.Number(v[i]);
  const int count = scan.Count() + (bareLevel ? 1 : 0);
  if (!NamesFit(scan, e)) return false;
  const int values = scan.Count() - named;
  switch (letter) {
    case 'D':
    case 'N':
      if (count != 4) {
        log_.log_message("Número errado de parâmetros na fonte %s. Lidos %d e devia ser 1.",
                         e.name.c_str(), values);
        return false;
      }
      break;
    case 'P':
      if (values < 2) {
        log_.log_message("Número errado de parâmetros na fonte %s. Lidos %d e deviam ser de 2 "
                         "a 8.",
                         e.name.c_str(), values);
        return false;
      }
      if (values < 6) v[5] = HUGE_VAL;  // on to the end
      if (values < 7) v[6] = 0;         // a single pulse
      if (values < 8) v[7] = HUGE_VAL;
      break;
    case 'S':
      if (values < 3 || values > 7) {
        log_.log_message("Número errado de parâmetros na fonte %s. Lidos %d e deviam ser de 3 "
                         "a 7.",
                         e.name.c_str(), values);
        return false;
      }
      if (values < 7) v[6] = HUGE_VAL;
      break;
    case 'E':
      if (values != 6) {
        log_.log_message("Número errado de parâmetros na fonte %s. Lidos %d e deviam ser 6.",
                         e.name.c_str(), values);
        return false;
      }
      break;
    case 'F':
      if (values != 5) {
        log_.log_message("Número errado de parâmetros na fonte %s. Lidos %d e deviam ser 5.",
                         e.name.c_str(), values);
        return false;
      }
      break;
    default:
      log_.log_message("Fonte inválida %s.", asRead);
      return false;
  }
  e.y = letter;
  log_.log_message("%s %s %s %s (%g %g %g %g %g %g %g %g)", e.name.c_str(), n1, n2, type, v[0],
                   v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  // The exponential divides by its time constants.
  if (letter == 'E' && v[3] == 0) return Refuse(e, "tau1", "não pode ser 0");
  if (letter == 'E' && v[5] == 0) return Refuse(e, "tau2", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  return true;
}

// PWL(t1 v1 t2 v2 ...): up to kMaxPwlPoints pairs, times never decreasing, kept in the
// circuit's point table. The echo lists the pairs, several lines when they are many.
bool Reader::PiecewiseLinear(Element& e, FieldScan& scan, const char* n1, const char* n2) {
  const int named = scan.Count();
  const int first = circuit_.sourcePointCount;
  double* points = circuit_.sourcePoints.data() + 2 * first;
  const int room = 2 * std::min(kMaxSourcePoints - first, kMaxPwlPoints);
  int values = 0;
  for (; values < room; ++values) {
    scan.Number(points[values]);
    if (scan.Count() != named + values + 1) break;
  }
  bool more = false;
  if (values == room) {
    double extra = 0;
    scan.Number(extra);
    more = scan.Count() > named + values;
  }
  if (named < 3 || values < 2 || values % 2 != 0) {
    log_.log_message("Número errado de parâmetros na fonte %s. Lidos %d e deviam ser pares de "
                     "tempo e valor.",
                     e.name.c_str(), named < 3 ? 0 : values);
    return false;
  }
  if (more) {
    if (first + kMaxPwlPoints <= kMaxSourcePoints)
      log_.log_message("A fonte %s tem mais de %d pontos.", e.name.c_str(), kMaxPwlPoints);
    else
      log_.log_message("Sem memória para os pontos da fonte %s (até %d pontos em todas as fontes "
                       "PWL).",
                       e.name.c_str(), kMaxSourcePoints);
    return false;
  }
  const int pairs = values / 2;
  char echo[kLogBufferSize];
  int length = std::snprintf(echo, sizeof echo, "%s %s %s PWL (", e.name.c_str(), n1, n2);
  for (int i = 0; i < values; ++i) {
    char number[32];
    const int n = std::snprintf(number, sizeof number, "%s%g", i == 0 ? "" : " ", points[i]);
    if (length + n + 2 >= int(sizeof echo) - 40) {
      log_.log_message("%s", echo);
      length = std::snprintf(echo, sizeof echo, "+");
    }
    std::memcpy(echo + length, number, size_t(n) + 1);
    length += n;
  }
  std::snprintf(echo + length, sizeof echo - size_t(length), ")");
  log_.log_message("%s", echo);
  for (int i = 0; i < pairs; ++i) {
    if (!std::isfinite(points[2 * i])) return Refuse(e, "tempo", "deve ser um número finito");
    if (!std::isfinite(points[2 * i + 1])) return Refuse(e, "valor", "deve ser um número finito");
  }
  for (int i = 1; i < pairs; ++i)
    if (points[2 * i] < points[2 * i - 2])
      return Refuse(e, "tempo", "os tempos do PWL não podem decrescer");
  e.y = 'W';
  e.value = {double(first), double(pairs), 0, 0, 0, 0, 0, 0};
  circuit_.sourcePointCount += pairs;
  e.a = Node(n1);
  e.b = Node(n2);
  return true;
}

// G, E, F, H: out+ out- in+ in- value [value ...]: a gain, or the coefficients of f.
bool Reader::ControlledSource(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", n4 = "";
  double* v = e.value.data();
  e.value = {1, 0, 0, 0, 0, 0, 0, 0};
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Node(n4);
  for (double& value : e.value) scan.Number(value);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 5) return TooFew(count, e);
  e.degree = count - 5;
  if (count != 5)
    log_.log_message("Fonte %s: Lidos %d parâmetros. Grau=%d.", e.name.c_str(), count, e.degree);
  if (e.degree == 0)
    log_.log_message("%s %s %s %s %s %g", e.name.c_str(), n1, n2, n3, n4, v[0]);
  else
    log_.log_message("%s %s %s %s %s %g %g %g %g %g %g %g %g", e.name.c_str(), n1, n2, n3, n4, v[0],
                     v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  e.d = Node(n4);
  MarkNonlinear(e);
  return true;
}

// O out1 out2 in1 in2, or the old form O in1 in2 out (output against ground).
bool Reader::OpAmp(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", n4 = "";
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Node(n4);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 3) return TooFew(count, e);
  if (count == 3) {
    log_.log_message("%s %s %s %s (Formato antigo)", e.name.c_str(), n1, n2, n3);
    e.a = Node(n3);
    e.b = 0;
    e.c = Node(n1);
    e.d = Node(n2);
  } else {
    log_.log_message("%s %s %s %s %s", e.name.c_str(), n1, n2, n3, n4);
    e.a = Node(n1);
    e.b = Node(n2);
    e.c = Node(n3);
    e.d = Node(n4);
  }
  return true;
}

// K L-name L-name coupling (mutual inductance), or K n1+ n1- n2+ n2- ratio (ideal
// transformer, stored as k).
bool Reader::Coupling(Element& e, const char* rest) {
  Name w1 = "", w2 = "", w3 = "", w4 = "";
  double* v = e.value.data();
  FieldScan scan = Scan(e, rest);
  scan.Node(w1).Node(w2).Node(w3).Node(w4).Number(v[0]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count == 3) {
    // The coupling is the word's leading number (0 without one), suffix and unit included.
    FieldScan coupling(w3, &log_, e.name.c_str());
    if (coupling.Number(v[0]).Count() != 1) v[0] = 0;
    log_.log_message("%s %s %s %g", e.name.c_str(), w1, w2, v[0]);
    // Only inductors read before this line count; a later match overrides an earlier one.
    const int self = circuit_.elementCount;
    e.a = 0;
    e.b = 0;
    for (int i = 1; i < self; ++i) {
      const Element& other = circuit_.ElementTable[i];
      if (other.Kind() != 'L') continue;
      if (other.name == w1) e.a = i;
      if (other.name == w2) e.b = i;
    }
    if (e.a == 0 || e.b == 0) {
      log_.log_message("Indutor não encontrado.");
      return false;
    }
    log_.log_message("(%s está na linha %d, %s está na linha %d.)", w1, e.a, w2, e.b);
    const double product =
        circuit_.ElementTable[e.a].value[0] * circuit_.ElementTable[e.b].value[0];
    if (product < 0) return Refuse(e, "indutâncias", "de sinais opostos");
    v[1] = v[0] * std::sqrt(product);
    return true;
  }
  if (count != 5) return TooFew(count, e);
  e.name.chars[0] = 'k';
  log_.log_message("%s %s %s %s %s %g (ideal)", e.name.c_str(), w1, w2, w3, w4, v[0]);
  e.a = Node(w1);
  e.b = Node(w2);
  e.c = Node(w3);
  e.d = Node(w4);
  return true;
}

// D n+ n- Is VT (exponential), or D n+ n- [Vd] (ideal, stored as d).
bool Reader::Diode(Element& e, const char* rest) {
  Name n1 = "", n2 = "";
  double* v = e.value.data();
  v[0] = 0;
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Number(v[0]).Number(v[1]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 2) return TooFew(count, e);
  if (count == 4) {
    log_.log_message("%s %s %s %g %g", e.name.c_str(), n1, n2, v[0], v[1]);
    // The exponential divides the junction voltage by VT.
    if (v[1] == 0) return Refuse(e, "VT", "não pode ser 0");
  } else {
    e.name.chars[0] = 'd';
    e.y = 0;  // starts off
    log_.log_message("%s %s %s %g (ideal)", e.name.c_str(), n1, n2, v[0]);
  }
  e.a = Node(n1);
  e.b = Node(n2);
  MarkNonlinear(e);
  if (controls_.CBcdiodo.Checked() &&
      !AddCompanionCapacitor(circuit_, log_, "Cd", e.a, e.b, controls_.Ecdiodo.Real()))
    return false;
  return true;
}

// M drain gate source bulk type [[L=]length [W=]width [K VT0 Lambda Gama Fi Ld]]
bool Reader::Mos(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", n4 = "", type = "";
  BracketText lText = "", wText = "";
  double* v = e.value.data();
  e.value = {1e-6, 1e-6, 1e-4, 1, 0.01, 0.3, 0.6, 1e-7};
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Node(n4).Word(type, 10);
  scan.Run("L= ", lText, kBracketWidth).Number(v[0]).Run("W= ", wText, kBracketWidth);
  for (int i = 1; i < 8; ++i) scan.Number(v[i]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 5) return TooFew(count, e);
  log_.log_message("%s %s %s %s %s %s (%s) %g (%s) %g %g %g %g %g %g %g", e.name.c_str(), n1, n2,
                   n3, n4, type, lText, v[0], wText, v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  // beta = K·W/L; the body effect takes sqrt(Fi − vbs) and divides by it at vbs >= 0.
  if (v[0] == 0) return Refuse(e, "L", "não pode ser 0");
  if (!(v[6] > 0)) return Refuse(e, "Fi", "deve ser maior que 0");
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  e.d = Node(n4);
  const char letter = Upper(type[0]);
  if (letter != 'N' && letter != 'P') {
    log_.log_message("Transistor invalido.");
    return false;
  }
  e.y = letter;
  MarkNonlinear(e);
  if (controls_.CBcmos.Checked()) {
    const double l = v[0], w = v[1], k = v[2], ld = v[7];
    const double mobility = letter == 'N' ? 0.05 : 0.02;
    const double cox = 2 * k / mobility;
    double cgs, cgd;  // farads
    if (controls_.CBsaturado.Checked()) {
      cgs = cox * w * (0.75 * l + ld);
      cgd = cox * w * ld;
    } else {
      cgs = cgd = cox * w * (0.5 * l + ld);
    }
    if (!AddCompanionCapacitor(circuit_, log_, "Cgd", e.b, e.a, cgd)) return false;
    if (!AddCompanionCapacitor(circuit_, log_, "Cgs", e.b, e.c, cgs)) return false;
  }
  return true;
}

// Q collector base emitter type [alfa alfar Isbe VTbe Isbc VTbc VA]
bool Reader::Bipolar(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", type = "";
  double* v = e.value.data();
  e.value = {0.99, 0.5, 3.7751345e-14, 0.025, 3.7751345e-14, 0.025, 100, 0};
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Word(type, 10);
  for (int i = 0; i < 7; ++i) scan.Number(v[i]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 4) return TooFew(count, e);
  log_.log_message("%s %s %s %s %s %g %g %g %g %g %g %g", e.name.c_str(), n1, n2, n3, type, v[0],
                   v[1], v[2], v[3], v[4], v[5], v[6]);
  // The junctions divide by their VT, the Early current by VA.
  if (v[3] == 0) return Refuse(e, "VTbe", "não pode ser 0");
  if (v[5] == 0) return Refuse(e, "VTbc", "não pode ser 0");
  if (v[6] == 0) return Refuse(e, "VA", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  const char letter = Upper(type[0]);
  if (letter != 'N' && letter != 'P') {
    log_.log_message("Transistor inválido %s.", e.name.c_str());
    return false;
  }
  e.y = letter;
  MarkNonlinear(e);
  if (controls_.CBcbecbc.Checked()) {
    if (!AddCompanionCapacitor(circuit_, log_, "Cbc", e.b, e.a, controls_.Ecbc0.Real()))
      return false;
    if (!AddCompanionCapacitor(circuit_, log_, "Cbe", e.b, e.c, controls_.Ecbe0.Real()))
      return false;
  }
  return true;
}

// S, P: four nodes gon goff [vref [deltav]] (conductance switch), or four nodes [vref]
// (ideal switch, stored as s or p).
bool Reader::Switch(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", n4 = "";
  double* v = e.value.data();
  e.value = {1, 0, 1, 0, 0, 0, 0, 0};
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Node(n4);
  for (int i = 0; i < 4; ++i) scan.Number(v[i]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 4) return TooFew(count, e);
  if (count > 5) {
    log_.log_message("%s %s %s %s %s %g %g %g %g", e.name.c_str(), n1, n2, n3, n4, v[0], v[1], v[2],
                     v[3]);
  } else {
    e.name.chars[0] = e.Kind() == 'S' ? 's' : 'p';
    log_.log_message("%s %s %s %s %s %g (ideal)", e.name.c_str(), n1, n2, n3, n4, v[0]);
  }
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  e.d = Node(n4);
  MarkNonlinear(e);
  return true;
}

// &, /, Y: four nodes [gain or gyration resistance]
bool Reader::FourNodeGain(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "", n4 = "";
  double* v = e.value.data();
  v[0] = 1;
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3).Node(n4).Number(v[0]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 4) return TooFew(count, e);
  log_.log_message("%s %s %s %s %s %g", e.name.c_str(), n1, n2, n3, n4, v[0]);
  // The gyrator's conductances are ±1/r.
  if (e.Kind() == 'Y' && v[0] == 0) return Refuse(e, "resistência de giração", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  e.d = Node(n4);
  MarkNonlinear(e);
  return true;
}

// > in out V R C A; the input gets its capacitance C to ground.
bool Reader::Inverter(Element& e, const char* rest) {
  Name n1 = "", n2 = "";
  double* v = e.value.data();
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2);
  for (int i = 0; i < 4; ++i) scan.Number(v[i]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 6) return TooFew(count, e);
  log_.log_message("%s %s %s %g %g %g %g", e.name.c_str(), n1, n2, v[0], v[1], v[2], v[3]);
  // The output stage divides by its resistance R.
  if (v[1] == 0) return Refuse(e, "R", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  MarkNonlinear(e);
  return AddCompanionCapacitor(circuit_, log_, "Cin", e.a, 0, v[2]);
}

// ) ( } { ] [: in1 in2 out V R C A; each input gets its capacitance C to ground.
bool Reader::Gate(Element& e, const char* rest) {
  Name n1 = "", n2 = "", n3 = "";
  double* v = e.value.data();
  FieldScan scan = Scan(e, rest);
  scan.Node(n1).Node(n2).Node(n3);
  for (int i = 0; i < 4; ++i) scan.Number(v[i]);
  const int count = scan.Count();
  if (!NamesFit(scan, e)) return false;
  if (count < 7) return TooFew(count, e);
  log_.log_message("%s %s %s %s %g %g %g %g", e.name.c_str(), n1, n2, n3, v[0], v[1], v[2], v[3]);
  if (v[1] == 0) return Refuse(e, "R", "não pode ser 0");
  e.a = Node(n1);
  e.b = Node(n2);
  e.c = Node(n3);
  MarkNonlinear(e);
  if (!AddCompanionCapacitor(circuit_, log_, "Cin1", e.a, 0, v[2])) return false;
  return AddCompanionCapacitor(circuit_, log_, "Cin2", e.b, 0, v[2]);
}

// A command's numbers that are not finite (inf, nan) get a message of their own, naming
// the first such value, and the command is refused.
bool Reader::FiniteValues(const char* word,
                          std::initializer_list<std::pair<const char*, double>> values) {
  for (const auto& [name, value] : values) {
    if (std::isfinite(value)) continue;
    log_.log_message("Valor não finito no comando %s: %s = %g (deve ser um número finito).", word,
                     name, value);
    return false;
  }
  return true;
}

// .TRAN final-time step method [internal-steps] [UIC]; the command word's second character
// must be a T, in either case. The method's first letter chooses it; GEAR and ADMO take their
// order from the word's fifth character. UIC is on for the word "uic" in any case and for any
// word starting with an upper-case U.
bool Reader::Command(const char* word, const char* rest) {
  if (IsFrequencyWord(word)) return FrequencyAnalysis(word, rest);
  if (IsMeasureWord(word)) return KeepMeasure(word, rest);
  if (const CommandRead read = ReadAnalysisCommand(word, rest, circuit_.lineNumber, log_,
                                                   command_.op, command_.dc);
      read != CommandRead::kOther)
    return read == CommandRead::kRead;
  if (const CommandRead read =
          ReadStepCommand(word, rest, circuit_.lineNumber, log_, command_.step);
      read != CommandRead::kOther)
    return read == CommandRead::kRead;
  if (Upper(word[1]) != 'T') {
    log_.log_message("Comando desconhecido: %s", word);
    return false;
  }
  // The fields the line leaves out keep the values of the last command read.
  double& finalTime = command_.Etempo;
  double& step = command_.Epasso;
  char* method = command_.method;
  Name uic = "";
  long internal = 1;
  FieldScan scan(rest, &log_, word);
  scan.Number(finalTime).Number(step).Word(method, 10).Whole(internal).Word(uic, 10);
  (void)scan.Count();
  log_.log_message("%s %g %g %s %ld %s", word, finalTime, step, method, internal, uic);
  if (!FiniteValues(word, {{"tempo final", finalTime}, {"passo", step}})) return false;
  command_.commandFound = true;
  command_.line = circuit_.lineNumber;
  const bool hasOrderDigit = std::strlen(method) >= 5;
  switch (Upper(method[0])) {
    case 'B':
      command_.RGmetodo = kBackwardEuler;
      command_.Eordem = 1;
      break;
    case 'F':
      command_.RGmetodo = kForwardEuler;
      command_.Eordem = 1;
      break;
    case 'T':
      command_.RGmetodo = kTrapezoidal;
      command_.Eordem = 1;
      break;
    case 'G':
      command_.RGmetodo = kGear;
      command_.Eordem = hasOrderDigit ? method[4] - '0' : 2;
      break;
    case 'A':
      command_.RGmetodo = kAdamsMoulton;
      command_.Eordem = hasOrderDigit ? method[4] - '0' : 3;
      break;
    default:
      log_.log_message("Método inválido: %s", method);
      return false;
  }
  command_.Einterno = internal;
  // The peers' "uic" is read in any case; any other word turns UIC on only when it starts
  // with an upper-case U.
  command_.CBUIC = uic[0] == 'U' || SameWord(uic, "UIC");
  return true;
}

// .MEAS and .FOUR: echoed as read and kept; they are parsed and made after the analyses.
bool Reader::KeepMeasure(const char* word, const char* rest) {
  log_.log_message("%s%s", word, rest);
  MeasureLines& lines = command_.measures;
  if (lines.count == kMaxMeasureLines) {
    log_.log_message("O programa só aceita até %d linhas .MEAS e .FOUR.", kMaxMeasureLines);
    return false;
  }
  if (std::strlen(rest) > size_t(kMeasureLineLength)) {
    log_.log_message("Linha %s com mais de %d caracteres.", word, kMeasureLineLength);
    return false;
  }
  MeasureLines::Entry& entry = lines.entries[size_t(lines.count++)];
  entry.line = circuit_.lineNumber;
  entry.fourier = Upper(word[1]) == 'F';
  entry.text.Set(rest);
  return true;
}

// .AC source DEC|OCT|LIN points fstart fstop; the words in either case. The source is
// checked once the whole netlist has been read.
bool Reader::FrequencyAnalysis(const char* word, const char* rest) {
  Name source = "", sweep = "";
  double points = 0, fstart = 0, fstop = 0;
  FieldScan scan(rest, &log_, word);
  // The source is taken whole, so that a name too long for an element is named as such.
  scan.Node(source).Word(sweep, 10).Number(points).Number(fstart).Number(fstop);
  const int count = scan.Count();
  log_.log_message("%s %s %s %g %g %g", word, source, sweep, points, fstart, fstop);
  if (!ElementNameFits(word, scan.LongNode(), log_)) return false;
  if (count != 5) {
    log_.log_message("Número errado de parâmetros no comando %s. Lidos %d e deviam ser 5.", word,
                     count);
    return false;
  }
  if (!FiniteValues(word, {{"pontos", points}, {"f inicial", fstart}, {"f final", fstop}}))
    return false;
  FrequencyCommand ac;
  ac.found = true;
  ac.line = circuit_.lineNumber;
  std::strcpy(ac.source, source);
  if (SameWord(sweep, "DEC")) {
    ac.sweep = FrequencySweep::kDecade;
  } else if (SameWord(sweep, "OCT")) {
    ac.sweep = FrequencySweep::kOctave;
  } else if (SameWord(sweep, "LIN")) {
    ac.sweep = FrequencySweep::kLinear;
  } else {
    log_.log_message("Varredura inválida: %s (deve ser DEC, OCT ou LIN).", sweep);
    return false;
  }
  if (!(points >= 1) || points != std::floor(points)) {
    log_.log_message("Número de pontos inválido no comando %s: %g (deve ser um inteiro maior "
                     "que 0).",
                     word, points);
    return false;
  }
  if (points > double(kMaxFrequencies)) {
    log_.log_message("O programa so aceita até %ld frequências.", kMaxFrequencies);
    return false;
  }
  ac.points = long(points);
  const bool logarithmic = ac.sweep != FrequencySweep::kLinear;
  if (logarithmic ? !(fstart > 0) : !(fstart >= 0)) {
    log_.log_message(logarithmic ? "Frequência inicial inválida: %g (deve ser maior que 0 com DEC "
                                   "ou OCT)."
                                 : "Frequência inicial inválida: %g (não pode ser negativa).",
                     fstart);
    return false;
  }
  if (!(fstop >= fstart)) {
    log_.log_message("Frequência final %g menor que a inicial %g.", fstop, fstart);
    return false;
  }
  ac.fstart = fstart;
  ac.fstop = fstop;
  if (ac.sweep == FrequencySweep::kLinear && ac.points == 1 && fstop != fstart) {
    log_.log_message("Com LIN e 1 ponto, as frequências inicial e final devem ser iguais.");
    return false;
  }
  if (!(FrequencyCount(ac) <= double(kMaxFrequencies))) {
    log_.log_message("O programa so aceita até %ld frequências.", kMaxFrequencies);
    return false;
  }
  command_.ac = ac;
  return true;
}

// Steps of a logarithmic sweep from fstart to fstop: the last one may be shorter, so that
// fstop is always the last frequency. A step count within 1e-9 of a whole number is that
// number (10 to 1e6 at 10 a decade is 50 steps, not 51).
double LogarithmicSteps(const FrequencyCommand& ac) {
  const double ratio = ac.fstop / ac.fstart;
  const double spans = ac.sweep == FrequencySweep::kDecade ? std::log10(ratio) : std::log2(ratio);
  return std::ceil(spans * double(ac.points) - 1e-9);
}

}  // namespace

double FrequencyCount(const FrequencyCommand& ac) {
  if (ac.sweep == FrequencySweep::kLinear) return double(ac.points);
  return std::max(LogarithmicSteps(ac), 0.0) + 1;
}

double SweepFrequency(const FrequencyCommand& ac, long i) {
  if (ac.sweep == FrequencySweep::kLinear) {
    if (ac.points == 1 || i == 0) return ac.fstart;
    if (i == ac.points - 1) return ac.fstop;
    return ac.fstart + (ac.fstop - ac.fstart) * (double(i) / double(ac.points - 1));
  }
  if (double(i) >= LogarithmicSteps(ac)) return ac.fstop;
  const double base = ac.sweep == FrequencySweep::kDecade ? 10.0 : 2.0;
  return ac.fstart * std::pow(base, double(i) / double(ac.points));
}

bool AddCompanionCapacitor(Circuit& circuit, MessageLog& log, const char* name, int a, int b,
                           double capacitance) {
  if (circuit.elementCount + 1 > kMaxElements) {
    log.log_message("Sem memória para colocar o capacitor.");
    return false;
  }
  Element& c = circuit.ElementTable[circuit.elementCount + 1];
  c = Element{};
  c.name.Set(name);
  c.a = a;
  c.b = b;
  c.value[0] = capacitance;
  c.value[1] = 0;
  log.log_message("%s %s %s = %g", name, circuit.VariableTable[a].c_str(),
                  circuit.VariableTable[b].c_str(), capacitance);
  ++circuit.elementCount;
  return true;
}

bool ReadNetlist(Circuit& circuit, MessageLog& log, const ParametersControls& controls,
                 std::FILE* file, const std::string& netlistName, AnalysisCommand& command) {
  log.log_message("Lendo netlist %s:", netlistName.c_str());
  circuit.hasNonlinear = false;
  command.commandFound = false;
  command.line = 0;
  command.ac = FrequencyCommand{};
  command.measures.count = 0;
  command.op = OperatingPointCommand{};
  command.dc = DcCommand{};
  command.step = StepCommand{};

  Piece piece;
  int length = 0;
  bool split = true;
  // The title, however long, is dropped whole.
  while (split && ReadLine(file, piece, split, length)) {
  }
  Reader reader(circuit, log, controls, command);
  // The statement being read: a line and the "+" lines after it, read once the next line
  // shows that it has ended.
  Line statement;
  int statementLength = -1;  // none yet
  int statementLine = 0;
  int lineNumber = 1;
  int overflowLine = 0;    // the first line with a node beyond the table
  bool continued = false;  // this piece is the remainder of a split line
  const auto readStatement = [&]() {
    if (statementLength < 0) return true;
    statementLength = -1;
    circuit.lineNumber = statementLine;
    if (!reader.Statement(statement)) return false;
    if (circuit.nodeOverflow && overflowLine == 0) overflowLine = statementLine;
    return true;
  };
  bool ended = false;
  while (ReadLine(file, piece, split, length)) {
    const bool remainder = continued;
    if (!remainder) ++lineNumber;
    continued = split;
    const bool continuation = !remainder && piece[0] == '+' && statementLength >= 0;
    if (!continuation && !readStatement()) return false;
    circuit.lineNumber = lineNumber;
    // A NUL byte would silently cut the line short: text netlists never hold one.
    if (std::memchr(piece, '\0', size_t(length)) != nullptr) {
      log.log_message("A linha %d de %s contém um caractere nulo: o arquivo não é um netlist "
                      "de texto.",
                      lineNumber, netlistName.c_str());
      return false;
    }
    if (continuation) {
      if (statementLength + length > kJoinedLineLimit) {
        log.log_message("A linha %d de %s continua uma linha que passaria de %d caracteres.",
                        lineNumber, netlistName.c_str(), kJoinedLineLimit);
        return false;
      }
      statement[statementLength++] = ' ';  // in place of the "+"
      std::memcpy(statement + statementLength, piece + 1, size_t(length - 1));
      statementLength += length - 1;
      statement[statementLength] = '\0';
      continue;
    }
    if (!remainder && IsEndWord(piece)) {
      ended = true;
      break;
    }
    std::memcpy(statement, piece, size_t(length) + 1);
    statementLength = length;
    statementLine = lineNumber;
  }
  if (!ended && !readStatement()) return false;
  circuit.lineNumber = overflowLine;
  if (std::ferror(file)) {
    log.log_message("Erro de leitura no arquivo %s.", netlistName.c_str());
    return false;
  }
  return true;
}
