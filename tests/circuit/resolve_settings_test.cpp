/*
 * Reads a small netlist and resolves its run settings, then checks the chosen values, the log and
 * the use of the parameters window. With a .TRAN line the settings come from the command and are
 * copied to the window controls without waiting. With no command, or when it is to be ignored, the
 * window is shown and the run waits for its values. Both paths end in the same check of limits.
 * Reading must come before resolving, as the resolver uses the command that the reader filled in.
 */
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
  // Returns at once so that no test blocks. A true result lets the run go on with the controls as
  // they are; false means that the wait was given up.
  bool WaitForParameters(ParametersControls& controls) override {
    // Taken before the click below, which may change the flag.
    appliedWhenWaitStarted = controls.parametersApplied;
    ++waits;
    if (!press) return false;
    controls.Button1Click();
    return true;
  }
  bool press = true;
  int waits = 0;
  // Starts as true, so that finding it false proves both that a wait took place and that the flag
  // was cleared before it.
  bool appliedWhenWaitStarted = true;
  std::vector<FormId> shown;
};

// Controls may be set through read before Go is called; they are the ones the resolver receives.
struct SettingsRun {
  NetlistRead read;
  PressingHost host;
  RunSettings settings;
  bool ok = false;

  // Reads the netlist body and resolves its settings; the log lines from the first one that
  // the resolution logs are returned by Resolved().
  bool Go(const std::string& body, bool ignoreCommand = false) {
    // A netlist that cannot be read ends here, with the settings untouched and no mark set in the
    // log.
    if (!read.Read(body)) return false;
    // Must stand between the two calls: it separates the reader's log lines from the resolver's.
    first_ = read.log.Lines().size();
    ok = ResolveRunSettings(read.command, ignoreCommand, "circuito.tab", read.controls, host,
                            read.log, settings);
    return ok;
  }
  Lines Resolved() const {
    const auto& all = read.log.Lines();
    return Lines(all.begin() + long(first_), all.end());
  }
  // The last line logged by the reader. It is the command's echo only when the command is the last
  // line of the body.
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

// Table steps are time over step, and the total multiplies them by the internal steps: 1000 · 10 =
// 10000 for GEAR 10. A character after GEAR or ADMO gives the order, otherwise it is 2 or 3. The
// minus in ADMO- gives -3, its distance from '0' in ASCII. A refused run still logs its values
// first, and "u" alone does not switch UIC on.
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
      kRefused},
     false},
    {".TRAN 1e-3 1e-6 ADMO6",
     ".TRAN 0.001 1e-06 ADMO6 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=5, ordem=6, uic=0.", kThousandSteps,
      kRefused},
     false},
    // Orders below 1 are refused like those above the limit (#3).
    {".TRAN 1e-3 1e-6 GEAR0",
     ".TRAN 0.001 1e-06 GEAR0 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=4, ordem=0, uic=0.", kThousandSteps,
      kRefused},
     false},
    {".TRAN 1e-3 1e-6 ADMO-",
     ".TRAN 0.001 1e-06 ADMO- 1 ",
     {"Tempo=0.001 s, passo=1e-06 s, passos internos=1, método=5, ordem=-3, uic=0.", kThousandSteps,
      kRefused},
     false},
    {".TRAN 1 1e-7 BE 2",
     ".TRAN 1 1e-07 BE 2 ",
     {"Tempo=1 s, passo=1e-07 s, passos internos=2, método=1, ordem=1, uic=0.",
      "Total de passos: 20000000. Passos na tabela: 10000000.", kRefused},
     false},
    // No step counts without a positive step.
    {".TRAN 1e-3 0 BE",
     ".TRAN 0.001 0 BE 1 ",
     {"Tempo=0.001 s, passo=0 s, passos internos=1, método=1, ordem=1, uic=0.", kRefused},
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

// Window values refused by the check (the gmin group has a check of its own, #15).
struct WindowCase {
  const char* control;
  const char* value;
  bool accepted;
};

// A step of 1e-11 in the initial 1e-4 s gives 10 million steps, which is too many. Order 0 passes
// here because the initial method is the first one, whose order is not bounded; the loop in the
// test below shows it refused for Gear.
const WindowCase kWindowCases[] = {
    {"Epasso", "0", false},     {"Einterno", "0", false},   {"Etempo", "-1", false},
    {"Etempo", "abc", false},   {"Epasso", "1e-11", false}, {"Eordem", "0", true},
    {"Efatorgmin", "1", true},  {"Egminfinal", "-1", true},
};

TEST(ResolveRunSettings, ChecksTheWindowValues) {
  for (const WindowCase& c : kWindowCases) {
    SCOPED_TRACE(std::string(c.control) + "=" + c.value);
    SettingsRun run;
    // A misspelt control name would leave the initial values in place and the row would test
    // nothing.
    ASSERT_TRUE(SetParameterControl(run.read.controls, c.control, c.value));
    EXPECT_EQ(run.Go("R1 1 0 1\n"), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(run.read.LastLine(), "Parâmetros inválidos ou número muito grande de análises.");
    }
  }
  // Gear and Adams-Moulton orders from the window are bounded on both sides.
  for (const char* order : {"0", "9"}) {
    SettingsRun run;
    // Item 3 is Gear. The order is checked against the method, so both controls must be set before
    // the run.
    run.read.controls.RGmetodo.SetItemIndex(3);
    run.read.controls.Eordem.SetText(order);
    EXPECT_FALSE(run.Go("R1 1 0 1\n")) << order;
  }
}

TEST(ResolveRunSettings, ZeroStepTypedInTheWindowLogsNoStepCounts) {
  SettingsRun run;
  // Dividing the time by this step has no finite result, so the log goes straight from the values
  // to the refusal.
  run.read.controls.Epasso.SetText("0");
  EXPECT_FALSE(run.Go("R1 1 0 1\n"));
  EXPECT_EQ(run.Resolved(),
            (Lines{"Linha de comando não encontrada.", "Parâmetros de análise dados.",
                   "Tempo=0.0001 s, passo=0 s, passos internos=1, método=1, ordem=2, uic=1.",
                   "Parâmetros inválidos ou número muito grande de análises."}));
}

}  // namespace
