#include "shell/manual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/number_text.h"
#include "circuit/reader_fixture.h"
#include "plot/curve_table.h"
#include "spectrum/fft.h"

namespace {

TEST(Manual, HasItsFirstLineAndEveryHeadingInOrder) {
  const std::vector<std::string> lines = ManualLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "Programa VORN - Análise nodal modificada no domínio do tempo com análise espectral.");
  const char* const headings[] = {
      "Elementos aceitos e linhas do netlist de entrada do programa:",
      "Operação:",
      "Editor de netlist:",
      "Métodos de integração numérica:",
      "Inicialização:",
      "Nomes dos nós:",
      "Elementos:",
      "Portas lógicas:",
      "Capacitâncias em semicondutores:",
      "Fontes de sinal:",
      "Controle de convergência:",
      "Ponto de operação e varredura DC (comandos .OP e .DC):",
      "Passos de um parâmetro (comando .STEP):",
      "Gráficos:",
      "Análise espectral:",
      "Netlists SPICE:",
      "Uso com linha de comando:",
  };
  auto at = lines.begin();
  for (const char* heading : headings) {
    const auto found = std::find(at, lines.end(), heading);
    ASSERT_NE(found, lines.end()) << "missing or out of order: " << heading;
    // Each heading opens a section with a body.
    ASSERT_LT(found + 2, lines.end());
    EXPECT_EQ(*(found + 1), "") << heading;
    EXPECT_NE(*(found + 2), "") << heading;
    at = found + 1;
  }
}

TEST(Manual, GivesTheSyntaxOfEveryLineKindAndMethod) {
  const std::string text(ManualText());
  for (const char* kind : {"R<nome>",
                           "N<nome>",
                           "C<nome>",
                           "L<nome>",
                           "X<nome>",
                           "B<nome>",
                           "I<nome>",
                           "V<nome>",
                           "G<nome>",
                           "E<nome>",
                           "F<nome>",
                           "H<nome>",
                           "O<nome>",
                           "K<nome>",
                           "D<nome>",
                           "M<nome>",
                           "Q<nome>",
                           "S<nome>",
                           "P<nome>",
                           "&<nome>",
                           "/<nome>",
                           "Y<nome>",
                           "><nome>",
                           ")<nome>",
                           "(<nome>",
                           "}<nome>",
                           "{<nome>",
                           "]<nome>",
                           "[<nome>",
                           "*<comentário>",
                           ".TRAN <tempo final> <passo> <método>",
                           "DC <valor>",
                           "SIN (",
                           "PULSE (",
                           "NOISE <amplitude>",
                           "BE ",
                           "FE ",
                           "TRAP ",
                           "GEAR[n]",
                           "ADMO[n]",
                           "examples/",
                           "vorn <netlist> [t]",
                           "vorn --batch"})
    EXPECT_NE(text.find(kind), std::string::npos) << kind;
}

// #15: the manual is a raw text, where \" would show its backslash.
TEST(Manual, HasNoBackslashBeforeAQuote) {
  const std::string text(ManualText());
  EXPECT_EQ(text.find("\\\""), std::string::npos);
}

// The lines of the manual from the line `from` up to, not including, the line `to`.
std::vector<std::string> Section(const std::string& from, const std::string& to) {
  const std::vector<std::string> lines = ManualLines();
  auto begin = std::find(lines.begin(), lines.end(), from);
  auto end = std::find_if(begin, lines.end(), [&](const std::string& l) { return l.starts_with(to); });
  EXPECT_NE(begin, lines.end()) << from;
  return {begin, end};
}

// Byte offset of the character at `column` (the manual is UTF-8), or the line's size.
size_t ByteOfColumn(const std::string& line, size_t column) {
  size_t chars = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    if (chars++ == column) return i;
  }
  return line.size();
}

// One syntax line of the element list, "R<nome> <nó+> <nó-> <resistência>", its
// continuation lines joined and its parenthesised remarks dropped.
struct Syntax {
  char letter;
  std::string fields;  // after "<nome>"
};

std::vector<Syntax> ElementSyntaxes() {
  constexpr size_t kSyntaxColumn = 27;
  std::vector<Syntax> out;
  bool open = false;  // the last entry may still continue
  for (const std::string& line : Section("Elementos aceitos e linhas do netlist de entrada do programa:",
                                         "A <fonte> das linhas I e V")) {
    const size_t at = ByteOfColumn(line, kSyntaxColumn);
    const std::string label = line.substr(0, at);
    const std::string text = at < line.size() ? line.substr(at) : "";
    const bool labelled = label.find_first_not_of(' ') != std::string::npos;
    if (text.size() > 6 && text.compare(1, 6, "<nome>") == 0) {
      out.push_back({text[0], text.substr(7)});
      open = true;
    } else if (!text.empty() && text[0] != ' ' && open && !labelled) {
      out.back().fields += " " + text;
    } else {
      open = false;
    }
  }
  // "(campos como na porta AND)": the fields of the AND gate ")".
  const auto andGate = std::find_if(out.begin(), out.end(), [](const Syntax& s) { return s.letter == ')'; });
  for (Syntax& s : out)
    if (s.fields.find("(campos como na porta AND)") != std::string::npos && andGate != out.end())
      s.fields = andGate->fields;
  // Remarks in parentheses outside the fields: "(v2 = n*v1)", "(antigo)".
  for (Syntax& s : out) {
    std::string kept;
    int angle = 0, paren = 0;
    for (const char c : s.fields) {
      if (c == '<') ++angle;
      if (c == '>') --angle;
      if (angle == 0 && c == '(') ++paren;
      if (paren == 0) kept += c;
      if (angle == 0 && c == ')') --paren;
    }
    s.fields = kept;
  }
  return out;
}

// A line written by the syntax: required fields only, or every optional part as well.
// Nodes are n1, n2, ...; numbers 1, 2, 3, ... (so that breakpoints rise); "..." stands for
// four more numbers; L<nome1> and L<nome2> are the inductors L1 and L2.
std::string LineOf(const Syntax& s, bool withOptional) {
  std::string line(1, s.letter);
  line += "1";
  const std::string f = s.fields;
  int depth = 0, node = 0, number = 0;
  auto put = [&](const std::string& word, bool glued = false) {
    if (!glued) line += ' ';
    line += word;
  };
  bool glue = false;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '[') {
      ++depth;
      continue;
    }
    if (c == ']') {
      --depth;
      continue;
    }
    if (depth > 0 && !withOptional) continue;
    if (c == '<' || (c == 'L' && f.compare(i, 6, "L<nome") == 0)) {
      const bool inductor = c == 'L';
      if (inductor) ++i;
      const size_t end = f.find('>', i);
      const std::string name = f.substr(i + 1, end - i - 1);
      i = end;
      std::string word;
      if (inductor) word = name == "nome1" ? "L1" : "L2";
      else if (name.find("nó") != std::string::npos) word = "n" + std::to_string(++node);
      else if (name == "fonte") word = "DC 1";
      else if (name == "NMOS ou PMOS") word = "NMOS";
      else if (name == "NPN ou PNP") word = "NPN";
      else word = std::to_string(++number);
      put(word, glue);
      glue = false;
    } else if (f.compare(i, 3, "...") == 0) {
      for (int k = 0; k < 4; ++k) put(std::to_string(++number));
      i += 2;
    } else if (c != ' ') {
      const size_t end = f.find_first_of("<[] ", i);
      put(f.substr(i, end - i));  // IC=, L=, W=: glued to the value that follows
      glue = true;
      i = end - 1;
    }
  }
  return line;
}

// #15: every element form the manual shows is read as it says, and together the forms
// cover every kind the reader stores (the ideal diode, switches and transformer included).
TEST(Manual, EveryElementSyntaxIsReadAsWritten) {
  const std::vector<Syntax> syntaxes = ElementSyntaxes();
  ASSERT_GT(syntaxes.size(), 30u);
  std::set<char> stored;
  for (const Syntax& s : syntaxes) {
    if (s.letter == '*' || s.letter == '.') continue;
    for (const bool withOptional : {false, true}) {
      const std::string line = LineOf(s, withOptional);
      SCOPED_TRACE(line);
      const bool coupling = s.fields.find("L<nome1>") != std::string::npos;
      NetlistRead read;
      EXPECT_TRUE(read.Read(std::string(coupling ? "L1 a b 1\nL2 c d 1\n" : "") + line + "\n"))
          << read.LastLine();
      if (read.ok) stored.insert(read.At(coupling ? 3 : 1).Kind());
    }
  }
  std::set<char> kinds;
  for (const KindInfo& k : kKindTable) kinds.insert(k.letter);
  EXPECT_EQ(stored, kinds);
}

// #15: a value the "Elementos:" notes give a default for ("1 se omitido") may be left out;
// one they do not may not.
TEST(Manual, DefaultsClaimedInTheNotesAreThoseTheReaderGives) {
  struct Case {
    const char* bullet;  // the start of the note
    const char* line;    // the element with its last value left out
  };
  const Case cases[] = {
      {"- R:", "R1 1 0"},
      {"- G, E, F, H:", "G1 1 0 2 0"},
      {"- G, E, F, H:", "E1 1 0 2 0"},
      {"- G, E, F, H:", "F1 1 0 2 0"},
      {"- G, E, F, H:", "H1 1 0 2 0"},
      {"- D:", "D1 1 0"},
      {"- S (ou $):", "S1 1 0 2 0"},
      {"- &, /:", "&1 1 0 2 3"},
      {"- Y:", "Y1 1 0 2 0"},
  };
  const std::vector<std::string> notes = Section("Elementos:", "Portas lógicas:");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string note;
    for (auto l = std::find_if(notes.begin(), notes.end(),
                               [&](const std::string& x) { return x.starts_with(c.bullet); });
         l != notes.end() && (note.empty() || l->starts_with("  ")); ++l)
      note += *l + " ";
    ASSERT_FALSE(note.empty()) << c.bullet;
    NetlistRead read;
    const bool accepted = read.Read(std::string(c.line) + "\n");
    const bool claimsDefault = std::regex_search(note, std::regex("se omitid"));
    EXPECT_EQ(claimsDefault, accepted) << note << "\n" << read.LastLine();
  }
}

// #15: the spectral notes give the peak of a sine that falls between two bins, window by
// window, as the program computes it: a sine of amplitude 1 halfway between bins 25 and 26
// of a 256-point transform.
TEST(Manual, SpectralPeakBetweenBinsIsTheProgramsOwn) {
  auto table = std::make_unique<CurveTable>();
  Curve& curve = table->curves[1];
  constexpr int kN = 256;
  constexpr double kFs = 10000, kPi = 3.14159265358979323846;
  std::vector<double> buffer(kMaxFftSize);
  auto peak = [&](double bins, WindowKind window) {
    curve.rowCount = kN;
    for (int r = 1; r <= kN; ++r) {
      curve.xData[size_t(r)] = (r - 1) / kFs;
      curve.yData[size_t(r)] = std::sin(2 * kPi * bins * (r - 1) / kN);
    }
    const double norm = window == WindowKind::kParabolic ? ParabolicNorm(kN) : 1;
    (void)AnalyseSegment(curve, 1, kN, window, norm, buffer);
    return *std::max_element(buffer.begin(), buffer.begin() + kN / 2);
  };
  std::string text(ManualText());
  std::replace(text.begin(), text.end(), '\n', ' ');
  text = std::regex_replace(text, std::regex(" +"), " ");
  const struct {
    WindowKind window;
    const char* name;
  } windows[] = {{WindowKind::kRectangular, "Retangular"},
                 {WindowKind::kTriangular, "Triangular"},
                 {WindowKind::kParabolic, "Parabólica"},
                 {WindowKind::kRaisedCosine, "Cosseno+1"}};
  double best = 0;
  const char* closest = "";
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    EXPECT_NEAR(peak(25, w.window), 1, 1e-3);  // on a bin: the amplitude itself
    const double between = peak(25.5, w.window);
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", between);
    std::replace(figure, figure + sizeof figure, '.', ',');
    const std::regex said(std::string(figure) + "\\*P com a (janela )?" +
                          std::regex_replace(w.name, std::regex("\\+"), "\\+"));
    EXPECT_TRUE(std::regex_search(text, said)) << figure;
    if (between > best) best = between, closest = w.name;
  }
  EXPECT_NE(text.find(std::string(closest) + ", a que mais se aproxima de P"), std::string::npos)
      << closest;
}

// #15: Ctrl+S saves the picture of the graph window and of both spectral windows.
TEST(Manual, GraphAndSpectralSectionsTellOfCtrlS) {
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"Gráficos:", "Análise espectral:"},
                                 {"Análise espectral:", "Uso com linha de comando:"}}) {
    std::string section;
    for (const std::string& line : Section(from, to)) section += line + "\n";
    EXPECT_NE(section.find("Ctrl+S"), std::string::npos) << from;
  }
}

// The scale suffixes, the number as a DC source and the hand-written forms the manual gives
// are the ones the reader takes.
TEST(Manual, GivesTheScaleSuffixesAndTheHandWrittenFormsAsTheReaderTakesThem) {
  const std::string text(ManualText());
  const std::regex suffix("([a-z]+)(?: \\(ou µ\\))? (1e[-0-9]+)");
  const size_t table = text.find("  f 1e-15");
  ASSERT_NE(table, std::string::npos);
  const std::string rows = text.substr(table, text.find("\n(m é mili", table) - table);
  int suffixes = 0;
  for (std::sregex_iterator m(rows.begin(), rows.end(), suffix), end; m != end; ++m, ++suffixes) {
    const std::string written = "1" + (*m)[1].str();
    EXPECT_DOUBLE_EQ(ReadNumberText(written.c_str()).value, std::stod((*m)[2].str())) << written;
  }
  EXPECT_EQ(suffixes, 9);
  for (const char* form : {"(V1 1 0 5, I1 1 0 1m)", "  PWL (<t1> <v1>", "  EXP (<v1> <v2>",
                           "  SFFM (<nível contínuo>", ".TRAN, .tran"})
    EXPECT_NE(text.find(form), std::string::npos) << form;
  for (const char* line : {"V1 1 0 5", "I1 1 0 1m", "V1 a 0 PWL(0 0 1m 1)", "V1 1 0 SIN(0 12 50)",
                           "V1 1 0 PULSE(0 5)", ".tran 1m 1u trap"}) {
    NetlistRead r;
    EXPECT_TRUE(r.Read(std::string(line) + "\nR9 a 1 1\n")) << line << ": " << r.LastLine();
  }
  EXPECT_NE(text.find("Netlists de outros simuladores:\n\n"), std::string::npos);
}

}  // namespace
