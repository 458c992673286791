#pragma once

// Control models of the parameters window TForm2 ("Análise"), with their default texts.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/controls.h"

struct ParametersControls {
  EditModel Etempo{"100e-6"};
  EditModel Epasso{"1e-7"};
  EditModel Einterno{"1"};
  RadioModel RGmetodo{{"\"Backward\" de Euler", "\"Forward\" de Euler", "Trapézios", "Gear",
                       "Adams-Moulton"},
                      0};
  EditModel Eordem{"2"};
  CheckModel CBUIC{true};
  CheckModel CBBE{false};
  CheckModel CBbbe{true};
  EditModel Etolg{"1e-15"};
  EditModel Etole{"1e-6"};
  EditModel EG1{"1e-9"};
  EditModel EG0{"1e-9"};
  EditModel Einicio{"0.1"};
  CheckModel CBgdiodo{false};
  EditModel EGdiodo{"1e-9"};
  EditModel Efaixa{"100"};
  EditModel Etabela{"teste.tab"};
  // "Válido na próxima análise:" (read by the netlist reader)
  CheckModel CBcbecbc{false};
  EditModel Ecbc0{"1e-12"};
  EditModel Ecbe0{"5e-12"};
  CheckModel CBcdiodo{false};
  EditModel Ecdiodo{"5e-12"};
  CheckModel CBcmos{true};
  CheckModel CBsaturado{true};
  // gmin stepping
  CheckModel CBusargmin{true};
  EditModel Egmininicial{"1.1"};
  EditModel Egminfinal{"1e-12"};
  EditModel Efatorgmin{"10"};
  EditModel Efatorgminmin{"1.1"};
  CheckModel CBgminpar{true};
  CheckModel CBfontegmin{true};
  CheckModel CBgminnos{false};
  CheckModel CBtodos{false};
  CheckModel CBdetalhes{false};
  // "Tentar outros auxílios quando estes falharem"
  CheckModel CBoutrosauxilios{true};
  CheckModel CBlistarprimeira{false};
  EditModel Eanalise{"0"};

  // The run that last used or set Etabela (by the table name derived from its netlist) and
  // the text Etabela had then: another netlist's run takes its own derived name unless the
  // text was changed since (typed by the user for it).
  struct TableNameUse {
    std::string derivedFor;
    std::string text;
  } etabelaUse;

  // Set by "Aplicar" (Button1Click); cleared at the start of every wait.
  bool parametersApplied = false;
  void Button1Click() { parametersApplied = true; }
};

// Sets a control by name from text: an edit takes the text, a check box "1" or "0", a radio
// group the 0-based item. Returns false for an unknown name or a value that does not fit.
[[nodiscard]] bool SetParameterControl(ParametersControls& controls, std::string_view name,
                                       std::string_view value);

// --set's reading: as SetParameterControl, but the number for an edit is read as the netlist
// reads its numbers (circuit/number_text.h): scale suffixes and units (1m is 0.001), a whole
// number for Einterno, Eordem and Eanalise, and `Aviso: "1x" em Etempo lido como 1.` logged
// for other text after it. The edit takes the text as given when it is a plain number and the
// number read otherwise. False also for an edit's value with no number at all (Etabela takes
// any text).
class MessageLog;
[[nodiscard]] bool SetParameterControlAsNetlist(ParametersControls& controls,
                                                std::string_view name, std::string_view value,
                                                MessageLog& log);

// Every control SetParameterControl accepts, with its value as SetParameterControl takes it
// (an edit's text, "1" or "0" for a check box, the 0-based item of RGmetodo).
struct ParameterControlValue {
  const char* name;
  std::string value;
};
std::vector<ParameterControlValue> ParameterControlValues(const ParametersControls& controls);
