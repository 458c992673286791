/*
 * Settles the settings of one run, either from the netlist's command or from the parameters
 * window, and refuses values the run cannot use. ResolveRunSettings fills the timing and method
 * first, derives the step count, checks these, and only then reads and checks the engine's
 * options. Both sources leave the window's controls and the settings describing the same run.
 * CheckGminSettings stands apart, because it also needs to know whether the circuit is nonlinear,
 * and it relies on ReadEngineSettings having been called.
 */
#include "circuit/resolve_settings.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "circuit/parameters_model.h"
#include "foundation/limits.h"
#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "foundation/controls.h"

namespace {

// %g keeps six significant digits, so 1.23456789e-6 is shown as 1.23457e-06. A run started from a
// command uses the command's own doubles, not this text.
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
  // NaN fails every comparison below and would reach the cast, which is undefined for it.
  if (std::isnan(steps)) return 0;
  // Where long has 64 bits, double(LONG_MAX) rounds up to 2^63, which no longer fits; >= catches
  // that value too.
  if (steps >= double(LONG_MAX)) return LONG_MAX;
  if (steps <= double(LONG_MIN)) return LONG_MIN;
  return long(steps);
}

// Keeps an oversized order oversized. With a 64-bit long, 4294967298 would typically narrow to 2
// and pass as a valid order; here it becomes INT_MAX, which OrderFits refuses for Gear and
// Adams-Moulton.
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
  // The radio group counts from 0 and the settings from 1: item 3, Gear, becomes 4.
  // WriteCommandIntoWindow subtracts the 1 again.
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

// Only the two methods of variable order look at the order; with the others any value passes, as
// it is not their parameter.
bool OrderFits(int method, int order) {
  if (method == kGear) return order >= 1 && order <= 8;
  if (method == kAdamsMoulton) return order >= 1 && order <= 5;
  return true;
}

// After "Parâmetros inválidos…": the first value of the run's timing that broke its rule,
// with its control, caption, value and the rule.
void LogTimingRefusal(const ParametersControls& controls, const RunSettings& settings,
                      MessageLog& log) {
  const auto say = [&](const char* control, const char* caption, const std::string& value,
                       const std::string& need) {
    log.log_message("Parâmetro inválido: %s (\"%s\") = %s; deve ser %s.", control, caption,
                    value.c_str(), need.c_str());
  };
  // The chain names only the first broken rule. It has to cover each condition tested in
  // ResolveRunSettings, or a refusal would log the general line with no control named.
  if (!std::isfinite(settings.Etempo) || settings.Etempo <= 0) {
    say("Etempo", "Tempo final:", controls.Etempo.Text(), "um número maior que 0");
  } else if (!std::isfinite(settings.Epasso) || settings.Epasso <= 0) {
    say("Epasso", "Passo (fixo):", controls.Epasso.Text(), "um número maior que 0");
  } else if (settings.Einterno <= 0) {
    say("Einterno", "Passos internos:", controls.Einterno.Text(), "um número inteiro maior que 0");
  } else if (settings.totalSteps > kMaxTotalSteps) {
    // Reached only with a usable final time, step and internal step count, so totalSteps has
    // really been computed.
    log.log_message(
        "Parâmetro inválido: Etempo (\"Tempo final:\") = %s dá %ld passos (Tempo final / Passo "
        "(fixo) × Passos internos); o limite é %d.",
        controls.Etempo.Text().c_str(), settings.totalSteps, kMaxTotalSteps);
  } else if (settings.RGmetodo < kBackwardEuler || settings.RGmetodo > kAdamsMoulton) {
    // Turned back to the 0-based item, the form in which the control is set by name.
    say("RGmetodo", "Método", FormatWhole(settings.RGmetodo - 1), "um item de 0 a 4");
  } else if (!OrderFits(settings.RGmetodo, settings.Eordem)) {
    say("Eordem", "Ordem para Gear ou Adams:", controls.Eordem.Text(),
        settings.RGmetodo == kGear ? "um número inteiro de 1 a 8" : "um número inteiro de 1 a 5");
  }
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
  // With gmin stepping off, the fields below keep their earlier contents, so CBusargmin must be
  // tested before they are used.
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
  // The window also serves a netlist that has a command when ignoreCommand is set; the "not found"
  // message is then left out.
  if (!command.commandFound || ignoreCommand) {
    if (!command.commandFound) {
      log.log_message("Linha de comando não encontrada.");
      if (host.WaitsForTheUser())
        log.log_message("Ajuste os parâmetros na janela \"Análise\" e clique em \"Aplicar\".");
    }
    // Another netlist than the one Etabela was last used for writes its own table, unless
    // its name was typed since.
    ParametersControls::TableNameUse& use = controls.etabelaUse;
    // On the first run derivedFor is empty and Etabela stays as it is. Later, if the run for a.tab
    // left "a.tab" in the edit, a run for b.tab replaces it; if the user has typed "x.tab"
    // meanwhile, the text differs from use.text and is kept.
    if (!use.derivedFor.empty() && use.derivedFor != tableName &&
        controls.Etabela.Text() == use.text)
      controls.Etabela.SetText(tableName);
    // Cleared before the window is shown, so that an earlier click does not count for this wait
    // and a new one is not wiped out.
    controls.parametersApplied = false;
    host.Show(FormId::TForm2);
    if (!host.WaitForParameters(controls)) {
      log.log_message("Análise cancelada: o programa está terminando.");
      return false;
    }
    log.log_message("Parâmetros de análise dados.");
    ReadCommandSettingsFromWindow(controls, settings);
    // Recorded after the wait, so that it holds the text the user applied and not the one shown at
    // first.
    use = {tableName, controls.Etabela.Text()};
  } else {
    WriteCommandIntoWindow(command, tableName, controls);
    controls.etabelaUse = {tableName, tableName};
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

  // Stays 0 when the timing is unusable. The step limit then passes, and the refusal comes from
  // the timing tests themselves.
  settings.totalSteps = 0;
  // A final time that is not a positive number gives no step count to show.
  if (std::isfinite(settings.Etempo) && settings.Etempo > 0 && std::isfinite(settings.Epasso) &&
      settings.Epasso > 0 && settings.Einterno > 0) {
    // Adding 0.5 before the truncation rounds to the nearest count, so a quotient just under a
    // whole number loses no step. With 100e-6, 1e-7 and 2 internal steps this gives 2000 steps of
    // 5e-8, of which 1000 go to the table.
    settings.totalSteps =
        StepCount(settings.Etempo / settings.Epasso * double(settings.Einterno) + 0.5);
    settings.internalStep = settings.Epasso / double(settings.Einterno);
    log.log_message("Total de passos: %ld. Passos na tabela: %ld.", settings.totalSteps,
                    settings.totalSteps / settings.Einterno);
  }

  // NaN fails the > 0 tests, but infinity passes them. An infinite time also leaves totalSteps at
  // 0, within the limit, which is why finiteness is tested separately below.
  const bool valid = settings.Etempo > 0 && settings.Epasso > 0 && settings.Einterno > 0 &&
                     settings.totalSteps <= kMaxTotalSteps && settings.RGmetodo >= kBackwardEuler &&
                     settings.RGmetodo <= kAdamsMoulton &&
                     OrderFits(settings.RGmetodo, settings.Eordem);
  if (!valid || !std::isfinite(settings.Etempo) || !std::isfinite(settings.Epasso)) {
    log.log_message("Parâmetros inválidos ou número muito grande de análises.");
    LogTimingRefusal(controls, settings, log);
    return false;
  }
  // Must come before CheckControlValues, which judges most values from settings and not from the
  // controls.
  ReadEngineSettings(controls, settings);
  // The first pass only decides. The second one logs, so the general message comes ahead of the
  // lines that name the controls.
  if (!CheckControlValues(controls, settings, nullptr)) {
    log.log_message("Parâmetros inválidos ou número muito grande de análises.");
    (void)CheckControlValues(controls, settings, &log);
    return false;
  }
  return true;
}

// The three junction capacitances are read straight from their controls, while the other values
// come from settings, which must already be filled. Texts in the messages come from the controls,
// so the user sees what was typed and not the number read from it.
bool CheckControlValues(const ParametersControls& controls, const RunSettings& settings,
                        MessageLog* log) {
  struct Rule {
    const char* control;
    const char* caption;
    const EditModel& edit;
    double value;
    bool used;      // the run reads it
    double lowest;  // the value must be above (or, with `equal`, at least) this
    bool equal;
    const char* need;
  };
  // With equal true the bound itself is allowed: 0 passes for Etolg but not for Etole. A bound of
  // -HUGE_VAL lets every finite number through, leaving finiteness as the only test.
  const Rule rules[] = {
      {"Etolg", "Mínimo pivot inicial:", controls.Etolg, settings.Etolg, true, 0, true,
       "um número de 0 para cima"},
      {"Etole", "Tolerância:", controls.Etole, settings.Etole, true, 0, false,
       "um número maior que 0"},
      {"EG1", "Fator multiplicando dt na análise com cond. iniciais (UIC):", controls.EG1,
       settings.EG1, settings.CBUIC, 0, false, "um número maior que 0"},
      {"EG0", "Gcapacitor e Rindutor no cálculo  do ponto de operação:", controls.EG0,
       settings.EG0, true, 0, false, "um número maior que 0"},
      {"Einicio", "Aproximação inicial para Newton-Raphson:", controls.Einicio,
       settings.Einicio, true, -HUGE_VAL, false, "um número finito"},
      {"EGdiodo", "Montar condutor em // com diodos:", controls.EGdiodo, settings.EGdiodo,
       controls.CBgdiodo.Checked(), 0, true, "um número de 0 para cima"},
      {"Efaixa", "Faixa de valores a usar em randomizações:", controls.Efaixa, settings.Efaixa,
       true, -HUGE_VAL, false, "um número finito"},
      {"Ecbc0", "Cbc", controls.Ecbc0, controls.Ecbc0.Real(), controls.CBcbecbc.Checked(), 0,
       true, "um número de 0 para cima"},
      {"Ecbe0", "Cbe", controls.Ecbe0, controls.Ecbe0.Real(), controls.CBcbecbc.Checked(), 0,
       true, "um número de 0 para cima"},
      {"Ecdiodo", "Montar capacitor em // com diodos:", controls.Ecdiodo, controls.Ecdiodo.Real(),
       controls.CBcdiodo.Checked(), 0, true, "um número de 0 para cima"},
  };
  bool ok = true;
  for (const Rule& r : rules) {
    // A bad text in a control that this run does not read, such as EG1 without CBUIC, does not
    // stop it.
    if (!r.used) continue;
    // Finiteness is tested as well because positive infinity would pass the comparison with the
    // lower bound.
    const bool fits =
        std::isfinite(r.value) && (r.equal ? r.value >= r.lowest : r.value > r.lowest);
    if (fits) continue;
    // The loop goes on after a failure, so one attempt reports all the controls that need
    // correcting.
    ok = false;
    if (log != nullptr)
      log->log_message("Parâmetro inválido: %s (\"%s\") = %s; deve ser %s.", r.control,
                       r.caption, r.edit.Text().c_str(), r.need);
  }
  return ok;
}

// Gmin stepping divides gmin by the factor after each convergence until gmin is not above
// the final value, and backs off by the factor's square root down to the minimum factor. A
// final gmin of 0 or less is never reached (gmin falls to 0 and stays above it), and a factor
// not above 1 never lowers gmin: both would keep the first such point forever.
bool CheckGminSettings(const RunSettings& settings, bool nonlinear, MessageLog& log) {
  // The gmin values may not have been read when stepping is off, so they are not looked at.
  if (!settings.CBusargmin || !nonlinear) return true;
  struct Rule {
    const char* control;
    const char* label;
    double value;
    bool ok;
    const char* need;
  };
  // The two factors have different bounds: exactly 1 is refused for Efatorgmin but accepted for
  // Efatorgminmin. The default texts 1.1, 1e-12, 10 and 1.1 pass all four rules.
  const Rule rules[] = {
      {"Egmininicial", "Valor inicial de gmin:", settings.Egmininicial,
       std::isfinite(settings.Egmininicial) && settings.Egmininicial > 0, "maior que 0"},
      {"Egminfinal", "Valor final de gmin:", settings.Egminfinal,
       std::isfinite(settings.Egminfinal) && settings.Egminfinal > 0, "maior que 0"},
      {"Efatorgmin", "Fator dividindo gmin:", settings.Efatorgmin,
       std::isfinite(settings.Efatorgmin) && settings.Efatorgmin > 1, "maior que 1"},
      {"Efatorgminmin", "Fator divisor mínimo:", settings.Efatorgminmin,
       std::isfinite(settings.Efatorgminmin) && settings.Efatorgminmin >= 1, "pelo menos 1"},
  };
  bool ok = true;
  for (const Rule& r : rules) {
    if (r.ok) continue;
    // The controls are not passed in here, so the message shows the number as read, to six digits,
    // and not the typed text.
    log.log_message("Parâmetro de \"gmin stepping\" inválido: %s (\"%s\") = %g; deve ser %s.",
                    r.control, r.label, r.value, r.need);
    ok = false;
  }
  return ok;
}
