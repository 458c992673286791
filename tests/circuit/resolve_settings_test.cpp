#include "circuit/resolve_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/reader_fixture.h"
#include "foundation/window_host.h"

namespace {

using Lines = std::vector<std::string>;

// A window system whose "Aplicar" is pressed as soon as a run waits, or never.
class PressingHost : public WindowHost {
 public:
  void Show(FormId form) override { shown.push_back(form); }
  void Hide(FormId) override {}
  void Invalidate(FormId) override {}
  bool WaitForParameters(ParametersControls& controls) override {
    appliedWhenWaitStarted = controls.parametersApplied;
    ++waits;
    if (!press) return false;
    controls.Button1Click();
    return true;
  }
  bool WaitsForTheUser() const override { return user; }
  bool press = true;
  bool user = false;  // a person at the window, as in the windowed program
  int waits = 0;
  bool appliedWhenWaitStarted = true;
  std::vector<FormId> shown;
};

struct SettingsRun {
  NetlistRead read;
  PressingHost host;
  RunSettings settings;
  bool ok = false;

  // Reads the netlist body and resolves its settings; the log lines from the first one that
  // the resolution logs are returned by Resolved().
  bool Go(const std::string& body, bool ignoreCommand = false,
          const std::string& tableName = "circuito.tab") {
    if (!read.Read(body)) return false;
    first_ = read.log.Lines().size();
    ok = ResolveRunSettings(read.command, ignoreCommand, tableName, read.controls, host,
                            read.log, settings);
    return ok;
  }
  Lines Resolved() const {
    const auto& all = read.log.Lines();
    return Lines(all.begin() + long(first_), all.end());
  }
  std::string CommandEcho() const { return read.log.Lines().at(first_ - 1); }

 private:
  size_t first_ = 0;
};

struct CommandCase {
  const char* line;
  const char* echo;
  Lines resolved;  // what ResolveRunSettings logs
  bool accepted;
};

constexpr const char* kRefused = "Parâmetros inválidos ou número muito grande de análises.";
// 1e-3 s in steps of 1e-6 s, with one internal step.
constexpr const char* kThousandSteps = "Total de passos: 1000. Passos na tabela: 1000.";

const CommandCase kCommandCases[] = {
    {".TRAN 1e-3 1e-6 BE",
     ".TRAN 0.001 1e-06 BE 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=1, ordem=1, uic=0.", kThousandSteps},
     true},
    {".TRAN 1e-3 1e-6 GEAR 10 UIC",
     ".TRAN 0.001 1e-06 GEAR 10 UIC",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=10, método=4, ordem=2, uic=1.",
      "Total de passos: 10000. Passos na tabela: 1000."},
     true},
    {".TRAN 1e-3 1e-6 gear3",
     ".TRAN 0.001 1e-06 gear3 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=4, ordem=3, uic=0.", kThousandSteps},
     true},
    {".TRAN 1e-3 1e-6 ADMO",
     ".TRAN 0.001 1e-06 ADMO 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=5, ordem=3, uic=0.", kThousandSteps},
     true},
    {".TR 1e-3 1e-6 fe 2 u",
     ".TR 0.001 1e-06 fe 2 u",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=2, método=2, ordem=1, uic=0.",
      "Total de passos: 2000. Passos na tabela: 1000."},
     true},
    // UIC stands where the internal steps are expected, so it is not read.
    {".TRAN 1e-3 1e-6 TRAP UIC",
     ".TRAN 0.001 1e-06 TRAP 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=3, ordem=1, uic=0.", kThousandSteps},
     true},
    {".TRAN 1e-3 1e-6 GEAR9",
     ".TRAN 0.001 1e-06 GEAR9 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=4, ordem=9, uic=0.", kThousandSteps,
      kRefused,
      "Parâmetro inválido: Eordem (\"Ordem para Gear ou Adams:\") = 9; deve ser um número inteiro de 1 a 8."},
     false},
    {".TRAN 1e-3 1e-6 ADMO6",
     ".TRAN 0.001 1e-06 ADMO6 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=5, ordem=6, uic=0.", kThousandSteps,
      kRefused,
      "Parâmetro inválido: Eordem (\"Ordem para Gear ou Adams:\") = 6; deve ser um número inteiro de 1 a 5."},
     false},
    // Orders below 1 are refused like those above the limit (#3).
    {".TRAN 1e-3 1e-6 GEAR0",
     ".TRAN 0.001 1e-06 GEAR0 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=4, ordem=0, uic=0.", kThousandSteps,
      kRefused,
      "Parâmetro inválido: Eordem (\"Ordem para Gear ou Adams:\") = 0; deve ser um número inteiro de 1 a 8."},
     false},
    {".TRAN 1e-3 1e-6 ADMO-",
     ".TRAN 0.001 1e-06 ADMO- 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=5, ordem=-3, uic=0.", kThousandSteps,
      kRefused,
      "Parâmetro inválido: Eordem (\"Ordem para Gear ou Adams:\") = -3; deve ser um número inteiro de 1 a 5."},
     false},
    {".TRAN 1 1e-7 BE 2",
     ".TRAN 1 1e-07 BE 2 ",
     {"Tempo=1 s, passo=1e-07 s, passos internos=2, método=1, ordem=1, uic=0.",
      "Total de passos: 20000000. Passos na tabela: 10000000.", kRefused,
      "Parâmetro inválido: Etempo (\"Tempo final:\") = 1 dá 20000000 passos (Tempo final / Passo "
      "(fixo) × Passos internos); o limite é 2000000."},
     false},
    // No step counts without a positive step.
    {".TRAN 1e-3 0 BE",
     ".TRAN 0.001 0 BE 1 ",
     {"Tempo=0.001 s, passo=0 s, passos internos=1, método=1, ordem=1, uic=0.", kRefused,
      "Parâmetro inválido: Epasso (\"Passo (fixo):\") = 0; deve ser um número maior que 0."},
     false},
};

TEST(ResolveRunSettings, FromTheCommand) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.line);
    SettingsRun run;
    // The command goes last so that CommandEcho finds it.
    EXPECT_EQ(run.Go(std::string("R1 1 0 1\n") + c.line + "\n"), c.accepted);
    EXPECT_EQ(run.CommandEcho(), c.echo);
    EXPECT_EQ(run.Resolved(), c.resolved);
    // The window is not waited for, even when the command's values are refused.
    EXPECT_EQ(run.host.waits, 0);
  }
}

TEST(ResolveRunSettings, CommandValuesReachTheWindow) {
  SettingsRun run;
  ASSERT_TRUE(run.Go("R1 1 0 1\n.TRAN 1e-3 1e-6 GEAR 10 UIC\n"));
  const ParametersControls& c = run.read.controls;
  EXPECT_EQ(c.Etempo.Text(), "0.001");
  EXPECT_EQ(c.Epasso.Text(), "1e-06");
  EXPECT_EQ(c.Einterno.Text(), "10");
  EXPECT_EQ(c.Eordem.Text(), "2");
  // The list counts from 0 and the logged method from 1, so GEAR is item 3 and método=4.
  EXPECT_EQ(c.RGmetodo.ItemIndex(), 3);
  EXPECT_TRUE(c.CBUIC.Checked());
  EXPECT_EQ(c.Etabela.Text(), "circuito.tab");
  EXPECT_TRUE(run.host.shown.empty());
  const RunSettings& s = run.settings;
  EXPECT_EQ(s.Etabela, "circuito.tab");
  // 1000 table steps of 10 internal steps each, which also makes the internal step 1e-6 / 10 =
  // 1e-7.
  EXPECT_EQ(s.totalSteps, 10000);
  EXPECT_DOUBLE_EQ(s.internalStep, 1e-7);
  EXPECT_EQ(s.RGmetodo, kGear);
  EXPECT_EQ(s.Eordem, 2);
}

TEST(ResolveRunSettings, FromTheWindowWhenThereIsNoCommand) {
  SettingsRun run;
  // These two are changed from their initial text to show that the window's values reach the
  // settings; the rest keep their initial values.
  run.read.controls.Etole.SetText("1e-8");
  run.read.controls.Etabela.SetText("saida.tab");
  ASSERT_TRUE(run.Go("R1 1 0 1\n"));
  EXPECT_EQ(run.Resolved(),
            (Lines{"Linha de comando não encontrada.", "Parâmetros de análise dados.",
                   "Tempo=0.0001 s, passo=1e-07 s, passos internos=1, método=1, ordem=2, uic=1.",
                   "Total de passos: 1000. Passos na tabela: 1000."}));
  EXPECT_EQ(run.host.shown, std::vector<FormId>{FormId::TForm2});
  EXPECT_EQ(run.host.waits, 1);
  // The flag must be cleared before waiting, or an earlier "Aplicar" could count for this run.
  EXPECT_FALSE(run.host.appliedWhenWaitStarted);
  EXPECT_EQ(run.settings.Etabela, "saida.tab");
  EXPECT_EQ(run.settings.Etole, 1e-8);
  EXPECT_TRUE(run.settings.CBUIC);
}

// Issue 30: a wait for a person says what to do; batch mode, which presses "Aplicar" at
// once, and a run that ignores its command line log as before.
TEST(ResolveRunSettings, AWaitForThePersonAtTheWindowSaysWhatToDo) {
  const std::string hint = "Ajuste os parâmetros na janela \"Análise\" e clique em \"Aplicar\".";
  SettingsRun windowed;
  windowed.host.user = true;
  ASSERT_TRUE(windowed.Go("R1 1 0 1\n"));
  const Lines lines = windowed.Resolved();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
            (Lines{"Linha de comando não encontrada.", hint, "Parâmetros de análise dados."}));
  SettingsRun batch;
  ASSERT_TRUE(batch.Go("R1 1 0 1\n"));
  EXPECT_EQ(batch.Resolved().at(1), "Parâmetros de análise dados.");
  SettingsRun ignoring;
  ignoring.host.user = true;
  ASSERT_TRUE(ignoring.Go("R1 1 0 1\n.TRAN 1e-3 1e-6 BE\n", true));
  EXPECT_EQ(ignoring.Resolved().at(0), "Parâmetros de análise dados.");
}

// Issue 30: the results of a netlist without ".TRAN" went into the table of the netlist
// run before it. Etabela follows the netlist unless its text was changed for this one.
TEST(ResolveRunSettings, TheTableNameFollowsAnotherNetlistUnlessTypedForIt) {
  SettingsRun run;
  // The first run of the program takes the default, as always.
  ASSERT_TRUE(run.Go("R1 1 0 1\n", false, "ex/primeiro.tab"));
  EXPECT_EQ(run.settings.Etabela, "teste.tab");
  // A netlist with ".TRAN", then one without: the second writes its own table.
  ASSERT_TRUE(run.Go("R1 1 0 1\n.TRAN 1e-3 1e-6 BE\n", false, "ex/demo.tab"));
  EXPECT_EQ(run.read.controls.Etabela.Text(), "ex/demo.tab");
  ASSERT_TRUE(run.Go("R1 1 0 1\n", false, "ex2/notran.tab"));
  EXPECT_EQ(run.settings.Etabela, "ex2/notran.tab");
  EXPECT_EQ(run.read.controls.Etabela.Text(), "ex2/notran.tab");
  // The same netlist again keeps the name; a name typed in is kept for the netlist run next.
  run.read.controls.Etabela.SetText("minha.tab");
  ASSERT_TRUE(run.Go("R1 1 0 1\n", false, "ex2/notran.tab"));
  EXPECT_EQ(run.settings.Etabela, "minha.tab");
  ASSERT_TRUE(run.Go("R1 1 0 1\n", false, "ex2/notran.tab"));
  EXPECT_EQ(run.settings.Etabela, "minha.tab");
  run.read.controls.Etabela.SetText("outra.tab");
  ASSERT_TRUE(run.Go("R1 1 0 1\n", false, "ex3/terceiro.tab"));
  EXPECT_EQ(run.settings.Etabela, "outra.tab");
  // ... but not for the netlist after that, nor through "Ignorar linha de comando".
  ASSERT_TRUE(run.Go("R1 1 0 1\n.TRAN 1e-3 1e-6 BE\n", true, "ex4/quarto.tab"));
  EXPECT_EQ(run.settings.Etabela, "ex4/quarto.tab");
}

TEST(ResolveRunSettings, IgnoringTheCommandUsesTheWindow) {
  SettingsRun run;
  ASSERT_TRUE(run.Go("R1 1 0 1\n.TRAN 1e-3 1e-6 GEAR 10 UIC\n", /*ignoreCommand=*/true));
  EXPECT_EQ(run.Resolved(),
            (Lines{"Parâmetros de análise dados.",
                   "Tempo=0.0001 s, passo=1e-07 s, passos internos=1, método=1, ordem=2, uic=1.",
                   "Total de passos: 1000. Passos na tabela: 1000."}));
  // Had the command been copied, this would read 0.001.
  EXPECT_EQ(run.read.controls.Etempo.Text(), "100e-6");  // the command did not reach it
  // The window's own table name is used, not the circuito.tab that Go passes in.
  EXPECT_EQ(run.settings.Etabela, "teste.tab");
}

TEST(ResolveRunSettings, GivingUpTheWaitEndsTheRun) {
  SettingsRun run;
  // The host then returns false from the wait without pressing the button.
  run.host.press = false;
  EXPECT_FALSE(run.Go("R1 1 0 1\n"));
  EXPECT_EQ(run.read.LastLine(), "Análise cancelada: o programa está terminando.");
}

// Window values refused by the check (the gmin group has a check of its own, #15). Every
// refusal logs the specified line, then one naming the control, its caption, its text and
// its rule; each rule is shown at both of its edges. A control whose check box is off is
// not read, and not checked.
struct WindowCase {
  std::vector<std::pair<const char*, const char*>> set;
  bool accepted;
  const char* detail;  // the last line when refused
};

const WindowCase kWindowCases[] = {
    {{{"Epasso", "0"}}, false,
     "Parâmetro inválido: Epasso (\"Passo (fixo):\") = 0; deve ser um número maior que 0."},
    {{{"Einterno", "0"}}, false,
     "Parâmetro inválido: Einterno (\"Passos internos:\") = 0; deve ser um número inteiro maior "
     "que 0."},
    {{{"Etempo", "-1"}}, false,
     "Parâmetro inválido: Etempo (\"Tempo final:\") = -1; deve ser um número maior que 0."},
    {{{"Etempo", "abc"}}, false,
     "Parâmetro inválido: Etempo (\"Tempo final:\") = abc; deve ser um número maior que 0."},
    {{{"Etempo", "inf"}}, false,
     "Parâmetro inválido: Etempo (\"Tempo final:\") = inf; deve ser um número maior que 0."},
    {{{"Epasso", "nan"}}, false,
     "Parâmetro inválido: Epasso (\"Passo (fixo):\") = nan; deve ser um número maior que 0."},
    {{{"Epasso", "inf"}}, false,
     "Parâmetro inválido: Epasso (\"Passo (fixo):\") = inf; deve ser um número maior que 0."},
    {{{"Epasso", "1e-11"}}, false,
     "Parâmetro inválido: Etempo (\"Tempo final:\") = 100e-6 dá 10000000 passos (Tempo final / "
     "Passo (fixo) × Passos internos); o limite é 2000000."},
    {{{"Etempo", "0.2"}}, true, ""},  // 2,000,000 steps: the limit itself
    {{{"Etempo", "0.2000001"}}, false,
     "Parâmetro inválido: Etempo (\"Tempo final:\") = 0.2000001 dá 2000001 passos (Tempo final / "
     "Passo (fixo) × Passos internos); o limite é 2000000."},
    {{{"Eordem", "0"}}, true, ""},
    {{{"Efatorgmin", "1"}}, true, ""},
    {{{"Egminfinal", "-1"}}, true, ""},
    {{{"Etole", "nan"}}, false,
     "Parâmetro inválido: Etole (\"Tolerância:\") = nan; deve ser um número maior que 0."},
    {{{"Etole", "0"}}, false,
     "Parâmetro inválido: Etole (\"Tolerância:\") = 0; deve ser um número maior que 0."},
    {{{"Etole", "1e-300"}}, true, ""},
    {{{"Etolg", "-1e-300"}}, false,
     "Parâmetro inválido: Etolg (\"Mínimo pivot inicial:\") = -1e-300; deve ser um número de 0 "
     "para cima."},
    {{{"Etolg", "0"}}, true, ""},
    {{{"EG1", "0"}}, false,
     "Parâmetro inválido: EG1 (\"Fator multiplicando dt na análise com cond. iniciais (UIC):\") "
     "= 0; deve ser um número maior que 0."},
    {{{"EG1", "0"}, {"CBUIC", "0"}}, true, ""},  // only a run with UIC reads it
    {{{"EG1", "nan"}, {"CBUIC", "0"}}, true, ""},
    {{{"EG0", "inf"}}, false,
     "Parâmetro inválido: EG0 (\"Gcapacitor e Rindutor no cálculo  do ponto de operação:\") = "
     "inf; deve ser um número maior que 0."},
    {{{"Einicio", "-inf"}}, false,
     "Parâmetro inválido: Einicio (\"Aproximação inicial para Newton-Raphson:\") = -inf; deve "
     "ser um número finito."},
    {{{"Einicio", "-1e300"}}, true, ""},
    {{{"Efaixa", "NAN"}}, false,
     "Parâmetro inválido: Efaixa (\"Faixa de valores a usar em randomizações:\") = NAN; deve "
     "ser um número finito."},
    {{{"EGdiodo", "-1"}}, true, ""},  // its check box is off
    {{{"EGdiodo", "-1"}, {"CBgdiodo", "1"}}, false,
     "Parâmetro inválido: EGdiodo (\"Montar condutor em // com diodos:\") = -1; deve ser um "
     "número de 0 para cima."},
    {{{"EGdiodo", "0"}, {"CBgdiodo", "1"}}, true, ""},
    {{{"Ecbc0", "nan"}}, true, ""},
    {{{"Ecbc0", "nan"}, {"CBcbecbc", "1"}}, false,
     "Parâmetro inválido: Ecbc0 (\"Cbc\") = nan; deve ser um número de 0 para cima."},
    {{{"Ecdiodo", "-1e-12"}, {"CBcdiodo", "1"}}, false,
     "Parâmetro inválido: Ecdiodo (\"Montar capacitor em // com diodos:\") = -1e-12; deve ser "
     "um número de 0 para cima."},
};

TEST(ResolveRunSettings, ChecksTheWindowValues) {
  for (const WindowCase& c : kWindowCases) {
    std::string trace;
    for (const auto& [control, value] : c.set) trace += std::string(control) + "=" + value + " ";
    SCOPED_TRACE(trace);
    SettingsRun run;
    for (const auto& [control, value] : c.set)
      ASSERT_TRUE(SetParameterControl(run.read.controls, control, value));
    EXPECT_EQ(run.Go("R1 1 0 1\n"), c.accepted);
    if (!c.accepted) {
      const Lines lines = run.Resolved();
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[lines.size() - 2], kRefused);
      EXPECT_EQ(lines.back(), c.detail);
    }
  }
  // Gear and Adams-Moulton orders from the window are bounded on both sides.
  for (const char* order : {"0", "9"}) {
    SettingsRun run;
    run.read.controls.RGmetodo.SetItemIndex(3);
    run.read.controls.Eordem.SetText(order);
    EXPECT_FALSE(run.Go("R1 1 0 1\n")) << order;
  }
}

TEST(ResolveRunSettings, ZeroStepTypedInTheWindowLogsNoStepCounts) {
  SettingsRun run;
  run.read.controls.Epasso.SetText("0");
  EXPECT_FALSE(run.Go("R1 1 0 1\n"));
  EXPECT_EQ(run.Resolved(),
            (Lines{"Linha de comando não encontrada.", "Parâmetros de análise dados.",
                   "Tempo=0.0001 s, passo=0 s, passos internos=1, método=1, ordem=2, uic=1.",
                   "Parâmetros inválidos ou número muito grande de análises.",
                   "Parâmetro inválido: Epasso (\"Passo (fixo):\") = 0; deve ser um número maior "
                   "que 0."}));
}

// A final time that is no positive number is refused before any step count is shown.
TEST(ResolveRunSettings, ANegativeFinalTimeLogsNoStepCounts) {
  SettingsRun run;
  EXPECT_FALSE(run.Go("R1 1 0 1\n.TRAN -1e-3 1e-9 BE\n"));
  EXPECT_EQ(run.Resolved(),
            (Lines{"Tempo=-0.001 s, passo=1e-09 s, passos internos=1, método=1, ordem=1, uic=0.",
                   kRefused,
                   "Parâmetro inválido: Etempo (\"Tempo final:\") = -0.001; deve ser um número maior "
                   "que 0."}));
}

}  // namespace
