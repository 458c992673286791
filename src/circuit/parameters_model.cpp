/*
 * Gives access by name to the controls of the parameters window, for setting them from text and
 * for listing them. Two tables map names to members of ParametersControls, and the functions
 * search or walk them; RGmetodo, the one radio group, is handled apart. The netlist-style setter
 * first turns a number into text the edit can hold and leaves other controls to the plain setter.
 */
#include "circuit/parameters_model.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "circuit/number_text.h"
#include "foundation/message_log.h"

namespace {

// The pointer to member ties an entry to a field, not to an object, so one constant table serves
// whichever ParametersControls is passed in.
struct EditEntry {
  const char* name;
  EditModel ParametersControls::*member;
};
struct CheckEntry {
  const char* name;
  CheckModel ParametersControls::*member;
};

using P = ParametersControls;
// An edit missing here is refused by name and left out of the listing. The order is also the order
// in which ParameterControlValues lists the edits.
constexpr EditEntry kEdits[] = {
    {"Etempo", &P::Etempo},         {"Epasso", &P::Epasso},
    {"Einterno", &P::Einterno},     {"Eordem", &P::Eordem},
    {"Etolg", &P::Etolg},           {"Etole", &P::Etole},
    {"EG1", &P::EG1},               {"EG0", &P::EG0},
    {"Einicio", &P::Einicio},       {"EGdiodo", &P::EGdiodo},
    {"Efaixa", &P::Efaixa},         {"Etabela", &P::Etabela},
    {"Ecbc0", &P::Ecbc0},           {"Ecbe0", &P::Ecbe0},
    {"Ecdiodo", &P::Ecdiodo},       {"Egmininicial", &P::Egmininicial},
    {"Egminfinal", &P::Egminfinal}, {"Efatorgmin", &P::Efatorgmin},
    {"Efatorgminmin", &P::Efatorgminmin}, {"Eanalise", &P::Eanalise},
};
constexpr CheckEntry kChecks[] = {
    {"CBUIC", &P::CBUIC},           {"CBBE", &P::CBBE},
    {"CBbbe", &P::CBbbe},           {"CBgdiodo", &P::CBgdiodo},
    {"CBcbecbc", &P::CBcbecbc},     {"CBcdiodo", &P::CBcdiodo},
    {"CBcmos", &P::CBcmos},         {"CBsaturado", &P::CBsaturado},
    {"CBusargmin", &P::CBusargmin}, {"CBgminpar", &P::CBgminpar},
    {"CBfontegmin", &P::CBfontegmin}, {"CBgminnos", &P::CBgminnos},
    {"CBtodos", &P::CBtodos},       {"CBdetalhes", &P::CBdetalhes},
    {"CBlistarprimeira", &P::CBlistarprimeira},
    {"CBoutrosauxilios", &P::CBoutrosauxilios},
};

}  // namespace

bool SetParameterControl(ParametersControls& controls, std::string_view name,
                         std::string_view value) {
  for (const EditEntry& e : kEdits) {
    // The name must match exactly, case included. An edit's text is not checked here, so even an
    // empty one is accepted.
    if (name == e.name) {
      (controls.*e.member).SetText(std::string(value));
      return true;
    }
  }
  for (const CheckEntry& e : kChecks) {
    if (name == e.name) {
      if (value != "0" && value != "1") return false;
      (controls.*e.member).SetChecked(value == "1");
      return true;
    }
  }
  if (name == "RGmetodo") {
    // The range follows the five items of RGmetodo and must change with them. "10" fails on its
    // length and "7" on its digit, leaving the selection alone.
    if (value.size() != 1 || value[0] < '0' || value[0] > '4') return false;
    controls.RGmetodo.SetItemIndex(value[0] - '0');
    return true;
  }
  return false;
}

bool SetParameterControlAsNetlist(ParametersControls& controls, std::string_view name,
                                  std::string_view value, MessageLog& log) {
  const EditEntry* edit = nullptr;
  for (const EditEntry& e : kEdits)
    if (name == e.name) edit = &e;
  // Etabela holds a file name, so a name that begins with digits must not be read as a number.
  if (edit == nullptr || name == "Etabela") return SetParameterControl(controls, name, value);
  // A string_view need not end in a null character, which the C-style readers below rely on. The
  // copy must outlive begin and end, which point into it.
  const std::string text(value);
  const char* begin = text.c_str();
  const bool whole = name == "Einterno" || name == "Eordem" || name == "Eanalise";
  double read = 0;
  const char* end = nullptr;
  bool stray = false;
  // The shortest form of a double takes at most 24 characters, so to_chars has room. It writes no
  // terminator, hence numberEnd.
  char number[32];
  char* numberEnd = number;
  if (whole) {
    const WholeText w = ReadWholeText(begin);
    if (!w.read) return false;
    read = double(w.value);
    end = w.end;
    stray = w.strayText;
    numberEnd = std::to_chars(number, number + sizeof number, w.value).ptr;
  } else {
    const NumberText n = ReadNumberText(begin);
    if (!n.read) return false;
    read = n.value;
    end = n.end;
    stray = n.strayText;
    numberEnd = std::to_chars(number, number + sizeof number, n.value).ptr;
  }
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Trailing blanks were skipped above, so they cause no warning. Other trailing text is logged,
  // but the number is still used.
  if (stray || *end != '\0')
    log.log_message("Aviso: \"%s\" em %s lido como %g.", begin, edit->name, read);
  // A plain number keeps its text: the window reads it as the netlist would.
  char* plainEnd = nullptr;
  // strtol and strtod may set errno on overflow; the caller's value is put back after this probe.
  const int savedErrno = errno;
  if (whole)
    (void)std::strtol(begin, &plainEnd, 10);
  else
    (void)std::strtod(begin, &plainEnd);
  errno = savedErrno;
  // "100e-6" is consumed whole and keeps its spelling. For "1m" strtod stops after the 1, so the
  // edit gets "0.001"; for "5 " it stops before the blank, so the edit gets "5".
  const bool plain = plainEnd == end && *end == '\0';
  (controls.*edit->member).SetText(plain ? text : std::string(number, numberEnd));
  return true;
}

std::vector<ParameterControlValue> ParameterControlValues(const ParametersControls& controls) {
  std::vector<ParameterControlValue> values;
  // The names point to string literals, so they stay valid after the returned vector is gone.
  for (const EditEntry& e : kEdits) values.push_back({e.name, (controls.*e.member).Text()});
  for (const CheckEntry& e : kChecks)
    values.push_back({e.name, (controls.*e.member).Checked() ? "1" : "0"});
  values.push_back({"RGmetodo", std::to_string(controls.RGmetodo.ItemIndex())});
  return values;
}
