/*
 * Turns a SPICE deck into a VORN netlist and a log that tells what became of its statements.
 * ImportSpiceDeck supplies a reader for files on disk, runs one Translator over the deck and saves
 * the netlist only when nothing was refused. Inside the Translator, statements travel as Cards,
 * elements become Outs addressed by index, and log lines become Entries that hold those indexes,
 * so nodes changed late still show correctly in the log. When a reading or mapping method returns
 * false, the reason has already been logged and the translation stops.
 */
#include "spice/spice_import.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "foundation/checked_file.h"
#include "foundation/message_log.h"
#include "spice/spice_expression.h"

// The translation runs in three steps. The deck's files are read into statements (the
// continuations "+" joined, comments cut, .include and .lib read in place, .control blocks
// skipped); a first pass gathers what the elements need before they are met (.param,
// .model, .subckt, the temperature, the .tran step and time for the sources' defaults,
// .global); the second pass maps every statement in order, flattening each X instance into
// the elements of its subcircuit. VORN names are given as elements and nodes are met; the
// lines are rendered at the end, when the current-controlled sources know their branches.

namespace {

constexpr int kVornNameLimit = 10;
// These two limits turn files that include one another, and a subcircuit that instances itself,
// into a refusal instead of endless recursion.
constexpr int kIncludeDepth = 16;
constexpr int kSubcircuitDepth = 32;
constexpr double kBoltzmannOverCharge = 8.617333262e-5;  // V/K
constexpr double kKelvinOffset = 273.15;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
// Twelve significant digits hide the binary tail of a decimal value: 0.1 prints as 0.1. A sign,
// the digits, a point and an exponent fit well within the 40 characters.
std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

struct Where {
  std::string file;  // "" for the deck itself
  int line = 0;
};

// The text keeps the spelling and case of the deck, which the log, the title and file names need;
// the mapping works on the tokens.
struct Card {
  Where where;
  std::string text;                 // the statement as written (continuations joined)
  std::vector<std::string> tokens;  // lower case; "(", ")" and "," are blanks, "=" a token
};

// Fields split at blanks, "(", ")" and ","; "=" is a token of its own; {…} and '…' are one
// token each, written as {…}.
std::vector<std::string> Tokens(std::string_view text) {
  // For example "V1 in 0 SIN(0 1 1k)" gives v1, in, 0, sin, 0, 1, 1k, and "W={2*x}" gives w, =,
  // {2*x}. Text that touches a brace group with no blank between them stays in the same token.
  std::vector<std::string> tokens;
  std::string current;
  const auto flush = [&] {
    if (!current.empty()) tokens.push_back(Lower(current));
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '\'') {
      const char close = c == '{' ? '}' : '\'';
      // Braces are counted so that a group ends at its own closing brace, while the next quote
      // ends a quoted group. Without a closing mark the group runs to the end of the text.
      int depth = 0;
      std::string inner;
      size_t j = i + 1;
      for (; j < text.size(); ++j) {
        if (c == '{' && text[j] == '{') ++depth;
        if (text[j] == close) {
          if (depth == 0) break;
          --depth;
        }
        inner += text[j];
      }
      current += "{" + inner + "}";
      i = j;
    } else if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == ',') {
      flush();
    } else if (c == '=') {
      flush();
      tokens.push_back("=");
    } else {
      current += c;
    }
  }
  flush();
  return tokens;
}

// A statement's text with its end-of-line comment (";", or "$" after a blank) cut off.
std::string CutComment(const std::string& line) {
  size_t cut = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ';' ||
        (line[i] == '$' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))) {
      cut = i;
      break;
    }
  }
  return line.substr(0, cut);
}

// The formulas read the evaluated numbers in values. That map sorts its keys, so the list in
// written keeps the deck's order for the notes about parameters left out.
struct Model {
  std::string name;
  std::string type;  // d, npn, pnp, nmos, pmos, or another word
  std::map<std::string, double> values;
  std::vector<std::pair<std::string, std::string>> written;  // name and value text, in order
  Where where;
};

// Defaults stay as text and the body as Cards, because each instance evaluates and maps them
// afresh with its own parameters and nodes.
struct Subcircuit {
  std::string name;
  std::vector<std::string> ports;
  std::vector<std::pair<std::string, std::string>> defaults;  // params: name = value text
  std::vector<Card> body;
  Where where;
};

// A chain of parameter tables in which the nearest one that has the name wins, so an instance's
// value hides a global one. The parent is borrowed and must outlive this scope.
struct Scope {
  std::map<std::string, double> values;
  const Scope* parent = nullptr;
  std::optional<double> Find(const std::string& name) const {
    for (const Scope* s = this; s != nullptr; s = s->parent)
      if (auto it = s->values.find(name); it != s->values.end()) return it->second;
    return std::nullopt;
  }
};

// An instance being expanded: its path ("x1.x2"), node map and parameters.
struct Context {
  std::string path;                             // "" at the top
  std::map<std::string, std::string> ports;     // port name -> VORN node
  // Borrowed: points to the global scope or to the Scope local to the Instance call that is
  // expanding the body.
  const Scope* scope = nullptr;
  int depth = 0;
  std::string Full(const std::string& name) const { return path.empty() ? name : path + "." + name; }
};

// The line is kept in pieces because Run still rewrites nodes after the second pass: the control
// branch of F and H, the second node of the sensed V source and the inductors of K.
struct Out {
  std::string name;                // the VORN element name
  std::vector<std::string> nodes;  // VORN node names (or, for K, the inductors' VORN names)
  std::string tail;                // values and words after the nodes
  std::string controlSource;       // F, H: the full deck name of the controlling V source
  std::string Render() const {
    std::string line = name;
    for (const auto& n : nodes) line += " " + n;
    if (!tail.empty()) line += " " + tail;
    return line;
  }
};

// Takes one of three shapes in the log: a statement with the lines it became, a statement followed
// by message, or, when text is empty, the message alone.
struct Entry {
  std::string prefix;
  std::string text;
  std::vector<int> outs;  // lines this statement became, or none: then `message` is the line
  std::string message;
};

struct Fields {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named;  // in order
  const std::string* Named(const std::string& key) const {
    for (const auto& [k, v] : named)
      if (k == key) return &v;
    return nullptr;
  }
};

// Separates name=value pairs from plain fields, starting at index from. The tokens r1, a, b, 1k,
// tc, =, 5 read from 1 give the positional fields a, b, 1k and the pair tc = 5. An "=" with no
// value after it is dropped, and the name before it counts as a plain field.
Fields SplitFields(const std::vector<std::string>& tokens, size_t from) {
  Fields f;
  for (size_t i = from; i < tokens.size(); ++i) {
    if (i + 2 < tokens.size() + 0 && tokens[i + 1] == "=") {
      f.named.emplace_back(tokens[i], tokens[i + 2]);
      i += 2;
    } else if (tokens[i] != "=") {
      f.positional.push_back(tokens[i]);
    }
  }
  return f;
}

// The name must already be in lower case, as tokens are.
bool IsGround(const std::string& node) { return node == "0" || node == "gnd"; }

// Serves one deck and one call of Run, since its names, counters and entries only accumulate. The
// deck path is copied, but the reader is held by reference and must outlive the object.
class Translator {
 public:
  Translator(const std::string& deckPath, const SpiceFileReader& read)
      : deckPath_(deckPath), read_(read) {}

  SpiceTranslation Run();

 private:
  // Reading.
  bool Load(const std::string& path, const Where& from, bool isDeck, const std::string& section,
            int depth, std::vector<Card>& cards);
  // First pass.
  bool Gather(const std::vector<Card>& cards, bool top);
  bool ReadModel(const Card& card);
  bool ReadSubcircuitHead(const Card& card, Subcircuit& s);
  // Second pass.
  bool Statement(const Card& card, const Context& ctx);
  bool Element(const Card& card, const Context& ctx);
  bool Instance(const Card& card, const Context& ctx);
  bool Command(const Card& card);
  bool Passive(const Card& card, const Context& ctx, char kind);
  bool Source(const Card& card, const Context& ctx, char kind);
  bool Controlled(const Card& card, const Context& ctx, char kind);
  bool Coupling(const Card& card, const Context& ctx);
  bool DiodeLine(const Card& card, const Context& ctx);
  bool BipolarLine(const Card& card, const Context& ctx);
  bool MosLine(const Card& card, const Context& ctx);
  void ModelNotes(const Model& m, const std::set<std::string>& used);
  bool LateCommand(const Card& card, std::string& line);
  bool Columns(const Card& card, std::string text, std::string& out);

  // Values.
  std::optional<double> Value(const std::string& token, const Scope& scope, const Card& card);
  bool Values(const std::vector<std::string>& tokens, size_t from, const Scope& scope,
              const Card& card, std::vector<double>& out);
  // Thermal voltage kT/q: at 27 °C it is 8.617333262e-5 · 300.15, about 0.025865 V. The
  // temperature is settled in the first pass, so a .temp at the bottom of the deck also reaches
  // the devices above it.
  double Vt() const { return kBoltzmannOverCharge * (temperature_ + kKelvinOffset); }

  // Names.
  std::string Node(const std::string& name, const Context& ctx);
  std::string NewNode(const std::string& hint, const std::string& meaning);
  std::string ElementName(const std::string& name, const Context& ctx);
  // Both sets hold lower-case names, so the argument must be lower case too. Nodes and elements
  // share used_, which keeps a made name distinct from names of either sort.
  bool Free(const std::string& name) const { return !reserved_.contains(name) && !used_.contains(name); }
  // Tells whether a deck name can stand in a VORN line unchanged: short enough, printable, and
  // free of the marks that separate or group fields.
  static bool Fits(const std::string& name) {
    if (name.empty() || name.size() > size_t(kVornNameLimit)) return false;
    for (const char c : name)
      if (c == '(' || c == ')' || c == '=' || c == ',' || c == '{' || c == '}' || c == '"' ||
          !std::isgraph(static_cast<unsigned char>(c)))
        return false;
    return true;
  }

  // The log.
  std::string Prefix(const Where& w, const Context* ctx) const;
  void Mapped(const Card& card, const Context& ctx, std::vector<int> outs);
  void Say(const Card& card, const Context* ctx, const std::string& message);
  // Logs something the translation leaves out and counts it for the closing line of the log, but
  // lets the translation go on.
  void Note(const Card& card, const Context* ctx, const std::string& message) {
    Say(card, ctx, message);
    ++leftOut_;
  }
  // Returns false in every case, so a caller can log the reason and give up in one statement.
  bool Refuse(const Card& card, const Context* ctx, const std::string& message) {
    Say(card, ctx, message + ": o netlist não pode ser traduzido.");
    return false;
  }
  // Hands out an index rather than a reference, because outs_ grows as elements are met and a
  // reference into it would be left dangling.
  int Add(Out out) {
    outs_.push_back(std::move(out));
    return int(outs_.size()) - 1;
  }

  std::string deckPath_;
  const SpiceFileReader& read_;
  std::string title_;
  std::vector<Entry> entries_;
  int mapped_ = 0;
  int leftOut_ = 0;

  Scope global_;
  std::map<std::string, Model> models_;
  std::map<std::string, Subcircuit> subcircuits_;
  std::set<std::string> globals_;
  std::set<std::string> modelsUsed_;
  // Both in °C. The first sets VT; the second is the temperature the model values are given for,
  // and matters only for a note when the two differ.
  double temperature_ = 27;
  double nominal_ = 27;
  // Stay 0 until a .tran has been gathered; afterwards they supply the times and frequencies that
  // a source omits.
  double tstep_ = 0, tstop_ = 0;
  bool tranSeen_ = false;

  std::set<std::string> reserved_;  // every word of the deck: made names avoid them
  std::set<std::string> used_;      // VORN names given
  std::map<std::string, std::string> nodeNames_;     // full deck node name -> VORN name
  std::map<std::string, std::string> elementNames_;  // full deck element name -> VORN name
  std::vector<std::string> renames_;                 // the map, as comment lines
  // These counters only go up, so a made name is not handed out twice.
  int madeNodes_ = 0;
  int madeElements_ = 0;

  std::vector<Out> outs_;
  std::vector<int> couplings_;                 // K lines, written after every element
  std::vector<std::string> commands_;          // VORN command lines
  std::vector<std::pair<std::string, Card>> acSources_;  // full name, the source's line
  std::map<std::string, int> parameterSites_;           // expressions that name a parameter
  std::map<std::string, std::string> parameterOwner_;   // parameter -> element it is the value of
  std::string valueOwner_;                              // the element whose value is evaluated
  std::vector<std::pair<int, Card>> late_;              // .meas, .four, .step: their log entry
  std::optional<Card> acCommand_;
  int acEntry_ = -1;
  std::vector<std::string> acFields_;
};

// ---- Reading -------------------------------------------------------------------------

bool Translator::Load(const std::string& path, const Where& from, bool isDeck,
                      const std::string& section, int depth, std::vector<Card>& cards) {
  // Reads one file in two rounds: lines are first joined into statements, then the statements are
  // split into tokens and appended to cards. An included file's cards are appended at the place of
  // its include, so the deck's order survives, which .param lines depend on.
  std::string text, why;
  // An included file that cannot be read is blamed on the statement that asked for it.
  const Card fromCard{from, "", {}};
  if (!read_(path, text, why)) {
    if (isDeck) {
      entries_.push_back({"", "", {}, "Arquivo " + path + " não pôde ser lido: " + why + "."});
      return false;
    }
    return Refuse(fromCard, nullptr, "arquivo " + path + " não pôde ser lido (" + why + ")");
  }
  const std::string shown = isDeck ? "" : std::filesystem::path(path).filename().string();
  // Relative names in this file are resolved against its own folder and not against the program's
  // current one.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<Card> statements;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool inControl = false;
  Card control;
  bool inSection = section.empty();
  while (std::getline(in, line)) {
    ++number;
    // Lines that end in CR LF keep the CR after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first line of a deck is its title whatever it holds, even when it looks like an element.
    // Included files have no title line.
    if (isDeck && number == 1) {
      title_ = line;
      continue;
    }
    const std::string trimmed = Trim(line);
    const std::string first = Lower(trimmed.substr(0, trimmed.find_first_of(" \t")));
    // When a section is asked for, lines are passed over until ".lib <section>" opens it, and
    // ".endl" ends the reading. Without one, inSection starts true and the whole file is read.
    if (!section.empty()) {
      if (!inSection) {
        const auto t = Tokens(trimmed);
        if (t.size() >= 2 && t[0] == ".lib" && t[1] == Lower(section)) inSection = true;
        continue;
      }
      if (first == ".endl") break;
    }
    if (inControl) {
      if (first == ".endc") {
        inControl = false;
        statements.push_back(control);
      }
      continue;
    }
    if (first == ".control") {
      inControl = true;
      // The whole block is reduced to one Card with its token already set, so the second pass can
      // report it at its place in the deck.
      control = Card{{shown, number}, trimmed, {".control"}};
      continue;
    }
    if (trimmed.empty() || trimmed[0] == '*') continue;
    if (trimmed[0] == '+') {
      // The text joins the last statement even when comment lines or blank lines stand between,
      // and its own end-of-line comment is cut before joining.
      if (!statements.empty()) {
        statements.back().text += " " + Trim(CutComment(trimmed.substr(1)));
        continue;
      }
    }
    statements.push_back(Card{{shown, number}, Trim(CutComment(trimmed)), {}});
  }
  if (inControl) statements.push_back(control);
  for (Card& c : statements) {
    if (c.tokens.empty()) c.tokens = Tokens(c.text);
    // A line that held nothing but a comment or separators has no tokens. Dropping it here lets
    // the two passes read tokens[0] without a check.
    if (c.tokens.empty()) continue;
    const std::string& word = c.tokens[0];
    // Ends this file only: when it stands in an included file, the including file goes on after
    // its include.
    if (word == ".end") break;
    if (word == ".include" || word == ".inc" || (word == ".lib" && c.tokens.size() >= 2)) {
      // The file name as written (case kept), without quotes.
      std::istringstream fields(c.text);
      std::string command, file, sectionName;
      fields >> command >> file >> sectionName;
      if (file.size() >= 2 && (file.front() == '"' || file.front() == '\''))
        file = file.substr(1, file.size() - 2);
      if (file.empty()) return Refuse(c, nullptr, word + " sem nome de arquivo");
      if (word == ".lib" && !section.empty() && sectionName.empty()) continue;  // a section's head
      if (depth >= kIncludeDepth)
        return Refuse(c, nullptr, word + " " + file + ": arquivos incluídos demais (um inclui o outro?)");
      std::filesystem::path target(file);
      if (target.is_relative()) target = folder / target;
      // Logged before the file is read, so a refusal from inside it follows the line that names
      // the file.
      Say(c, nullptr, word + " " + file + (sectionName.empty() ? "" : " " + sectionName) +
                          ": lido de " + target.string());
      if (!Load(target.string(), c.where, false, word == ".lib" ? sectionName : "", depth + 1,
                cards))
        return false;
      continue;
    }
    // All words are reserved before any name is made. A made n_1 therefore cannot clash with a
    // node n_1 that first appears further down the deck.
    for (const auto& t : c.tokens) reserved_.insert(t);
    cards.push_back(std::move(c));
  }
  return true;
}

// ---- First pass ----------------------------------------------------------------------

bool Translator::ReadModel(const Card& card) {
  // Parentheses are blanks, so ".model dx d(is=1e-14 n=1)" arrives as .model, dx, d, is, =, 1e-14,
  // n, =, 1. Values are evaluated with the global parameters known at this point of the first
  // pass, also for a model inside a subcircuit, so the .param they use must stand above.
  if (card.tokens.size() < 3) return Refuse(card, nullptr, ".model sem nome ou sem tipo");
  Model m;
  m.name = card.tokens[1];
  m.type = card.tokens[2];
  m.where = card.where;
  for (size_t i = 3; i + 2 < card.tokens.size() + 0; ++i) {
    // A word without "=" after it is passed over.
    if (card.tokens[i + 1] != "=") continue;
    const std::string key = card.tokens[i];
    const std::string text = card.tokens[i + 2];
    const auto v = Value(text, global_, card);
    if (!v) return false;
    m.values[key] = *v;
    m.written.emplace_back(key, text);
    i += 2;
  }
  // Models share one table keyed by name, those of subcircuits included, and a later definition
  // replaces an earlier one.
  models_[m.name] = std::move(m);
  return true;
}

// For ".subckt amp in out params: gain=10" the ports are in and out and the default is gain with
// the text 10. After "params:" or the first pair, a plain word can no longer be a port and is
// refused.
bool Translator::ReadSubcircuitHead(const Card& card, Subcircuit& s) {
  if (card.tokens.size() < 2) return Refuse(card, nullptr, ".subckt sem nome");
  s.name = card.tokens[1];
  s.where = card.where;
  bool params = false;
  for (size_t i = 2; i < card.tokens.size(); ++i) {
    const std::string& t = card.tokens[i];
    if (t == "params:") {
      params = true;
      continue;
    }
    if (i + 2 < card.tokens.size() + 0 && card.tokens[i + 1] == "=") {
      s.defaults.emplace_back(t, card.tokens[i + 2]);
      i += 2;
      params = true;
      continue;
    }
    if (params) return Refuse(card, nullptr, "parâmetro " + t + " de .subckt sem valor");
    s.ports.push_back(t);
  }
  return true;
}

// Keeps the open definitions on a stack: a line between .subckt and .ends goes to the body of the
// innermost one, and .ends moves that one to the table. A nested definition thus ends up beside
// the top-level ones. Models are read at once even inside a body, while its elements wait for an
// instance.
bool Translator::Gather(const std::vector<Card>& cards, bool top) {
  std::vector<Subcircuit> open;
  for (const Card& card : cards) {
    const std::string& word = card.tokens[0];
    if (word == ".subckt") {
      Subcircuit s;
      if (!ReadSubcircuitHead(card, s)) return false;
      open.push_back(std::move(s));
      continue;
    }
    if (word == ".ends") {
      if (open.empty()) return Refuse(card, nullptr, ".ends sem .subckt");
      Subcircuit s = std::move(open.back());
      open.pop_back();
      subcircuits_[s.name] = s;
      if (!open.empty()) open.back().body.push_back(card);  // kept for the log of the body
      continue;
    }
    if (!open.empty()) {
      open.back().body.push_back(card);
      if (word == ".model" && !ReadModel(card)) return false;
      continue;
    }
    if (!top) continue;
    if (word == ".model") {
      if (!ReadModel(card)) return false;
    } else if (word == ".param") {
      const Fields f = SplitFields(card.tokens, 1);
      // Evaluated in deck order, so a parameter can use only those defined before it; one that is
      // used too early is refused as undefined.
      for (const auto& [name, text] : f.named) {
        const auto v = Value(text, global_, card);
        if (!v) return false;
        global_.values[name] = *v;
      }
    } else if (word == ".global") {
      for (size_t i = 1; i < card.tokens.size(); ++i) globals_.insert(card.tokens[i]);
    } else if (word == ".temp" && card.tokens.size() >= 2) {
      const auto v = Value(card.tokens[1], global_, card);
      if (!v) return false;
      temperature_ = *v;
    } else if (word == ".options" || word == ".option" || word == ".opt" || word == ".opts") {
      const Fields f = SplitFields(card.tokens, 1);
      for (const auto& [name, text] : f.named) {
        // These two options change the translation; the others are only reported in the second
        // pass. A later line overrides an earlier one, whether it is .temp or an option.
        if (name != "temp" && name != "tnom") continue;
        const auto v = Value(text, global_, card);
        if (!v) return false;
        (name == "temp" ? temperature_ : nominal_) = *v;
      }
    } else if (word == ".tran" && card.tokens.size() >= 3) {
      const auto step = Value(card.tokens[1], global_, card);
      const auto stop = Value(card.tokens[2], global_, card);
      if (!step || !stop) return false;
      tstep_ = *step;
      tstop_ = *stop;
      tranSeen_ = true;
    }
  }
  // The refusal points to the line that opened the innermost unfinished definition.
  if (!open.empty())
    return Refuse(Card{open.back().where, "", {}}, nullptr,
                  ".subckt " + open.back().name + " sem .ends");
  return true;
}

// ---- Values and names ----------------------------------------------------------------

std::optional<double> Translator::Value(const std::string& token, const Scope& scope,
                                        const Card& card) {
  // Evaluates one token, with or without its braces, and records which parameters it read. When it
  // returns nothing the refusal is already in the log, so callers simply return false.
  std::string text = token;
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
    text = text.substr(1, text.size() - 2);
  std::string why;
  std::set<std::string> names;
  const auto v = EvaluateSpiceExpression(
      text,
      [&scope, &names](const std::string& name) {
        names.insert(name);
        return scope.Find(name);
      },
      why);
  // Where each parameter is used: a .step of a parameter maps onto the one element whose
  // value it is.
  for (const auto& name : names) {
    // With "R1 a b {rx}" as the only use, rx gets one site and the owner r1, which lets ".step
    // param rx" become a step of R1. "{2*rx}" counts a site but names no owner, and a second use,
    // even in another .param, raises the count and rules the step out. A name repeated inside one
    // expression counts once.
    ++parameterSites_[name];
    if (Trim(text) == name && !valueOwner_.empty()) parameterOwner_[name] = valueOwner_;
  }
  if (!v) {
    Refuse(card, nullptr, "valor \"" + token + "\" inválido (" + why + ")");
    return std::nullopt;
  }
  return v;
}

bool Translator::Values(const std::vector<std::string>& tokens, size_t from, const Scope& scope,
                        const Card& card, std::vector<double>& out) {
  for (size_t i = from; i < tokens.size(); ++i) {
    const auto v = Value(tokens[i], scope, card);
    if (!v) return false;
    out.push_back(*v);
  }
  return true;
}

// Names a node that has no usable name of its own and records what it stands for. An empty hint
// never passes Fits and so asks for a numbered name; n_1, n_2 and so on are tried until one is
// neither used nor a word of the deck.
std::string Translator::NewNode(const std::string& hint, const std::string& meaning) {
  std::string name = hint;
  if (!Fits(name) || !Free(name)) {
    do name = "n_" + std::to_string(++madeNodes_);
    while (!Free(name));
  }
  used_.insert(name);
  renames_.push_back("* nó " + name + " = " + meaning);
  return name;
}

std::string Translator::Node(const std::string& name, const Context& ctx) {
  // Resolves in a fixed order: ground, a port of the current instance, then a global or top-level
  // name, and last a node local to the instance. A port "out" becomes the node the caller
  // connected, while a local "mid" in x1 is known as "x1.mid" and gets a made name. The first
  // meeting fixes the name; later ones find it in nodeNames_.
  if (IsGround(name)) return "0";
  if (auto it = ctx.ports.find(name); it != ctx.ports.end()) return it->second;
  const bool global = ctx.path.empty() || globals_.contains(name);
  const std::string full = global ? name : ctx.Full(name);
  if (auto it = nodeNames_.find(full); it != nodeNames_.end()) return it->second;
  std::string vorn;
  if (global && Fits(name)) {
    // Not tested with Free: the name is itself a word of the deck and so reserved, which means no
    // made name can have taken it.
    vorn = name;
    used_.insert(vorn);
  } else {
    vorn = NewNode("", full);
  }
  nodeNames_[full] = vorn;
  return vorn;
}

std::string Translator::ElementName(const std::string& name, const Context& ctx) {
  // Keeps a top-level name with its first letter raised, and replaces one that comes from an
  // instance, does not fit, or is taken. The first letter survives renaming, because Run
  // recognises V sources and inductors by it: r2 of x1, as the first renamed element, becomes R_1.
  // The name must not be empty.
  const std::string full = ctx.Full(name);
  std::string vorn = std::string(1, char(std::toupper(static_cast<unsigned char>(name[0])))) +
                     name.substr(1);
  if (!ctx.path.empty() || !Fits(vorn) || used_.contains(Lower(vorn)) ||
      elementNames_.contains(full)) {
    do vorn = std::string(1, vorn[0]) + "_" + std::to_string(++madeElements_);
    while (!Free(Lower(vorn)));
    renames_.push_back("* elemento " + vorn + " = " + full);
  }
  used_.insert(Lower(vorn));
  elementNames_[full] = vorn;
  return vorn;
}

// ---- The log -------------------------------------------------------------------------

std::string Translator::Prefix(const Where& w, const Context* ctx) const {
  // Gives for example "lib.inc, linha 12 (em x1.x2)"; a line of the deck itself goes without a
  // file name.
  std::string p = w.file.empty() ? "linha " + std::to_string(w.line)
                                 : w.file + ", linha " + std::to_string(w.line);
  if (ctx != nullptr && !ctx->path.empty()) p += " (em " + ctx->path + ")";
  return p;
}

// Counts one statement even when it became several lines, as a diode with a series resistance
// does.
void Translator::Mapped(const Card& card, const Context& ctx, std::vector<int> outs) {
  entries_.push_back({Prefix(card.where, &ctx), card.text, std::move(outs), ""});
  ++mapped_;
}

void Translator::Say(const Card& card, const Context* ctx, const std::string& message) {
  entries_.push_back({"", "", {}, Prefix(card.where, ctx) + ": " + message});
}

// ---- Second pass ---------------------------------------------------------------------

bool Translator::Statement(const Card& card, const Context& ctx) {
  // Elements are accepted at any depth, commands at the top. Inside a subcircuit only .param and
  // .model pass, since Instance and Gather have already dealt with them.
  const std::string& word = card.tokens[0];
  if (word[0] != '.') return Element(card, ctx);
  if (!ctx.path.empty()) {
    if (word == ".param") {
      Say(card, &ctx, "parâmetros do subcircuito avaliados na instância");
      return true;
    }
    if (word == ".model") return true;  // read with the others
    return Refuse(card, &ctx, "comando " + word + " dentro de um subcircuito");
  }
  return Command(card);
}

// Maps or reports the top-level commands. Those that need the final element names, or the full set
// of AC sources, only reserve their log entry here and are completed by Run.
bool Translator::Command(const Card& card) {
  const std::string& word = card.tokens[0];
  const std::vector<std::string>& t = card.tokens;
  if (word == ".param") {
    std::string list;
    // Gather has evaluated the names on this line, so Find cannot come back empty here. A name
    // defined more than once shows its last value.
    for (const auto& [name, text] : SplitFields(t, 1).named)
      list += (list.empty() ? "" : ", ") + name + " = " + Num(*global_.Find(name));
    Say(card, nullptr, ".param: " + list + " (avaliado na tradução)");
    return true;
  }
  if (word == ".model") {
    // Gather read this same line, so t[1] exists and the model is in the table.
    const Model& m = models_[t[1]];
    const std::string type = Upper(m.type);
    if (m.type != "d" && m.type != "npn" && m.type != "pnp" && m.type != "nmos" &&
        m.type != "pmos") {
      Note(card, nullptr, "modelo " + m.name + " do tipo " + type +
                              " sem equivalente no VORN: ignorado");
      return true;
    }
    Say(card, nullptr, "modelo " + m.name + " (" + type + "): usado nas linhas que o citam");
    return true;
  }
  if (word == ".subckt" || word == ".ends") return true;  // told with each instance
  if (word == ".global") {
    std::string list;
    for (size_t i = 1; i < t.size(); ++i) list += " " + t[i];
    Note(card, nullptr, ".global ignorado (os nós" + list +
                            " já são os mesmos em todos os subcircuitos)");
    return true;
  }
  if (word == ".temp") {
    Say(card, nullptr, "temperatura " + Num(temperature_) + " °C: VT = " + Num(Vt()) + " V");
    return true;
  }
  if (word == ".options" || word == ".option" || word == ".opt" || word == ".opts") {
    const Fields f = SplitFields(t, 1);
    for (const auto& [name, text] : f.named) {
      if (name == "temp" || name == "tnom")
        Say(card, nullptr, "opção " + Upper(name) + " = " + text + " °C");
      else
        Note(card, nullptr, "opção " + Upper(name) + " sem equivalente no VORN: ignorada");
    }
    for (const auto& name : f.positional)
      Note(card, nullptr, "opção " + Upper(name) + " sem equivalente no VORN: ignorada");
    return true;
  }
  if (word == ".control") {
    Note(card, nullptr, "bloco .control ... .endc ignorado (o VORN não tem comandos interativos)");
    return true;
  }
  if (word == ".print" || word == ".plot" || word == ".save" || word == ".probe") {
    Note(card, nullptr, word + " ignorado (a tabela do VORN tem todas as variáveis)");
    return true;
  }
  if (word == ".title") {
    Say(card, nullptr, ".title: o título do netlist traduzido");
    // Six is the length of ".title". The title is cut from the text and not from the tokens so
    // that its case is kept.
    title_ = Trim(card.text.substr(6));
    return true;
  }
  if (word == ".op") {
    commands_.push_back(".OP");
    entries_.push_back({Prefix(card.where, nullptr), card.text, {}, "-> .OP"});
    ++mapped_;
    return true;
  }
  if (word == ".tran") {
    std::vector<std::string> fields;
    bool uic = false;
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i] == "uic") uic = true;
      else fields.push_back(t[i]);
    }
    if (fields.size() < 2 || fields.size() > 4)
      return Refuse(card, nullptr, ".tran pede <passo> <tempo final> [<início> [<passo máximo>]]");
    std::vector<double> v;
    if (!Values(fields, 0, global_, card, v)) return false;
    // SPICE gives the step before the stop time and the VORN line has them the other way round:
    // ".tran 1u 1m uic" becomes ".TRAN 0.001 1e-06 TRAP 1 UIC".
    const std::string line = ".TRAN " + Num(v[1]) + " " + Num(v[0]) + " TRAP 1" + (uic ? " UIC" : "");
    commands_.push_back(line);
    entries_.push_back({Prefix(card.where, nullptr), card.text, {}, "-> " + line});
    ++mapped_;
    if (v.size() >= 3 && v[2] != 0)
      Note(card, nullptr, "início da tabela " + Num(v[2]) +
                              " s sem equivalente no VORN: a tabela começa em t=0");
    if (v.size() >= 4)
      Note(card, nullptr, "passo máximo " + Num(v[3]) +
                              " s sem equivalente no VORN (passo fixo): ignorado");
    return true;
  }
  if (word == ".ac") {
    if (t.size() != 5 || (t[1] != "dec" && t[1] != "oct" && t[1] != "lin"))
      return Refuse(card, nullptr, ".ac pede DEC, OCT ou LIN, <pontos>, <f inicial> e <f final>");
    std::vector<double> v;
    if (!Values(t, 2, global_, card, v)) return false;
    // Which source is excited is known only after the whole deck has been mapped, so the command
    // waits in converted form: ".ac dec 10 1 1meg" leaves DEC, 10, 1 and 1000000. Its log entry is
    // added now to hold its place.
    acCommand_ = card;
    acFields_ = {Upper(t[1]), Num(v[0]), Num(v[1]), Num(v[2])};
    acEntry_ = int(entries_.size());
    entries_.push_back({Prefix(card.where, nullptr), card.text, {}, "-> .AC"});
    return true;
  }
  if (word == ".dc") {
    if (t.size() != 5 && t.size() != 9)
      return Refuse(card, nullptr, ".dc pede <fonte> <início> <fim> <passo> [uma segunda varredura]");
    std::string line = ".DC";
    // Each sweep takes four fields, the element and its start, stop and step. Nine tokens
    // therefore mean two sweeps, and both go on the same .DC line.
    for (size_t i = 1; i < t.size(); i += 4) {
      if (t[i] == "temp") return Refuse(card, nullptr, "varredura da temperatura sem equivalente no VORN");
      const auto it = elementNames_.find(t[i]);
      if (it == elementNames_.end() || (t[i][0] != 'v' && t[i][0] != 'i' && t[i][0] != 'r'))
        return Refuse(card, nullptr, ".dc: " + t[i] + " não é uma fonte V ou I nem um resistor do netlist");
      std::vector<double> v;
      if (!Values({t[i + 1], t[i + 2], t[i + 3]}, 0, global_, card, v)) return false;
      line += " " + it->second + " " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]);
    }
    commands_.push_back(line);
    entries_.push_back({Prefix(card.where, nullptr), card.text, {}, "-> " + line});
    ++mapped_;
    return true;
  }
  if (word == ".meas" || word == ".measure" || word == ".four" || word == ".step") {
    // Their names are those of the translation: mapped once every element is known.
    late_.emplace_back(int(entries_.size()), card);
    entries_.push_back({Prefix(card.where, nullptr), card.text, {}, "->"});
    return true;
  }
  if (word == ".func")
    return Refuse(card, nullptr, ".func (funções definidas pelo usuário) sem equivalente no VORN");
  Note(card, nullptr, "comando " + word + " sem equivalente no VORN: ignorado");
  return true;
}

// Decides by the first letter, as SPICE does. A kind with no counterpart is refused rather than
// skipped, since leaving an element out would change the circuit.
bool Translator::Element(const Card& card, const Context& ctx) {
  const char kind = card.tokens[0][0];
  switch (kind) {
    case 'r':
    case 'c':
    case 'l':
      return Passive(card, ctx, kind);
    case 'v':
    case 'i':
      return Source(card, ctx, kind);
    case 'e':
    case 'f':
    case 'g':
    case 'h':
      return Controlled(card, ctx, kind);
    case 'k':
      return Coupling(card, ctx);
    case 'd':
      return DiodeLine(card, ctx);
    case 'q':
      return BipolarLine(card, ctx);
    case 'm':
      return MosLine(card, ctx);
    case 'x':
      return Instance(card, ctx);
    case 'b':
      return Refuse(card, &ctx, "fonte B (comportamental) sem equivalente no VORN");
    case 't':
    case 'o':
    case 'u':
    case 'y':
    case 'p':
      return Refuse(card, &ctx, "linha de transmissão sem equivalente no VORN");
    case 'a':
      return Refuse(card, &ctx, "modelo XSPICE (linha A) sem equivalente no VORN");
    case 'j':
    case 'z':
      return Refuse(card, &ctx, "transistor JFET/MESFET sem equivalente no VORN");
    case 's':
    case 'w':
      return Refuse(card, &ctx, "chave com .model sem equivalente no VORN");
    default:
      return Refuse(card, &ctx, std::string("elemento do tipo ") + char(std::toupper(kind)) +
                                    " sem equivalente no VORN");
  }
}

// The value is either the third plain field or a pair named after the kind, so "r1 a b 1k" and "r1
// a b r=1k" give the same line. The pair wins when both are present.
bool Translator::Passive(const Card& card, const Context& ctx, char kind) {
  const Fields f = SplitFields(card.tokens, 1);
  const std::string key(1, kind);
  const std::string* valueText = f.Named(key);
  if (f.positional.size() < 2 || (f.positional.size() < 3 && valueText == nullptr))
    return Refuse(card, &ctx, "faltam nós ou valor");
  if (valueText == nullptr) valueText = &f.positional[2];
  // While this is set, Value credits a parameter that makes up the whole value to this element,
  // which .step relies on. It is cleared straight after, so the initial condition evaluated below
  // claims nothing.
  valueOwner_ = ctx.Full(card.tokens[0]);
  const auto value = Value(*valueText, *ctx.scope, card);
  valueOwner_.clear();
  if (!value) return false;
  Out out;
  out.name = ElementName(card.tokens[0], ctx);
  out.nodes = {Node(f.positional[0], ctx), Node(f.positional[1], ctx)};
  out.tail = Num(*value);
  for (size_t i = 3; i < f.positional.size(); ++i)
    Note(card, &ctx, "campo " + f.positional[i] + " sem equivalente no VORN: ignorado");
  for (const auto& [name, text] : f.named) {
    if (name == key) continue;
    // An initial condition applies to capacitors and inductors: "c1 a 0 1u ic=5" becomes "C1 a 0
    // 1e-06 IC=5". On a resistor it is noted as ignored.
    if (name == "ic" && kind != 'r') {
      const auto ic = Value(text, *ctx.scope, card);
      if (!ic) return false;
      out.tail += " IC=" + Num(*ic);
      continue;
    }
    Note(card, &ctx, "parâmetro " + Upper(name) + " de " + card.tokens[0] +
                         " sem equivalente no VORN: ignorado");
  }
  if (kind == 'r' && *value == 0) return Refuse(card, &ctx, "resistor de 0 ohm");
  Mapped(card, ctx, {Add(out)});
  return true;
}

// The two fields after the name are the nodes; the DC value, the AC value and the waveform may
// follow in any order. They are gathered first and then written as one waveform, or as a plain DC
// value when there is none. Each branch of the loop must move i past what it has read.
bool Translator::Source(const Card& card, const Context& ctx, [[maybe_unused]] char kind) {
  const std::vector<std::string>& t = card.tokens;
  if (t.size() < 3) return Refuse(card, &ctx, "faltam nós");
  double dc = 0;
  bool dcGiven = false;
  std::optional<double> acMagnitude;
  std::string wave;
  std::vector<double> waveValues;
  for (size_t i = 3; i < t.size();) {
    const std::string& w = t[i];
    if (w == "dc") {
      if (i + 1 >= t.size()) return Refuse(card, &ctx, "DC sem valor");
      const auto v = Value(t[i + 1], *ctx.scope, card);
      if (!v) return false;
      dc = *v;
      dcGiven = true;
      i += 2;
    } else if (w == "ac") {
      std::vector<double> v;
      size_t j = i + 1;
      // Reads at most two plain numbers, magnitude and phase, and stops at the first token that is
      // neither, so in "ac sin 0 1 1k" the waveform is left for the next turn. With no number the
      // magnitude is 1.
      for (; j < t.size() && j < i + 3 && ParseSpiceNumber(t[j]).has_value(); ++j)
        v.push_back(*ParseSpiceNumber(t[j]));
      acMagnitude = v.empty() ? 1.0 : v[0];
      if (v.size() > 1 && v[1] != 0)
        Note(card, &ctx, "fase AC " + Num(v[1]) + "° sem equivalente no VORN (a fonte do .AC tem fase 0): ignorada");
      i = j;
    } else if (w == "sin" || w == "pulse" || w == "pwl" || w == "exp" || w == "sffm") {
      wave = w;
      size_t j = i + 1;
      // The waveform's values run up to the word ac or dc or to the end of the line.
      for (; j < t.size() && t[j] != "ac" && t[j] != "dc"; ++j) {
        // An "=" marks an option of the waveform rather than a value. It is spotted at the
        // option's name, one token ahead, so that the message can show the name.
        if (t[j] == "=" || (j + 1 < t.size() && t[j + 1] == "="))
          return Refuse(card, &ctx, "opções de " + Upper(w) + " (" + t[j] + ") sem equivalente no VORN");
        const auto v = Value(t[j], *ctx.scope, card);
        if (!v) return false;
        waveValues.push_back(*v);
      }
      i = j;
    } else if (w == "distof1" || w == "distof2") {
      Note(card, &ctx, Upper(w) + " sem equivalente no VORN: ignorado");
      i += 3;
    } else if (i == 3) {
      // A value directly after the nodes is the DC value without its keyword, as in "v1 a 0 5". In
      // a later position the same field is refused.
      const auto v = Value(w, *ctx.scope, card);
      if (!v) return false;
      dc = *v;
      dcGiven = true;
      ++i;
    } else {
      return Refuse(card, &ctx, "campo " + w + " da fonte sem equivalente no VORN");
    }
  }
  const auto need = [&](size_t low, size_t high) {
    return waveValues.size() >= low && waveValues.size() <= high;
  };
  // The fallback applies only to values missing from the end of the list; a 0 that was written is
  // returned as 0. Rise, fall and the time constants are therefore compared with 0 as well, which
  // makes a written 0 count as omitted for them.
  const auto at = [&](size_t k, double fallback) {
    return k < waveValues.size() ? waveValues[k] : fallback;
  };
  std::string tail;
  // A source with only an AC value, or with nothing after its nodes, gives "DC 0".
  if (wave.empty()) {
    tail = "DC " + Num(dc);
  } else {
    // The operating point takes the waveform at t=0: a DC value that differs is lost.
    const double initial = wave == "sin" ? at(0, 0) + at(1, 0) * std::sin(M_PI * at(5, 0) / 180)
                           : wave == "pwl" ? at(1, 0)
                                           : at(0, 0);
    // "sin(1 2 1k 0 0 90)" starts at 1 + 2·sin(90°) = 3, so "dc 3" on the same line passes without
    // a note and "dc 0" does not. A PWL starts at its first value, the second number of the list,
    // and the other forms start at their first number.
    if (dcGiven && dc != initial)
      Note(card, &ctx, "valor DC " + Num(dc) + " sem equivalente no VORN (o ponto de operação usa a forma de onda em t=0, " + Num(initial) + "): ignorado");
    const std::string W = Upper(wave);
    if (wave == "sin") {
      if (!need(2, 6)) return Refuse(card, &ctx, "SIN pede de 2 a 6 valores");
      // An omitted frequency puts one period into the run: with a stop time of 1m it is 1000 Hz.
      // Without a .tran it stays 0.
      const double freq = at(2, tranSeen_ && tstop_ > 0 ? 1 / tstop_ : 0);
      tail = "SIN " + Num(at(0, 0)) + " " + Num(at(1, 0)) + " " + Num(freq) + " " + Num(at(3, 0)) +
             " " + Num(at(4, 0)) + " " + Num(at(5, 0));
    } else if (wave == "pulse") {
      if (!need(2, 7)) return Refuse(card, &ctx, "PULSE pede de 2 a 7 valores");
      // With ".tran 1u 1m", "pulse(0 5)" becomes "PULSE 0 5 0 1e-06 1e-06 0.001 0.001": rise and
      // fall take the step, while width and period take the stop time.
      const double rise = at(3, 0) != 0 ? at(3, 0) : tstep_;
      const double fall = at(4, 0) != 0 ? at(4, 0) : tstep_;
      tail = "PULSE " + Num(at(0, 0)) + " " + Num(at(1, 0)) + " " + Num(at(2, 0)) + " " +
             Num(rise) + " " + Num(fall) + " " + Num(at(5, tstop_)) + " " + Num(at(6, tstop_));
      if (!tranSeen_ && waveValues.size() < 7)
        Note(card, &ctx, "PULSE sem .tran: os tempos omitidos ficam 0");
    } else if (wave == "pwl") {
      if (waveValues.size() < 2 || waveValues.size() % 2 != 0)
        return Refuse(card, &ctx, "PWL pede pares de tempo e valor");
      tail = "PWL";
      for (const double v : waveValues) tail += " " + Num(v);
    } else if (wave == "exp") {
      if (!need(2, 6)) return Refuse(card, &ctx, "EXP pede de 2 a 6 valores");
      const double td1 = at(2, 0);
      const double tau1 = at(3, 0) != 0 ? at(3, 0) : tstep_;
      // A second delay that is omitted or 0 becomes the first delay plus one step.
      const double td2 = waveValues.size() > 4 && at(4, 0) != 0 ? at(4, 0) : td1 + tstep_;
      const double tau2 = at(5, 0) != 0 ? at(5, 0) : tstep_;
      // Without a .tran the step is 0, so an omitted time constant is still 0 here, and the
      // exponential divides by it.
      if (tau1 == 0 || tau2 == 0) return Refuse(card, &ctx, "EXP sem .tran precisa de tau1 e tau2");
      tail = "EXP " + Num(at(0, 0)) + " " + Num(at(1, 0)) + " " + Num(td1) + " " + Num(tau1) +
             " " + Num(td2) + " " + Num(tau2);
    } else {
      if (!need(2, 5)) return Refuse(card, &ctx, "SFFM pede de 2 a 5 valores");
      // Both frequencies, the carrier's and the signal's, default to one period over the run.
      const double f0 = tranSeen_ && tstop_ > 0 ? 1 / tstop_ : 0;
      tail = "SFFM " + Num(at(0, 0)) + " " + Num(at(1, 0)) + " " + Num(at(2, f0)) + " " +
             Num(at(3, 0)) + " " + Num(at(4, f0));
    }
    (void)W;
  }
  Out out;
  out.name = ElementName(t[0], ctx);
  out.nodes = {Node(t[1], ctx), Node(t[2], ctx)};
  out.tail = tail;
  // Sources with an AC value are collected so that Run can check that exactly one exists. The
  // magnitude itself is not written: with "ac 10" the VORN source is still 1, and the note says
  // that the gains come out 20·log10(10) = 20 dB lower.
  if (acMagnitude) {
    acSources_.emplace_back(ctx.Full(t[0]), card);
    if (*acMagnitude != 1)
      Note(card, &ctx, "magnitude AC " + Num(*acMagnitude) +
                           " sem equivalente no VORN (a fonte do .AC vale 1): os ganhos em dB ficam " +
                           Num(20 * std::log10(std::fabs(*acMagnitude))) + " dB abaixo dos da simulação SPICE");
  }
  Mapped(card, ctx, {Add(out)});
  return true;
}

// E and G carry two control nodes, while F and H name a V source instead. The branch to sense does
// not exist yet for those, so their last two nodes are left empty until Run fills them in.
bool Translator::Controlled(const Card& card, const Context& ctx, char kind) {
  const std::vector<std::string>& t = card.tokens;
  const bool currentControlled = kind == 'f' || kind == 'h';
  for (const auto& w : t)
    if (w == "value" || w == "table" || w == "laplace" || w == "freq" || w == "cur" || w == "vol")
      return Refuse(card, &ctx, "fonte controlada por expressão (" + Upper(w) + ") sem equivalente no VORN");
  if (t.size() < 4) return Refuse(card, &ctx, "faltam campos");
  size_t i = 3;
  bool poly = false;
  // Parentheses are blanks, so "POLY(1)" is two tokens, and i has to move past both to reach the
  // control fields.
  if (t[i] == "poly") {
    if (i + 1 >= t.size() || t[i + 1] != "1")
      return Refuse(card, &ctx, "POLY de mais de uma variável de controle sem equivalente no VORN");
    poly = true;
    i += 2;
  }
  Out out;
  out.name = ElementName(t[0], ctx);
  out.nodes = {Node(t[1], ctx), Node(t[2], ctx)};
  if (currentControlled) {
    if (i >= t.size()) return Refuse(card, &ctx, "falta a fonte de controle");
    // Completed with the instance's path, so an F inside x1 looks for its V source inside x1.
    out.controlSource = ctx.Full(t[i]);
    out.nodes.push_back("");
    out.nodes.push_back("");
    ++i;
  } else {
    if (i + 1 >= t.size()) return Refuse(card, &ctx, "faltam os nós de controle");
    out.nodes.push_back(Node(t[i], ctx));
    out.nodes.push_back(Node(t[i + 1], ctx));
    i += 2;
  }
  std::vector<double> v;
  if (!Values(t, i, *ctx.scope, card, v)) return false;
  if (v.empty()) return Refuse(card, &ctx, "falta o ganho");
  if (!poly && v.size() != 1) return Refuse(card, &ctx, "campos a mais depois do ganho");
  if (poly && v.size() == 1) v.push_back(0);  // a constant: VORN reads one value as a gain
  // Eight coefficients, from the constant term up, reach the seventh power. For example "e1 out 0
  // poly(1) a 0 1 2" ends as "E1 out 0 a 0 1 2".
  if (v.size() > 8) return Refuse(card, &ctx, "polinômio de grau maior que 7 sem equivalente no VORN");
  for (size_t k = 0; k < v.size(); ++k) out.tail += (k ? " " : "") + Num(v[k]);
  Mapped(card, ctx, {Add(out)});
  return true;
}

// The inductor names are completed with the instance's path, so a K inside x1 couples inductors of
// x1. They may stand below the K line, which is why they are not looked up here.
bool Translator::Coupling(const Card& card, const Context& ctx) {
  const std::vector<std::string>& t = card.tokens;
  if (t.size() != 4) return Refuse(card, &ctx, "K pede dois indutores e o coeficiente");
  const auto k = Value(t[3], *ctx.scope, card);
  if (!k) return false;
  Out out;
  out.name = ElementName(t[0], ctx);
  out.nodes = {ctx.Full(t[1]), ctx.Full(t[2])};  // resolved when every inductor is known
  out.tail = Num(*k);
  const int index = Add(out);
  couplings_.push_back(index);
  Mapped(card, ctx, {index});
  return true;
}

// Called when an element uses the model, so a model that no element uses gets no such notes. The
// set makes sure they are given once however many elements share it.
void Translator::ModelNotes(const Model& m, const std::set<std::string>& used) {
  if (modelsUsed_.contains(m.name)) return;
  modelsUsed_.insert(m.name);
  const Card card{m.where, "", {}};
  for (const auto& [name, text] : m.written) {
    if (used.contains(name)) continue;
    Note(card, nullptr, "parâmetro " + Upper(name) + " do modelo " + Upper(m.name) +
                            " sem equivalente no VORN: ignorado");
  }
  // VT follows the deck's temperature, but saturation currents are copied as the model gives them,
  // for TNOM.
  if (temperature_ != nominal_)
    Note(card, nullptr, "modelo " + Upper(m.name) + ": correntes de saturação não corrigidas de TNOM=" +
                            Num(nominal_) + " °C para " + Num(temperature_) + " °C");
}

const Model* FindModel(const std::map<std::string, Model>& models, const std::string& name) {
  const auto it = models.find(name);
  return it == models.end() ? nullptr : &it->second;
}

// The line takes IS times the area and N times VT. RS is divided by the area and becomes a
// resistor of its own on the anode side: with IS=1e-14, RS=10 and area 2 the results are 2e-14 and
// 5 ohm.
bool Translator::DiodeLine(const Card& card, const Context& ctx) {
  const Fields f = SplitFields(card.tokens, 1);
  if (f.positional.size() < 3) return Refuse(card, &ctx, "D pede dois nós e o modelo");
  const Model* m = FindModel(models_, f.positional[2]);
  if (m == nullptr || m->type != "d")
    return Refuse(card, &ctx, "modelo de diodo " + f.positional[2] + " não definido");
  double area = 1;
  // The field after the model is an area factor unless it is the word OFF, which is passed over.
  if (f.positional.size() >= 4 && f.positional[3] != "off") {
    const auto a = Value(f.positional[3], *ctx.scope, card);
    if (!a) return false;
    area = *a;
  }
  const auto get = [m](const char* key, double fallback) {
    const auto it = m->values.find(key);
    return it == m->values.end() ? fallback : it->second;
  };
  ModelNotes(*m, {"is", "n", "rs", "level"});
  for (const auto& [name, text] : f.named)
    Note(card, &ctx, "parâmetro " + Upper(name) + " de " + card.tokens[0] + " sem equivalente no VORN: ignorado");
  const double rs = get("rs", 0) / area;
  const std::string anode = Node(f.positional[0], ctx);
  const std::string cathode = Node(f.positional[1], ctx);
  Out d;
  d.name = ElementName(card.tokens[0], ctx);
  d.nodes = {anode, cathode};
  d.tail = Num(get("is", 1e-14) * area) + " " + Num(get("n", 1) * Vt());
  std::vector<int> outs;
  // A new node splits the path: the resistor runs from the original anode to it, and the diode
  // starts from it instead of from the anode. Without an RS the diode keeps its own nodes and no
  // line is added.
  if (rs > 0) {
    const std::string inner = NewNode(Lower(d.name) + "_a", "anodo interno de " + d.name + " (RS)");
    Out r;
    // D1 asks for R1_rs, which is kept if it is free and fits. The context has no path because the
    // name is built from the diode's VORN name; with a path, ElementName would replace it.
    r.name = ElementName("r" + d.name.substr(1) + "_rs", Context{"", {}, ctx.scope, 0});
    renames_.push_back("* elemento " + r.name + " = RS de " + ctx.Full(card.tokens[0]));
    r.nodes = {anode, inner};
    r.tail = Num(rs);
    outs.push_back(Add(r));
    d.nodes[0] = inner;
  }
  outs.push_back(Add(d));
  Mapped(card, ctx, outs);
  return true;
}

bool Translator::BipolarLine(const Card& card, const Context& ctx) {
  const Fields f = SplitFields(card.tokens, 1);
  if (f.positional.size() < 4) return Refuse(card, &ctx, "Q pede três nós e o modelo");
  // The fourth field is tried as the model first. Only when no model has that name, and a fifth
  // field exists, is it taken as the substrate node with the model after it.
  size_t modelAt = 3;
  const Model* m = FindModel(models_, f.positional[3]);
  if (m == nullptr && f.positional.size() >= 5) {
    modelAt = 4;
    m = FindModel(models_, f.positional[4]);
  }
  if (m == nullptr || (m->type != "npn" && m->type != "pnp"))
    return Refuse(card, &ctx, "modelo de transistor bipolar não definido");
  if (modelAt == 4)
    Note(card, &ctx, "nó de substrato " + f.positional[3] + " sem equivalente no VORN: ignorado");
  double area = 1;
  if (f.positional.size() > modelAt + 1 && f.positional[modelAt + 1] != "off") {
    const auto a = Value(f.positional[modelAt + 1], *ctx.scope, card);
    if (!a) return false;
    area = *a;
  }
  const auto get = [m](const char* key, double fallback) {
    const auto it = m->values.find(key);
    return it == m->values.end() ? fallback : it->second;
  };
  ModelNotes(*m, {"bf", "br", "is", "vaf", "va", "nf", "nr", "level"});
  for (const auto& [name, text] : f.named)
    Note(card, &ctx, "parâmetro " + Upper(name) + " de " + card.tokens[0] + " sem equivalente no VORN: ignorado");
  const double bf = get("bf", 100), br = get("br", 1), is = get("is", 1e-16) * area;
  double vaf = get("vaf", get("va", 0));
  if (vaf <= 0) vaf = 1e30;  // no Early effect
  // Converts current gains to the alphas of the Ebers-Moll form, whose diode currents are IS
  // divided by alpha. BF=100 gives 100/101 = 0.990099 and BR=1 gives 0.5, so IS=1e-16 is written
  // as 1.01e-16 for the emitter diode and 2e-16 for the collector diode.
  const double alfa = bf / (1 + bf), alfar = br / (1 + br);
  Out q;
  q.name = ElementName(card.tokens[0], ctx);
  q.nodes = {Node(f.positional[0], ctx), Node(f.positional[1], ctx), Node(f.positional[2], ctx)};
  q.tail = Upper(m->type) + " " + Num(alfa) + " " + Num(alfar) + " " + Num(is / alfa) + " " +
           Num(get("nf", 1) * Vt()) + " " + Num(is / alfar) + " " + Num(get("nr", 1) * Vt()) + " " +
           Num(vaf);
  Mapped(card, ctx, {Add(q)});
  return true;
}

bool Translator::MosLine(const Card& card, const Context& ctx) {
  const Fields f = SplitFields(card.tokens, 1);
  if (f.positional.size() < 5) return Refuse(card, &ctx, "M pede quatro nós e o modelo");
  const Model* m = FindModel(models_, f.positional[4]);
  if (m == nullptr || (m->type != "nmos" && m->type != "pmos"))
    return Refuse(card, &ctx, "modelo de transistor MOS " + f.positional[4] + " não definido");
  const auto get = [m](const char* key, double fallback) {
    const auto it = m->values.find(key);
    return it == m->values.end() ? fallback : it->second;
  };
  if (get("level", 1) != 1)
    return Refuse(card, &ctx, "modelo MOS " + Upper(m->name) + " de nível " + Num(get("level", 1)) +
                                  " sem equivalente no VORN (só o nível 1)");
  ModelNotes(*m, {"kp", "vto", "vt0", "lambda", "gamma", "phi", "ld", "level", "tox", "uo", "u0"});
  // A line without L and W describes a device 100 µm long and 100 µm wide. The factor M widens the
  // channel: the line is written with W times M.
  double l = 100e-6, w = 100e-6, mult = 1;
  for (const auto& [name, text] : f.named) {
    if (name == "l" || name == "w" || name == "m") {
      const auto v = Value(text, *ctx.scope, card);
      if (!v) return false;
      (name == "l" ? l : name == "w" ? w : mult) = *v;
      continue;
    }
    Note(card, &ctx, "parâmetro " + Upper(name) + " de " + card.tokens[0] + " sem equivalente no VORN: ignorado");
  }
  for (size_t i = 5; i < f.positional.size(); ++i)
    Note(card, &ctx, "campo " + f.positional[i] + " de " + card.tokens[0] + " sem equivalente no VORN: ignorado");
  // A given KP wins. Otherwise, with TOX known, KP is the mobility times the oxide capacitance:
  // UO=600 cm²/Vs is 0.06 m²/Vs, and 0.06 · 3.9 · 8.854e-12 / 1e-7 is about 2.07e-5 A/V².
  double kp = get("kp", 2e-5);
  if (!m->values.contains("kp") && m->values.contains("tox"))
    kp = get("uo", get("u0", 600)) * 1e-4 * 3.9 * 8.854214871e-12 / get("tox", 1e-7);
  const double ld = get("ld", 0);
  // Lateral diffusion shortens the channel at both ends, hence twice LD: L=10u with LD=1u leaves
  // 8u.
  const double leff = l - 2 * ld;
  if (leff <= 0) return Refuse(card, &ctx, "comprimento efetivo L-2*LD não positivo");
  const bool n = m->type == "nmos";
  const double vto = get("vto", get("vt0", 0));
  Out out;
  out.name = ElementName(card.tokens[0], ctx);
  out.nodes = {Node(f.positional[0], ctx), Node(f.positional[1], ctx), Node(f.positional[2], ctx),
               Node(f.positional[3], ctx)};
  // The line takes half of KP, and a PMOS threshold with its sign turned: KP=2e-5 and VTO=-0.8 are
  // written as 1e-05 and 0.8.
  out.tail = std::string(n ? "NMOS" : "PMOS") + " L=" + Num(leff) + " W=" + Num(w * mult) + " " +
             Num(kp / 2) + " " + Num(n ? vto : -vto) + " " + Num(get("lambda", 0)) + " " +
             Num(get("gamma", 0)) + " " + Num(get("phi", 0.6)) + " " + Num(ld);
  Mapped(card, ctx, {Add(out)});
  return true;
}

// Expands an X line in place: it ties the ports to the caller's nodes, builds the parameters and
// sends the body's statements back through Statement, which leads here again for an X inside the
// body. The depth carried in the context limits that recursion.
bool Translator::Instance(const Card& card, const Context& ctx) {
  const std::vector<std::string>& t = card.tokens;
  // The subcircuit's name is the last word before "params:" or the first name=value.
  size_t end = t.size();
  for (size_t i = 1; i < t.size(); ++i)
    if (t[i] == "params:" || (i + 1 < t.size() && t[i + 1] == "=")) {
      end = i;
      break;
    }
  // For "x1 a b amp gain=5" end is 4: t[3] is the name, and end - 2 = 2 nodes are compared with
  // the ports. The smallest line accepted has one node and the name, which makes end 3.
  if (end < 3) return Refuse(card, &ctx, "X pede os nós e o nome do subcircuito");
  const std::string& name = t[end - 1];
  const auto it = subcircuits_.find(name);
  if (it == subcircuits_.end()) return Refuse(card, &ctx, "subcircuito " + name + " não definido");
  const Subcircuit& s = it->second;
  if (end - 2 != s.ports.size())
    return Refuse(card, &ctx, "o subcircuito " + name + " tem " + std::to_string(s.ports.size()) +
                                  " nós e a instância " + std::to_string(end - 2));
  if (ctx.depth >= kSubcircuitDepth) return Refuse(card, &ctx, "subcircuitos aninhados demais (recursão?)");
  Context inner;
  inner.path = ctx.Full(t[0]);
  inner.depth = ctx.depth + 1;
  // Resolved in the caller's context, so a node handed down through several levels arrives as the
  // VORN node it has at the top.
  for (size_t i = 0; i < s.ports.size(); ++i) inner.ports[s.ports[i]] = Node(t[1 + i], ctx);
  Scope scope;
  // The parent is the global scope and not the caller's, so parameters of an enclosing instance
  // are seen here only when the X line passes them on.
  scope.parent = &global_;
  // Three sources fill the scope, later ones overwriting earlier ones: the defaults, the pairs on
  // the X line and the body's .param lines. The first two are evaluated with the caller's
  // parameters. The last use the new scope, so they can build on the values just passed in.
  for (const auto& [pname, text] : s.defaults) {
    const auto v = Value(text, *ctx.scope, card);
    if (!v) return false;
    scope.values[pname] = *v;
  }
  const Fields given = SplitFields(t, end);
  for (const auto& [pname, text] : given.named) {
    const auto v = Value(text, *ctx.scope, card);
    if (!v) return false;
    scope.values[pname] = *v;
  }
  // Local .param lines, in order.
  for (const Card& c : s.body)
    if (c.tokens[0] == ".param")
      for (const auto& [pname, text] : SplitFields(c.tokens, 1).named) {
        const auto v = Value(text, scope, c);
        if (!v) return false;
        scope.values[pname] = *v;
      }
  // The scope is local to this call. Borrowing it holds because everything that uses it is
  // expanded before the method returns.
  inner.scope = &scope;
  Say(card, &ctx, "instância " + t[0] + " do subcircuito " + name + " (" + Prefix(s.where, nullptr) +
                      "): elementos copiados com nós e nomes próprios");
  // The X line counts as one translated statement besides the elements copied from its body.
  ++mapped_;
  int nesting = 0;
  for (const Card& c : s.body) {
    if (c.tokens[0] == ".subckt") ++nesting;
    // Gather puts the lines of a nested definition in the table but leaves its .ends in the outer
    // body, so it has to be passed over here.
    if (c.tokens[0] == ".ends") {
      --nesting;
      continue;
    }
    if (nesting > 0) continue;  // a nested definition
    if (!Statement(c, inner)) return false;
  }
  return true;
}

// The output variables of a measurement, with the translation's names: v(n), v(a,b), vm(…)
// and vdb(…) of nodes, i(V) of a voltage source; {…} evaluated.
bool Translator::Columns(const Card& card, std::string text, std::string& out) {
  // Copies the text through and replaces only what it recognises: "max vdb(Out)" becomes "max
  // dB(out)" when the node out kept its name. Numbers, operators and other words pass unchanged.
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '{') {
      const size_t close = text.find('}', i);
      if (close == std::string::npos) return Refuse(card, nullptr, "falta \"}\"");
      const auto v = Value(text.substr(i, close - i + 1), global_, card);
      if (!v) return false;
      out += Num(*v);
      i = close + 1;
      continue;
    }
    // A word begins at a letter that follows neither a letter nor a digit, so the k of "10k" is
    // copied as part of the number.
    if (std::isalpha(static_cast<unsigned char>(c)) &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      size_t j = i;
      while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
      size_t k = j;
      while (k < text.size() && text[k] == ' ') ++k;
      const std::string word = Lower(text.substr(i, j - i));
      // The phase, real, imaginary and current-magnitude forms are in this list only to be refused
      // below; as unknown words they would pass into the netlist untranslated.
      if (k < text.size() && text[k] == '(' &&
          (word == "v" || word == "vm" || word == "vdb" || word == "i" || word == "vp" ||
           word == "vph" || word == "vr" || word == "vi" || word == "ip" || word == "im")) {
        const size_t close = text.find(')', k);
        if (close == std::string::npos) return Refuse(card, nullptr, "falta \")\"");
        std::vector<std::string> names;
        std::string inner = text.substr(k + 1, close - k - 1);
        for (char& ch : inner)
          if (ch == ',') ch = ' ';
        std::istringstream fields(inner);
        for (std::string n; fields >> n;) names.push_back(Lower(n));
        if (names.empty() || names.size() > 2 || (word == "i" && names.size() != 1))
          return Refuse(card, nullptr, "variável " + text.substr(i, close - i + 1) + " inválida");
        std::string mapped;
        if (word == "i") {
          // Looked up by the full deck name, so a source inside an instance is written with its
          // path, as in i(x1.v1). The first letter of its VORN name confirms that it is a V
          // source.
          const auto it = elementNames_.find(names[0]);
          if (it == elementNames_.end() || it->second[0] != 'V')
            return Refuse(card, nullptr, "i(" + names[0] + "): não é uma fonte V do netlist");
          mapped = "i(" + it->second + ")";
        } else if (word == "v" || word == "vm" || word == "vdb") {
          for (auto& n : names) {
            if (IsGround(n)) {
              n = "0";
              continue;
            }
            // Nodes too are keyed by their full deck name: v(x1.mid) finds the local node mid of
            // x1 even though its VORN name is a made one.
            const auto it = nodeNames_.find(n);
            if (it == nodeNames_.end())
              return Refuse(card, nullptr, "o nó " + n + " não está no netlist");
            n = it->second;
          }
          mapped = std::string(word == "vdb" ? "dB(" : "v(") + names[0] +
                   (names.size() == 2 ? "," + names[1] : "") + ")";
        } else {
          return Refuse(card, nullptr, "variável " + word + "(…) sem equivalente no VORN");
        }
        out += mapped;
        i = close + 1;
        continue;
      }
      out += text.substr(i, j - i);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return true;
}

// Translates .step, .meas and .four once the elements have their final names. The new line goes
// into line, which is meaningful only when the result is true.
bool Translator::LateCommand(const Card& card, std::string& line) {
  const std::vector<std::string>& t = card.tokens;
  const std::string& word = t[0];
  // Taken from the text and not from the tokens, because Columns needs the parentheses and commas
  // that Tokens turns into blanks.
  const std::string rest = Trim(card.text.substr(card.text.find_first_of(" \t") == std::string::npos
                                                      ? card.text.size()
                                                      : card.text.find_first_of(" \t")));
  if (word == ".step") {
    size_t i = 1;
    std::string kind = "lin";
    if (i < t.size() && (t[i] == "lin" || t[i] == "dec" || t[i] == "oct")) kind = t[i++];
    const bool parameter = i < t.size() && t[i] == "param";
    if (parameter) ++i;
    if (i >= t.size()) return Refuse(card, nullptr, ".step sem elemento");
    std::string element = t[i++];
    if (parameter) {
      const auto owner = parameterOwner_.find(element);
      // The parameter must be the whole value of one element and be used nowhere else. Otherwise
      // stepping that element would not equal stepping the parameter.
      if (owner == parameterOwner_.end() || parameterSites_[element] != 1)
        return Refuse(card, nullptr, ".step do parâmetro " + element +
                                         ": o VORN varia um elemento, e " + element +
                                         " não é o valor de um só resistor, capacitor ou indutor");
      element = owner->second;
    }
    const auto it = elementNames_.find(element);
    if (it == elementNames_.end())
      return Refuse(card, nullptr, ".step: " + element + " não é um elemento do netlist");
    std::vector<double> v;
    const bool list = i < t.size() && t[i] == "list";
    if (!Values(t, list ? i + 1 : i, global_, card, v)) return false;
    line = ".STEP " + it->second;
    if (list) {
      line += " LIST";
      for (const double x : v) line += " " + Num(x);
      return true;
    }
    if (v.size() != 3) return Refuse(card, nullptr, ".step pede <início> <fim> <passo> ou LIST");
    // A linear step keeps the order start, stop, step, while DEC and OCT put the number of points
    // first: ".step dec r1 1 1k 10" becomes ".STEP R1 DEC 10 1 1000".
    line += kind == "lin" ? " LIN " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2])
                          : " " + Upper(kind) + " " + Num(v[2]) + " " + Num(v[0]) + " " + Num(v[1]);
    return true;
  }
  std::string mapped;
  if (!Columns(card, rest, mapped)) return false;
  if (word == ".four") {
    line = ".FOUR " + mapped;
    return true;
  }
  // The fields are the analysis, the result's name and the kind of measure, so in ".meas tran top
  // max v(out)" t[3] is max. The tokens serve for these checks; the line itself comes from the
  // text mapped above.
  if (t.size() < 4 || (t[1] != "tran" && t[1] != "ac" && t[1] != "dc"))
    return Refuse(card, nullptr, word + " pede TRAN, AC ou DC, o nome e a medida");
  static const std::set<std::string> kinds = {"min", "max", "pp", "avg", "rms", "integ",
                                              "trig", "when", "find", "param"};
  if (!kinds.contains(t[3]))
    return Refuse(card, nullptr, "medida " + Upper(t[3]) + " sem equivalente no VORN");
  line = ".MEAS " + mapped;
  return true;
}

// The order of the steps matters: reading, gathering and mapping come first, then the control
// branches, the couplings, the late commands and .AC, which look up names settled before them.
// After the first refusal the remaining steps are skipped, but the log is still written.
SpiceTranslation Translator::Run() {
  SpiceTranslation result;
  std::vector<Card> cards;
  bool ok = Load(deckPath_, Where{}, true, "", 0, cards) && Gather(cards, true);
  Scope* top = &global_;
  const Context ctx{"", {}, top, 0};
  if (ok) {
    int nesting = 0;
    for (const Card& card : cards) {
      const std::string& word = card.tokens[0];
      if (word == ".subckt") {
        // The bodies are already in the table, so definitions are passed over here. The outermost
        // one is announced; those nested inside it are not.
        if (nesting++ == 0) {
          Say(card, nullptr, "subcircuito " + (card.tokens.size() > 1 ? card.tokens[1] : "") +
                                 ": copiado em cada instância X");
        }
        continue;
      }
      if (word == ".ends") {
        --nesting;
        continue;
      }
      if (nesting > 0) continue;
      if (!Statement(card, ctx)) {
        ok = false;
        break;
      }
    }
  }
  // The current-controlled sources: a short in series with the controlling V source.
  for (size_t i = 0; ok && i < outs_.size(); ++i) {
    // No element is added in this loop, so the reference stays valid.
    Out& o = outs_[i];
    if (o.controlSource.empty()) continue;
    const auto it = elementNames_.find(o.controlSource);
    int source = -1;
    if (it != elementNames_.end())
      for (size_t k = 0; k < outs_.size(); ++k)
        if (outs_[k].name == it->second && (it->second[0] == 'V')) source = int(k);
    if (source < 0) {
      ok = false;
      entries_.push_back({"", "", {}, o.name + ": a fonte de controle " + o.controlSource +
                                          " não é uma fonte V do netlist: o netlist não pode ser traduzido."});
      break;
    }
    // The V source's second node is moved to a new node, and the control pair bridges the gap, so
    // the source's current flows through it. "V1 a 0" sensed by F1 becomes "V1 a n_1" with n_1 and
    // 0 as F1's control nodes. A second sensor repeats the step on the new second node, which puts
    // its branch in series with the first.
    const std::string branch = NewNode("", "ramo de controle de " + o.name + " em série com " + outs_[source].name);
    o.nodes[2] = branch;
    o.nodes[3] = outs_[source].nodes[1];
    outs_[source].nodes[1] = branch;
  }
  for (size_t i = 0; ok && i < couplings_.size(); ++i) {
    Out& k = outs_[couplings_[i]];
    for (auto& n : k.nodes) {
      const auto it = elementNames_.find(n);
      // The names stored by Coupling are replaced by VORN names. The first letter shows whether
      // the element found is an inductor, since ElementName preserves it.
      if (it == elementNames_.end() || it->second[0] != 'L') {
        ok = false;
        entries_.push_back({"", "", {}, k.name + ": o indutor " + n +
                                            " não está no netlist: o netlist não pode ser traduzido."});
        break;
      }
      n = it->second;
    }
  }
  for (auto& [entry, card] : late_) {
    if (!ok) break;
    std::string line;
    ok = LateCommand(card, line);
    if (!ok) break;
    commands_.push_back(line);
    // Completes the entry Command reserved, so the line appears in the log where the statement
    // stands in the deck.
    entries_[entry].message = "-> " + line;
    ++mapped_;
  }
  if (ok && acCommand_) {
    // The .AC line names the source it excites, so there must be exactly one candidate. "v1 in 0
    // ac 1" with ".ac dec 10 1 1meg" gives ".AC V1 DEC 10 1 1000000".
    if (acSources_.size() != 1) {
      ok = Refuse(*acCommand_, nullptr,
                  acSources_.empty() ? ".ac sem fonte com valor AC"
                                     : ".ac com " + std::to_string(acSources_.size()) +
                                           " fontes com valor AC (o VORN excita uma só)");
    } else {
      const std::string line = ".AC " + elementNames_[acSources_[0].first] + " " + acFields_[0] +
                               " " + acFields_[1] + " " + acFields_[2] + " " + acFields_[3];
      commands_.push_back(line);
      entries_[acEntry_].message = "-> " + line;
      ++mapped_;
    }
  }
  if (ok && commands_.empty())
    entries_.push_back({"", "", {}, "Sem comando de análise: a janela \"Análise\" dá os parâmetros."});
  // The log.
  for (const Entry& e : entries_) {
    if (!e.message.empty() && e.text.empty()) {
      result.log.push_back(e.message);
      continue;
    }
    std::string line = e.prefix + ": " + e.text + " ";
    if (!e.outs.empty()) {
      line += "->";
      for (size_t k = 0; k < e.outs.size(); ++k)
        line += (k ? " ; " : " ") + outs_[e.outs[k]].Render();
    } else {
      line += e.message;
    }
    result.log.push_back(line);
  }
  for (const auto& r : renames_) result.log.push_back("nome trocado: " + r.substr(2));
  result.mapped = mapped_;
  result.leftOut = leftOut_;
  result.ok = ok;
  // After a refusal no netlist is built; the log keeps everything reported up to that point, with
  // the counts so far.
  if (!ok) {
    result.log.push_back("Tradução recusada: " + std::to_string(mapped_) + " linhas traduzidas e " +
                         std::to_string(leftOut_) + " itens sem equivalente até a recusa.");
    return result;
  }
  result.log.push_back("Tradução: " + std::to_string(mapped_) + " linhas traduzidas, " +
                       std::to_string(leftOut_) + " itens sem equivalente ignorados.");
  // The netlist.
  std::string text = (title_.empty() ? std::string("Netlist SPICE") : title_) + "\n";
  text += "* Traduzido pelo VORN de " + std::filesystem::path(deckPath_).filename().string() +
          " (temperatura " + Num(temperature_) + " °C, VT = " + Num(Vt()) + " V)\n";
  for (const auto& r : renames_) text += r + "\n";
  const auto put = [&text](const std::string& line) {
    // Long lines (a PWL of many points) go on in "+" lines.
    size_t start = 0;
    bool first = true;
    while (start < line.size()) {
      size_t end = line.size();
      // Breaks at the last blank within reach of 150 characters and drops that blank. If there is
      // none after start, the rest goes out as one long line rather than being cut inside a word.
      if (end - start > 150) {
        end = line.rfind(' ', start + 150);
        if (end == std::string::npos || end <= start) end = line.size();
      }
      text += (first ? "" : "+ ") + line.substr(start, end - start) + "\n";
      start = end + (end < line.size() ? 1 : 0);
      first = false;
    }
  };
  std::set<int> late(couplings_.begin(), couplings_.end());
  for (size_t i = 0; i < outs_.size(); ++i)
    if (!late.contains(int(i))) put(outs_[i].Render());
  for (const int i : couplings_) put(outs_[i].Render());
  for (const auto& c : commands_) put(c);
  text += ".END\n";
  result.netlist = std::move(text);
  return result;
}

}  // namespace

SpiceTranslation TranslateSpiceDeck(const std::string& deckPath, const SpiceFileReader& read) {
  Translator t(deckPath, read);
  return t.Run();
}

// Judges by the extension alone, in any case: "Amp.CIR" is accepted. The folder part is removed
// first, so a dot in a folder's name does not count.
bool IsSpiceDeckName(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string ext = Lower(base.substr(dot + 1));
  return ext == "sp" || ext == "spice" || ext == "cir" || ext == "ckt";
}

// "amp.cir" becomes "amp.vorn.net" in the same folder. A dot in a folder's name is not taken for
// an extension: "v1.0/amp" becomes "v1.0/amp.vorn.net".
std::string SpiceTranslationName(const std::string& deckPath) {
  const size_t slash = deckPath.find_last_of("/\\");
  const size_t dot = deckPath.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? deckPath.substr(0, dot) : deckPath) + ".vorn.net";
}

// Returns true when the deck was translated and the netlist saved. The translation's log is passed
// on in either case. After a refusal translated is left as it was, but when only the saving fails
// it already holds the name that was tried.
bool ImportSpiceDeck(const std::string& deckPath, MessageLog& log, std::string& translated) {
  log.log_message("Importando netlist SPICE %s:", deckPath.c_str());
  const SpiceFileReader read = [](const std::string& path, std::string& text, std::string& why) {
    // On some systems a folder opens like a file and fails only when read, so it is ruled out
    // first to give a clear reason.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      why = "é uma pasta";
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      why = "arquivo inexistente ou sem permissão de leitura";
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // The input stream is tested, not the output one: inserting an empty file's buffer sets the
    // fail bit of all, and an empty file is no read error.
    if (in.bad()) {
      why = "erro de leitura";
      return false;
    }
    text = all.str();
    return true;
  };
  const SpiceTranslation t = TranslateSpiceDeck(deckPath, read);
  for (const auto& line : t.log) log.Append(line);
  if (!t.ok) return false;
  translated = SpiceTranslationName(deckPath);
  std::string why;
  if (!ReplaceFile(translated, t.netlist, why)) {
    log.log_message("O netlist traduzido não pôde ser salvo em %s: %s.", translated.c_str(),
                    why.c_str());
    return false;
  }
  log.log_message("Netlist traduzido salvo em %s.", translated.c_str());
  return true;
}
