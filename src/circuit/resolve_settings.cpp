#include "circuit/resolve_settings.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "circuit/parameters_model.h"
#include "foundation/limits.h"
#include "foundation/message_log.h"
#include "foundation/window_host.h"

namespace {

std::string FormatReal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string FormatWhole(long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  return text;
}

// Rounds a real step count toward zero into a long, saturating where it does not fit.
long StepCount(double steps) {
  if (std::isnan(steps)) return 0;
  if (steps >= double(LONG_MAX)) return LONG_MAX;
  if (steps <= double(LONG_MIN)) return LONG_MIN;
  return long(steps);
}

int ClampToInt(long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

// The window's values of the command's settings; the table name comes from Etabela.
void ReadCommandSettingsFromWindow(const ParametersControls& controls, RunSettings& settings) {
  settings.Etempo = controls.Etempo.Real();
  settings.Epasso = controls.Epasso.Real();
  settings.Einterno = controls.Einterno.Whole();
  settings.Eordem = ClampToInt(controls.Eordem.Whole());
  settings.RGmetodo = controls.RGmetodo.ItemIndex() + 1;
  settings.CBUIC = controls.CBUIC.Checked();
  settings.Etabela = controls.Etabela.Text();
}

// The command's values shown in the window, which then holds the settings in force.
void WriteCommandIntoWindow(const AnalysisCommand& command, const std::string& tableName,
                            ParametersControls& controls) {
  controls.Etempo.SetText(FormatReal(command.Etempo));
  controls.Epasso.SetText(FormatReal(command.Epasso));
  controls.Einterno.SetText(FormatWhole(command.Einterno));
  controls.Eordem.SetText(FormatWhole(command.Eordem));
  controls.RGmetodo.SetItemIndex(command.RGmetodo - 1);
  controls.CBUIC.SetChecked(command.CBUIC);
  controls.Etabela.SetText(tableName);
}

bool OrderFits(int method, int order) {
  if (method == kGear) return order >= 1 && order <= 8;
  if (method == kAdamsMoulton) return order >= 1 && order <= 5;
  return true;
}

}  // namespace

void ReadEngineSettings(const ParametersControls& controls, RunSettings& settings) {
  settings.EG1 = controls.EG1.Real();
  settings.EG0 = controls.EG0.Real();
  settings.EGdiodo = controls.EGdiodo.Real();
  settings.Etolg = controls.Etolg.Real();
  settings.Etole = controls.Etole.Real();
  settings.CBbbe = controls.CBbbe.Checked();
  settings.Einicio = controls.Einicio.Real();
  settings.Efaixa = controls.Efaixa.Real();
  settings.Eanalise = controls.Eanalise.Whole();
  settings.CBusargmin = controls.CBusargmin.Checked();
  settings.CBoutrosauxilios = controls.CBoutrosauxilios.Checked();
  if (!settings.CBusargmin) return;
  settings.Egmininicial = controls.Egmininicial.Real();
  settings.Egminfinal = controls.Egminfinal.Real();
  settings.Efatorgmin = controls.Efatorgmin.Real();
  settings.Efatorgminmin = controls.Efatorgminmin.Real();
  settings.CBdetalhes = controls.CBdetalhes.Checked();
  settings.CBgminpar = controls.CBgminpar.Checked();
  settings.CBfontegmin = controls.CBfontegmin.Checked();
  settings.CBgminnos = controls.CBgminnos.Checked();
  settings.CBtodos = controls.CBtodos.Checked();
}

bool ResolveRunSettings(const AnalysisCommand& command, bool ignoreCommand,
                        const std::string& tableName, ParametersControls& controls,
                        WindowHost& host, MessageLog& log, RunSettings& settings) {
  if (!command.commandFound || ignoreCommand) {
    if (!command.commandFound) log.log_message("Linha de comando não encontrada.");
    controls.parametersApplied = false;
    host.Show(FormId::TForm2);
    if (!host.WaitForParameters(controls)) {
      log.log_message("Análise cancelada: o programa está terminando.");
      return false;
    }
    log.log_message("Parâmetros de análise dados.");
    ReadCommandSettingsFromWindow(controls, settings);
  } else {
    WriteCommandIntoWindow(command, tableName, controls);
    settings.Etempo = command.Etempo;
    settings.Epasso = command.Epasso;
    settings.Einterno = command.Einterno;
    settings.RGmetodo = command.RGmetodo;
    settings.Eordem = command.Eordem;
    settings.CBUIC = command.CBUIC;
    settings.Etabela = tableName;
  }
  log.log_message("Tempo=%g s, passo=%g s, passos internos=%ld, método=%d, ordem=%d, uic=%d.",
                  settings.Etempo, settings.Epasso, settings.Einterno, settings.RGmetodo,
                  settings.Eordem, settings.CBUIC ? 1 : 0);

  settings.totalSteps = 0;
  if (settings.Epasso > 0 && settings.Einterno > 0) {
    settings.totalSteps =
        StepCount(settings.Etempo / settings.Epasso * double(settings.Einterno) + 0.5);
    settings.internalStep = settings.Epasso / double(settings.Einterno);
    log.log_message("Total de passos: %ld. Passos na tabela: %ld.", settings.totalSteps,
                    settings.totalSteps / settings.Einterno);
  }

  const bool valid = settings.Etempo > 0 && settings.Epasso > 0 && settings.Einterno > 0 &&
                     settings.totalSteps <= kMaxTotalSteps && settings.RGmetodo >= kBackwardEuler &&
                     settings.RGmetodo <= kAdamsMoulton &&
                     OrderFits(settings.RGmetodo, settings.Eordem);
  if (valid) ReadEngineSettings(controls, settings);
  if (!valid) {
    log.log_message("Parâmetros inválidos ou número muito grande de análises.");
    return false;
  }
  return true;
}

// Gmin stepping divides gmin by the factor after each convergence until gmin is not above
// the final value, and backs off by the factor's square root down to the minimum factor. A
// final gmin of 0 or less is never reached (gmin falls to 0 and stays above it), and a factor
// not above 1 never lowers gmin: both would keep the first such point forever.
bool CheckGminSettings(const RunSettings& settings, bool nonlinear, MessageLog& log) {
  if (!settings.CBusargmin || !nonlinear) return true;
  struct Rule {
    const char* control;
    const char* label;
    double value;
    bool ok;
    const char* need;
  };
  const Rule rules[] = {
      {"Egmininicial", "Valor inicial de gmin:", settings.Egmininicial,
       settings.Egmininicial > 0, "maior que 0"},
      {"Egminfinal", "Valor final de gmin:", settings.Egminfinal, settings.Egminfinal > 0,
       "maior que 0"},
      {"Efatorgmin", "Fator dividindo gmin:", settings.Efatorgmin, settings.Efatorgmin > 1,
       "maior que 1"},
      {"Efatorgminmin", "Fator divisor mínimo:", settings.Efatorgminmin,
       settings.Efatorgminmin >= 1, "pelo menos 1"},
  };
  bool ok = true;
  for (const Rule& r : rules) {
    if (r.ok) continue;
    log.log_message("Parâmetro de \"gmin stepping\" inválido: %s (\"%s\") = %g; deve ser %s.",
                    r.control, r.label, r.value, r.need);
    ok = false;
  }
  return ok;
}
