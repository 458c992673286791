// The gmin stepping group is checked only for runs that can step gmin, and refuses the
// values with which stepping never ends, each with a message naming its control (#15).

#include "circuit/resolve_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "circuit/parameters_model.h"
#include "robustness/run_fixture.h"
#include "foundation/message_log.h"

namespace {

struct GminCase {
  const char* control;
  double value;
  const char* message;  // empty: accepted
};

void Set(RunSettings& s, const std::string& control, double v) {
  if (control == "Egmininicial") s.Egmininicial = v;
  if (control == "Egminfinal") s.Egminfinal = v;
  if (control == "Efatorgmin") s.Efatorgmin = v;
  if (control == "Efatorgminmin") s.Efatorgminmin = v;
}

TEST(CheckGminSettings, RefusesTheValuesWithWhichSteppingNeverEnds) {
  const GminCase cases[] = {
      {"Egminfinal", -1e-20,
       "Parâmetro de \"gmin stepping\" inválido: Egminfinal (\"Valor final de gmin:\") = "
       "-1e-20; deve ser maior que 0."},
      {"Egminfinal", 0,
       "Parâmetro de \"gmin stepping\" inválido: Egminfinal (\"Valor final de gmin:\") = 0; "
       "deve ser maior que 0."},
      {"Egminfinal", 1e-300, ""},
      {"Egmininicial", 0,
       "Parâmetro de \"gmin stepping\" inválido: Egmininicial (\"Valor inicial de gmin:\") = "
       "0; deve ser maior que 0."},
      {"Egmininicial", 1e-30, ""},
      {"Efatorgmin", 1,
       "Parâmetro de \"gmin stepping\" inválido: Efatorgmin (\"Fator dividindo gmin:\") = 1; "
       "deve ser maior que 1."},
      {"Efatorgmin", 1.01, ""},
      {"Efatorgminmin", 0.9,
       "Parâmetro de \"gmin stepping\" inválido: Efatorgminmin (\"Fator divisor mínimo:\") = "
       "0.9; deve ser pelo menos 1."},
      {"Efatorgminmin", 1, ""},
  };
  for (const GminCase& c : cases) {
    SCOPED_TRACE(std::string(c.control) + "=" + std::to_string(c.value));
    RunSettings settings;
    Set(settings, c.control, c.value);
    MessageLog log;
    const bool accepted = std::string(c.message).empty();
    EXPECT_EQ(CheckGminSettings(settings, /*nonlinear=*/true, log), accepted);
    if (accepted) {
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_EQ(log.Lines(), std::vector<std::string>{c.message});
    }
  }
}

TEST(CheckGminSettings, PlaysNoPartWithoutSteppingOrInALinearCircuit) {
  RunSettings bad;
  bad.Egminfinal = -1;
  bad.Efatorgmin = 1;
  MessageLog log;
  EXPECT_TRUE(CheckGminSettings(bad, /*nonlinear=*/false, log));
  bad.CBusargmin = false;
  EXPECT_TRUE(CheckGminSettings(bad, /*nonlinear=*/true, log));
  EXPECT_TRUE(log.Lines().empty());
  bad.CBusargmin = true;
  EXPECT_FALSE(CheckGminSettings(bad, /*nonlinear=*/true, log));
  EXPECT_EQ(log.Lines().size(), 2u);  // one message for each control
}

struct GminRuns : RunInFolder {
  RunOutcome RunExample(const char* name) {
    std::filesystem::copy_file(std::filesystem::path(VORN_EXAMPLES_DIR) / name, name);
    return Run(name);
  }
};

// The negative resistance needs gmin stepping: a final gmin of -1e-20 kept its first point
// stepping forever (gmin falls to 0 and stays above it); a tiny positive one still ends.
TEST_F(GminRuns, FinalGminNotAboveZeroIsRefusedBeforeTheRun) {
  ASSERT_TRUE(SetParameterControl(app->form2, "Egminfinal", "-1e-20"));
  EXPECT_EQ(RunExample("gmin_negative_resistance.net"), RunOutcome::kNotStarted);
  EXPECT_EQ(app->log.Lines().back(),
            "Parâmetro de \"gmin stepping\" inválido: Egminfinal (\"Valor final de gmin:\") = "
            "-1e-20; deve ser maior que 0.");
  EXPECT_FALSE(Logged("Calculando..."));

  ASSERT_TRUE(SetParameterControl(app->form2, "Egminfinal", "1e-300"));
  EXPECT_EQ(Run("gmin_negative_resistance.net"), RunOutcome::kSucceeded);
  EXPECT_EQ(app->engine.stats.GminUses, 1);
}

// A linear circuit never steps gmin: the group's values do not refuse it.
TEST_F(GminRuns, LinearCircuitRunsWhateverTheGminGroupHolds) {
  ASSERT_TRUE(SetParameterControl(app->form2, "Efatorgmin", "1"));
  Write("r.net", "um resistor\nV1 1 0 DC 1\nR1 1 0 1\n.TRAN 1e-3 1e-3 BE\n");
  EXPECT_EQ(Run("r.net"), RunOutcome::kSucceeded);
  EXPECT_FALSE(Logged("Parâmetros inválidos ou número muito grande de análises."));

  Write("d.net", "um diodo\nV1 1 0 DC 1\nR1 1 2 1000\nD1 2 0 1e-14 0.025\n.TRAN 1e-3 1e-3 BE\n");
  EXPECT_EQ(Run("d.net"), RunOutcome::kNotStarted);
  EXPECT_EQ(app->log.Lines().back(),
            "Parâmetro de \"gmin stepping\" inválido: Efatorgmin (\"Fator dividindo gmin:\") = 1; "
            "deve ser maior que 1.");
}

}  // namespace
