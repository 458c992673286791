// The small-signal frequency analysis against closed forms, its table, its errors and its
// place in a run beside the transient analysis.

#include "frequency/frequency_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frequency/complex_system.h"
#include "frequency/frequency_fixture.h"
#include "frequency/frequency_table.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"
#include "shell/manual.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::string Number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// The circuit lines with ".AC source LIN 1 f f": the table's one row at f.
std::string AtFrequency(const std::string& circuit, const char* source, double f) {
  return "titulo\n" + circuit + ".AC " + source + " LIN 1 " + Number(f) + " " + Number(f) + "\n";
}

TEST(FrequencyAnalysis, RcLowPassIsThreeDecibelsAndFortyFiveDegreesDownAtItsCorner) {
  const double R = 1000, C = 159.154943e-9;
  const double fc = 1 / (2 * kPi * R * C);
  FrequencyRun run("rc", AtFrequency("V1 1 0 DC 0\nR1 1 2 1000\nC1 2 0 159.154943e-9\n", "V1", fc));
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  ASSERT_EQ(run.rows.size(), 1u);
  EXPECT_NEAR(run.At(fc, "dB(2)"), -3.0103, 1e-4);
  EXPECT_NEAR(run.At(fc, "fase(2)"), -45, 1e-4);
  EXPECT_EQ(run.At(fc, "dB(1)"), 0);
  EXPECT_EQ(run.At(fc, "fase(1)"), 0);
  // The source current, 1/(R + 1/(jωC)) leaving the source at its + node: −1/(R√2) at +45°,
  // so 180° − 135° from the positive current.
  EXPECT_NEAR(run.At(fc, "dB(jV1)"), 20 * std::log10(1 / (R * std::sqrt(2.0))), 1e-4);
  EXPECT_NEAR(run.At(fc, "fase(jV1)"), -135, 1e-4);
}

TEST(FrequencyAnalysis, SeriesRlcResonatesAtItsFrequencyWithItsQ) {
  const double R = 10, L = 1e-3, C = 1e-6;
  const double f0 = 1 / (2 * kPi * std::sqrt(L * C));
  const double Q = std::sqrt(L / C) / R;
  const std::string circuit = "V1 1 0 DC 0\nR1 1 2 10\nL1 2 3 1e-3\nC1 3 0 1e-6\n";
  FrequencyRun atResonance("rlc", AtFrequency(circuit, "V1", f0));
  ASSERT_EQ(atResonance.outcome, RunOutcome::kSucceeded);
  // The capacitor sees Q times the input, 90° behind it; the current is the input over R.
  EXPECT_NEAR(atResonance.At(f0, "dB(3)"), 20 * std::log10(Q), 1e-4);
  EXPECT_NEAR(atResonance.At(f0, "fase(3)"), -90, 1e-4);
  const double peak = atResonance.At(f0, "dB(jL1)");
  EXPECT_NEAR(peak, 20 * std::log10(1 / R), 1e-4);
  EXPECT_NEAR(atResonance.At(f0, "fase(jL1)"), 0, 1e-4);
  // Half power at f0·(√(1 + 1/4Q²) ∓ 1/2Q): a bandwidth of f0/Q.
  const double s = std::sqrt(1 + 1 / (4 * Q * Q));
  for (const double f : {f0 * (s - 1 / (2 * Q)), f0 * (s + 1 / (2 * Q))}) {
    FrequencyRun run("rlc", AtFrequency(circuit, "V1", f));
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
    EXPECT_NEAR(run.At(f, "dB(jL1)"), peak - 3.0103, 1e-4) << f;
    EXPECT_NEAR(std::fabs(run.At(f, "fase(jL1)")), 45, 1e-4) << f;
  }
  for (const double f : {f0 * 0.99, f0 * 1.01}) {
    FrequencyRun run("rlc", AtFrequency(circuit, "V1", f));
    EXPECT_LT(run.At(f, "dB(jL1)"), peak - 0.01) << f;
  }
}

TEST(FrequencyAnalysis, OpAmpIntegratorFallsTwentyDecibelsADecadeAtPlusNinetyDegrees) {
  FrequencyRun run("integrador",
                   "integrador\nV1 1 0 DC 0\nR1 1 2 10000\nC1 2 3 100e-9\nO1 3 0 0 2\n"
                   ".AC V1 DEC 1 10 1e5\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  ASSERT_EQ(run.rows.size(), 5u);
  const int db = run.Column("dB(3)"), phase = run.Column("fase(3)");
  for (size_t i = 0; i < run.rows.size(); ++i) {
    const double f = run.rows[i][0];
    EXPECT_NEAR(run.rows[i][size_t(db)], -20 * std::log10(2 * kPi * f * 1e-3), 1e-4) << f;
    EXPECT_NEAR(run.rows[i][size_t(phase)], 90, 1e-4) << f;
    if (i > 0) {
      EXPECT_NEAR(run.rows[i][size_t(db)] - run.rows[i - 1][size_t(db)], -20, 2e-4);
    }
  }
}

// The tangent of a nonlinear element at the operating point, from its own stamp: a diode
// biased at 1 mA is VT/I = 25 Ω for a small current.
TEST(FrequencyAnalysis, DiodeTakesPartThroughItsTangentAtTheOperatingPoint) {
  FrequencyRun run("diodo", AtFrequency("I1 0 1 DC 1e-3\nI2 0 1 DC 0\nD1 1 0 1e-14 0.025\n",
                                        "I2", 1000));
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_NEAR(run.At(1000, "dB(1)"), 20 * std::log10(0.025 / (1e-3 + 1e-14)), 1e-4);
  EXPECT_EQ(run.At(1000, "fase(1)"), 0);
}

// L, X, K and B enter as jωL, 1/(jωL), jωM and jω·K·(vc·v + v·vc) at the operating point.
TEST(FrequencyAnalysis, EveryReactiveKindEntersWithItsImpedance) {
  const double f = 1000, w = 2 * kPi * f;
  struct Case {
    const char* circuit;
    const char* column;
    std::complex<double> expected;
  };
  // R = 1 kΩ from a 1 V source into the element, node 2 across it.
  const std::complex<double> j(0, 1);
  auto divider = [&](std::complex<double> z) { return z / (1000.0 + z); };
  const Case cases[] = {
      {"V1 1 0 DC 0\nR1 1 2 1000\nL1 2 0 0.1\n", "2", divider(j * w * 0.1)},
      {"V1 1 0 DC 0\nR1 1 2 1000\nX1 2 0 0.1\n", "2", divider(j * w * 0.1)},
      {"V1 1 0 DC 0\nR1 1 2 1000\nC1 2 0 1e-7\n", "2", divider(1.0 / (j * w * 1e-7))},
      // Two coupled inductors, the second open: the first is jωL1 alone, and the second
      // sees jωM times the first's current.
      {"V1 1 0 DC 0\nR1 1 2 1000\nL1 2 0 0.1\nL2 3 0 0.4\nR2 3 0 1e12\nK1 L1 L2 0.5\n", "3",
       j * w * 0.5 * std::sqrt(0.1 * 0.4) / (1000.0 + j * w * 0.1)},
      // B with its control at 5 V: q = K·vc·v, so C = K·vc = 1e-7 F for a small v (the v·vc
      // term vanishes with v = 0 at the operating point).
      {"V1 1 0 DC 0\nV2 3 0 DC 5\nR1 1 2 1000\nB1 2 0 3 0 2e-8\n", "2",
       divider(1.0 / (j * w * 1e-7))},
  };
  for (const Case& c : cases) {
    FrequencyRun run("reativo", AtFrequency(c.circuit, "V1", f));
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << c.circuit;
    const std::string name = c.column;
    EXPECT_NEAR(run.At(f, "dB(" + name + ")"), 20 * std::log10(std::abs(c.expected)), 1e-4)
        << c.circuit;
    EXPECT_NEAR(run.At(f, "fase(" + name + ")"), std::arg(c.expected) * 180 / kPi, 1e-3)
        << c.circuit;
  }
}

// Ideal switches and ideal diodes keep the state they have at the operating point.
TEST(FrequencyAnalysis, IdealSwitchesAndDiodesKeepTheirOperatingPointState) {
  struct Case {
    const char* circuit;
    const char* source;
    bool high;  // the node follows the excitation (60 dB over 1 kΩ, or 0 dB through a switch)
  };
  const Case cases[] = {
      {"V1 1 0 DC 0\nV2 3 0 DC 2\nS1 1 2 3 0 1\nR1 2 0 1000\n", "V1", true},   // closed
      {"V1 1 0 DC 0\nV2 3 0 DC 0\nS1 1 2 3 0 1\nR1 2 0 1000\n", "V1", false},  // open
      {"I1 1 0 DC 1e-3\nI2 0 1 DC 0\nD1 1 0\nR1 1 0 1000\n", "I2", true},    // reversed: off
      {"I1 0 1 DC 1e-3\nI2 0 1 DC 0\nD1 1 0\nR1 1 0 1000\n", "I2", false},   // conducting
  };
  for (const Case& c : cases) {
    FrequencyRun run("ideal", AtFrequency(c.circuit, c.source, 100));
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << c.circuit;
    const double db = run.At(100, c.circuit[0] == 'V' ? "dB(2)" : "dB(1)");
    if (c.high)
      EXPECT_NEAR(db, c.circuit[0] == 'V' ? 0 : 60, 1e-3) << c.circuit;
    else
      EXPECT_LT(db, -100) << c.circuit;
  }
}

TEST(FrequencyAnalysis, TableHasItsHeaderAndOneRowPerFrequency) {
  FrequencyRun run("forma", "t\nV1 1 0 DC 3\nR1 1 2 1000\nC1 2 0 1e-6\nR2 3 0 10\n"
                            ".ac v1 oct 1 100 800\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.headerLine,
            "f dB(1) fase(1) dB(2) fase(2) dB(3) fase(3) dB(jV1) fase(jV1) ");
  ASSERT_EQ(run.rows.size(), 4u);
  const double expected[] = {100, 200, 400, 800};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(run.rows[i][0], expected[i]);
    EXPECT_EQ(run.rows[i].size(), 9u);
  }
  // A node that no excitation reaches has magnitude zero: the floor, at phase 0.
  EXPECT_EQ(run.At(100, "dB(3)"), kMagnitudeFloorDb);
  EXPECT_EQ(run.At(100, "fase(3)"), 0);
  std::ifstream in("forma.ac.tab");
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  EXPECT_EQ(line.rfind("100 0 0 ", 0), 0u) << line;
  EXPECT_NE(line.back(), ' ');
  EXPECT_TRUE(run.Logged("Terminado com sucesso em 0 s. Resultados salvos em forma.ac.tab."));
  EXPECT_EQ(run.app->plot.OpenDialog1.FileName(), "forma.ac.tab");
}

TEST(FrequencyTable, MagnitudeFloorAndPhaseRange) {
  EXPECT_EQ(MagnitudeDb(0, 0), kMagnitudeFloorDb);
  EXPECT_EQ(MagnitudeDb(1e-30, 0), kMagnitudeFloorDb);
  EXPECT_DOUBLE_EQ(MagnitudeDb(0, -10), 20);
  struct Case {
    double re, im, degrees;
  };
  const Case cases[] = {{1, 0, 0},     {-1, 0, 180},  {-1, -0.0, 180}, {0, 1, 90},
                        {0, -1, -90},  {-1, -1e-300, 180}, {0, 0, 0},  {-0.0, -0.0, 0},
                        {1, -0.0, 0},  {-1, -1, -135}};
  for (const Case& c : cases) {
    const double p = PhaseDegrees(c.re, c.im);
    EXPECT_EQ(p, c.degrees) << c.re << " " << c.im;
    EXPECT_FALSE(std::signbit(p) && p == 0) << "-0 for " << c.re << " " << c.im;
    EXPECT_GT(p, -180);
    EXPECT_LE(p, 180);
  }
}

// Rows of every length up to the most unknowns, with magnitudes from the floor to large
// and phases of every quadrant, are exactly what printf's "%g" writes for each number.
TEST(FrequencyTable, RowsMatchPrintf) {
  std::mt19937_64 generator(31);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-25, 8);
  const char* const file = "tabela_linhas.ac.tab";
  auto table = std::make_unique<FrequencyTable>();
  ASSERT_TRUE(table->Open(file));
  std::vector<double> re(kMaxUnknowns + 1), im(kMaxUnknowns + 1);
  std::string expected;
  char number[64];
  for (int r = 0; r < 600; ++r) {
    const int n = r < kMaxUnknowns ? r + 1 : 1 + int(generator() % kMaxUnknowns);
    const double frequency = std::pow(10.0, 8 * (unit(generator) + 1) / 2);
    std::snprintf(number, sizeof number, "%g", frequency);
    expected += number;
    for (int k = 1; k <= n; ++k) {
      const double scale = std::pow(10.0, exponent(generator));
      const int kind = int(generator() % 8);
      re[size_t(k)] = kind == 0 ? 0 : unit(generator) * scale;
      im[size_t(k)] = kind == 0 || kind == 1 ? 0 : unit(generator) * scale;
      std::snprintf(number, sizeof number, " %g %g", MagnitudeDb(re[size_t(k)], im[size_t(k)]),
                    PhaseDegrees(re[size_t(k)], im[size_t(k)]));
      expected += number;
    }
    expected += '\n';
    table->WriteRow(frequency, re.data(), im.data(), n);
  }
  ASSERT_TRUE(table->Close());
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_TRUE(written.str() == expected);
  std::remove(file);
}

TEST(FrequencySweep, FrequenciesIncludeBothEnds) {
  struct Case {
    FrequencySweep sweep;
    long points;
    double fstart, fstop;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {FrequencySweep::kDecade, 1, 10, 1e4, {10, 100, 1000, 1e4}},
      {FrequencySweep::kDecade, 3, 1, 5, {1, std::pow(10, 1 / 3.0), std::pow(10, 2 / 3.0), 5}},
      {FrequencySweep::kOctave, 1, 100, 800, {100, 200, 400, 800}},
      {FrequencySweep::kOctave, 2, 1, 2, {1, std::sqrt(2.0), 2}},
      {FrequencySweep::kLinear, 5, 0, 100, {0, 25, 50, 75, 100}},
      {FrequencySweep::kLinear, 1, 50, 50, {50}},
      {FrequencySweep::kDecade, 10, 7, 7, {7}},
  };
  for (const Case& c : cases) {
    FrequencyCommand ac;
    ac.sweep = c.sweep;
    ac.points = c.points;
    ac.fstart = c.fstart;
    ac.fstop = c.fstop;
    ASSERT_EQ(FrequencyCount(ac), double(c.expected.size())) << c.fstart << " " << c.fstop;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(SweepFrequency(ac, long(i)), c.expected[i], 1e-12 * c.expected[i]);
    EXPECT_EQ(SweepFrequency(ac, long(c.expected.size()) - 1), c.fstop);
  }
  FrequencyCommand wide;
  wide.points = 10;
  wide.fstart = 10;
  wide.fstop = 1e6;
  EXPECT_EQ(FrequencyCount(wide), 51);  // five decades of ten steps, not 52
}

// Every refusal of the command or of its source: its own message, no table, the run ends.
TEST(FrequencyAnalysis, EveryErrorHasItsMessageAndEndsTheRunWithoutATable) {
  struct Case {
    const char* lines;
    const char* message;
  };
  const Case cases[] = {
      {".AC V9 DEC 10 1 1e3\n", "Fonte V9 do comando .AC não encontrada."},
      {".AC R1 DEC 10 1 1e3\n",
       "O elemento R1 do comando .AC não é uma fonte independente (V ou I)."},
      {".AC V1 LOG 10 1 1e3\n", "Varredura inválida: LOG (deve ser DEC, OCT ou LIN)."},
      {".AC V1 DEC 10 0 1e3\n",
       "Frequência inicial inválida: 0 (deve ser maior que 0 com DEC ou OCT)."},
      {".AC V1 OCT 10 -5 1e3\n",
       "Frequência inicial inválida: -5 (deve ser maior que 0 com DEC ou OCT)."},
      {".AC V1 LIN 10 -5 1e3\n", "Frequência inicial inválida: -5 (não pode ser negativa)."},
      {".AC V1 DEC 10 1e3 10\n", "Frequência final 10 menor que a inicial 1000."},
      {".AC V1 LIN 10 1e3 999.9\n", "Frequência final 999.9 menor que a inicial 1000."},
      {".AC V1 DEC 0 1 1e3\n",
       "Número de pontos inválido no comando .AC: 0 (deve ser um inteiro maior que 0)."},
      {".AC V1 DEC -3 1 1e3\n",
       "Número de pontos inválido no comando .AC: -3 (deve ser um inteiro maior que 0)."},
      {".AC V1 LIN 2.5 1 1e3\n",
       "Número de pontos inválido no comando .AC: 2.5 (deve ser um inteiro maior que 0)."},
      {".AC V1 DEC 100000 1 1e3\n", "O programa so aceita até 100000 frequências."},
      {".AC V1 LIN 100001 1 1e3\n", "O programa so aceita até 100000 frequências."},
      {".AC V1 DEC 10 1e-300 1e300\n", "O programa so aceita até 100000 frequências."},
      {".AC V1 DEC 10 1\n", "Número errado de parâmetros no comando .AC. Lidos 4 e deviam ser 5."},
      {".AC V1 LIN 1 1 2\n", "Com LIN e 1 ponto, as frequências inicial e final devem ser iguais."},
      {"X1 2 0 1e-3\n.AC V1 LIN 3 0 10\n",
       "O indutor X1 não tem admitância finita em f=0: use f inicial maior que 0."},
  };
  for (const Case& c : cases) {
    FrequencyRun run("erro", std::string("erro\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6\n") +
                                 c.lines);
    EXPECT_EQ(run.outcome, RunOutcome::kNotStarted) << c.lines;
    EXPECT_TRUE(run.Logged(c.message)) << c.lines;
    EXPECT_EQ(run.app->log.Lines().back(), c.message) << c.lines;
    EXPECT_FALSE(std::filesystem::exists("erro.ac.tab")) << c.lines;
    EXPECT_FALSE(run.Logged("Calculando...")) << c.lines;
    // The run ended at the command's line, the netlist's last (the editor marks it).
    const int lines = int(std::count(run.netlistText.begin(), run.netlistText.end(), '\n'));
    EXPECT_EQ(run.app->circuit.lineNumber, lines) << c.lines;
  }
  // The limits themselves are accepted: 100000 frequencies, a whole number written as a real.
  FrequencyCommand most;
  most.sweep = FrequencySweep::kLinear;
  most.points = kMaxFrequencies;
  EXPECT_EQ(FrequencyCount(most), 1e5);
  FrequencyRun whole("limite", "t\nV1 1 0 DC 1\nR1 1 0 1\n.AC V1 LIN 2e0 0 1e3\n");
  EXPECT_EQ(whole.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(whole.rows.size(), 2u);
}

TEST(FrequencyAnalysis, OnlyTheFullCommandWordInEitherCaseIsNew) {
  for (const char* word : {".A", ".ACX", ".ABC", ".AD"}) {
    FrequencyRun run("cmd", std::string("t\nV1 1 0 DC 1\nR1 1 0 1\n") + word + " V1 DEC 1 1 10\n");
    EXPECT_EQ(run.outcome, RunOutcome::kNotStarted) << word;
    EXPECT_EQ(run.app->log.Lines().back(), std::string("Comando desconhecido: ") + word);
  }
  for (const char* word : {".AC", ".ac", ".Ac", ".aC"}) {
    FrequencyRun run("cmd", std::string("t\nv1 1 0 DC 1\nR1 1 0 1\n") + word + " v1 Dec 1 1 10\n");
    EXPECT_EQ(run.outcome, RunOutcome::kSucceeded) << word;
  }
}

TEST(FrequencyAnalysis, ZeroAndSmallPivotsGiveTheSolversMessages) {
  // Two capacitors in series leave their middle node without any admittance at f = 0.
  FrequencyRun zero("pivo", "t\nV1 1 0 DC 1\nC1 1 2 1e-6\nC2 2 0 1e-6\n.AC V1 LIN 2 0 100\n");
  EXPECT_EQ(zero.outcome, RunOutcome::kFailed);
  EXPECT_TRUE(zero.Logged("Possível sistema singular. Pivot=0 na análise # 1"));
  EXPECT_EQ(zero.app->log.Lines().back(),
            "Análise interrompida. Verifique se o circuito está correto.");
  EXPECT_EQ(zero.rows.size(), 0u);
  EXPECT_FALSE(zero.header.empty());

  FrequencyRun small("pivo", "t\nI1 0 1 DC 0\nR1 1 0 1e20\n.AC I1 LIN 2 1 2\n");
  EXPECT_EQ(small.outcome, RunOutcome::kSucceeded);
  EXPECT_TRUE(small.Logged("Possível sistema singular. Pivot=1e-20 na análise # 1"));
  EXPECT_TRUE(small.Logged("Possível sistema singular. Pivot=1e-20 na análise # 2"));
  EXPECT_TRUE(small.Logged("Continuando a análise com tolerância=1e-18..."));
  EXPECT_EQ(small.At(1, "dB(1)"), 400);
}

TEST(FrequencyAnalysis, AloneItWaitsForNothingAndUsesNoInitialConditions) {
  FrequencyRun run;
  run.app->form2.CBUIC.SetChecked(true);
  run.Run("so_ac", "t\nV1 1 0 DC 2\nR1 1 2 1000\nC1 2 0 1e-6 IC=5\n.AC V1 DEC 1 1 10\n");
  EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.host.waits, 0);
  EXPECT_FALSE(run.Logged("Linha de comando não encontrada."));
  EXPECT_FALSE(std::filesystem::exists("so_ac.tab"));
  EXPECT_EQ(run.CountLogged("Terminado com sucesso"), 1);
  // The operating point: the capacitor holds the source's 2 V, not its initial 5 V.
  EXPECT_NEAR(run.app->engine.Approximation[2], 2, 1e-5);
}

// Alone, the frequency analysis reads the window's engine settings as they stand, and
// refuses gmin stepping that could never end as the transient analysis does: only for a
// circuit that can step gmin.
TEST(FrequencyAnalysis, AloneItTakesTheWindowsSettingsAndRefusesEndlessGminStepping) {
  FrequencyRun run;
  run.app->form2.Efatorgmin.SetText("1");
  run.Run("gmin", "t\nV1 1 0 DC 1\nR1 1 2 1\nD1 2 0 1e-14 0.025\n.AC V1 DEC 1 1 10\n");
  EXPECT_EQ(run.outcome, RunOutcome::kNotStarted);
  EXPECT_EQ(run.app->log.Lines().back(),
            "Parâmetro de \"gmin stepping\" inválido: Efatorgmin (\"Fator dividindo gmin:\") = "
            "1; deve ser maior que 1.");
  EXPECT_FALSE(std::filesystem::exists("gmin.ac.tab"));

  FrequencyRun linear;  // a linear circuit never steps gmin
  linear.app->form2.Efatorgmin.SetText("1");
  linear.Run("linear", "t\nV1 1 0 DC 1\nR1 1 0 1\n.AC V1 DEC 1 1 10\n");
  EXPECT_EQ(linear.outcome, RunOutcome::kSucceeded);

  FrequencyRun loose;
  loose.app->form2.CBusargmin.SetChecked(false);
  loose.app->form2.EG0.SetText("1e-3");  // the capacitors' conductance at the operating point
  loose.Run("eg0", "t\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6\n.AC V1 LIN 1 1 1\n");
  EXPECT_EQ(loose.outcome, RunOutcome::kSucceeded);
  EXPECT_TRUE(loose.Logged("Máximo de reinícios: 0; Randomizações: 0"));
  // 1 mS against 1 mS: the operating point holds half the source; the small signal does not
  // see EG0 at all.
  EXPECT_NEAR(loose.app->engine.Approximation[2], 0.5, 1e-9);
  EXPECT_NEAR(loose.At(1, "dB(2)"), 20 * std::log10(1 / std::hypot(1.0, 2 * kPi * 1e-3)), 1e-4);
}

TEST(FrequencyAnalysis, AfterTheTransientEachWithItsTableAndTheTransientUnchanged) {
  const std::string circuit = "t\nV1 1 0 SIN(0 1 1000 0 0 0 10)\nR1 1 2 1000\nC1 2 0 1e-7\n";
  FrequencyRun alone("rc", circuit + ".TRAN 1e-3 1e-5 TRAP\n");
  std::ifstream first("rc.tab");
  std::stringstream transientOnly;
  transientOnly << first.rdbuf();

  FrequencyRun both("rc", circuit + ".TRAN 1e-3 1e-5 TRAP\n.AC V1 DEC 5 10 1e5\n");
  EXPECT_EQ(both.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(both.host.waits, 0);
  EXPECT_EQ(both.rows.size(), 21u);
  std::ifstream second("rc.tab");
  std::stringstream withFrequency;
  withFrequency << second.rdbuf();
  EXPECT_EQ(withFrequency.str(), transientOnly.str());
  EXPECT_TRUE(both.Logged("Resultados salvos em rc.tab."));
  EXPECT_TRUE(both.Logged("Resultados salvos em rc.ac.tab."));

  // "Ignorar linha de comando": the transient from the window, then the frequency analysis.
  FrequencyRun ignoring;
  ignoring.app->form1.CBignorar.SetChecked(true);
  ignoring.app->form2.Etabela.SetText("janela.tab");
  ignoring.Run("rc", circuit + ".AC V1 DEC 5 10 1e5\n");
  EXPECT_EQ(ignoring.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(ignoring.host.waits, 1);
  EXPECT_TRUE(std::filesystem::exists("janela.tab"));
  EXPECT_EQ(ignoring.rows.size(), 21u);

  // A failed frequency analysis fails the run although the transient succeeded.
  FrequencyRun failing("rc", circuit + ".TRAN 1e-3 1e-5 TRAP\n.AC V7 DEC 5 10 1e5\n");
  EXPECT_NE(failing.outcome, RunOutcome::kSucceeded);
  EXPECT_TRUE(failing.Logged("Fonte V7 do comando .AC não encontrada."));
}

// The complex elimination against a direct solution, on random dense systems of every size
// class the kernels treat (short and long runs of rows, one to four columns a pass).
TEST(ComplexSystem, SolvesRandomDenseSystems) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1, 1);
  auto system = std::make_unique<ComplexSystem>();
  MessageLog log;
  for (const int n : {1, 2, 3, 5, 8, 17, 40, 150}) {
    std::vector<std::vector<std::complex<double>>> a(size_t(n + 1),
                                                     std::vector<std::complex<double>>(size_t(n + 2)));
    system->n = n;
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n + 1; ++c) {
        a[size_t(r)][size_t(c)] = {value(random), value(random)};
        if (r == c) a[size_t(r)][size_t(c)] += 0.5 * n;
        system->Re(r, c) = a[size_t(r)][size_t(c)].real();
        system->Im(r, c) = a[size_t(r)][size_t(c)].imag();
      }
    double threshold = 1e-15;
    ASSERT_EQ(SolveComplexSystem(*system, threshold, 1, log), 0);
    for (int r = 1; r <= n; ++r) {
      std::complex<double> sum = 0;
      for (int c = 1; c <= n; ++c)
        sum += a[size_t(r)][size_t(c)] *
               std::complex<double>(system->SolutionRe(c), system->SolutionIm(c));
      EXPECT_LT(std::abs(sum - a[size_t(r)][size_t(n + 1)]), 1e-11) << n << " row " << r;
    }
  }
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace

namespace {

// The manual states the command, the table and its floor, and the check box of the graph.
TEST(FrequencyManual, HasTheSectionWithTheCommandTheTableAndTheFloor) {
  const std::string text(ManualText());
  for (const char* part : {"Resposta em frequência (comando .AC):",
                           ".AC <fonte> <DEC|OCT|LIN> <pontos> <f inicial> <f final>", ".ac.tab",
                           "\"dB(nome)\" e \"fase(nome)\"", "-400 dB",
                           "\"Frequência em escala logarítmica\""})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // The floor the manual states is the table's.
  EXPECT_EQ(kMagnitudeFloorDb, -400);
}

}  // namespace

// The application keeps the command from run to run; a later netlist without ".AC" runs no
// frequency analysis.
TEST(FrequencyAnalysis, ALaterNetlistWithoutTheCommandRunsNone) {
  FrequencyRun run("first", "t\nV1 1 0 DC 1\nR1 1 0 1\n.AC V1 DEC 1 1 10\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  run.Run("second", "t\nV1 1 0 DC 1\nR1 1 0 1\n.TRAN 1e-3 1e-4 BE\n");
  EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_FALSE(std::filesystem::exists("second.ac.tab"));
  EXPECT_TRUE(std::filesystem::exists("second.tab"));
}

// A transient run stopped by the user (or a signal) is the end of the whole run: the
// frequency analysis of the same netlist does not follow it.
TEST(FrequencyAnalysis, DoesNotFollowAnInterruptedTransientRun) {
  ScratchFolder folder{"vorn_ac_stop"};
  StoppingHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::ofstream("both.net") << "t\nV1 1 0 SIN(0 1 1000 0 0 0 1000)\nR1 1 2 1000\nC1 2 0 1e-7\n"
                               ".TRAN 1 1e-6 BE\n.AC V1 DEC 1 1 10\n";
  app->form1.OpenDialog1.SetFileName("both.net");
  EXPECT_EQ(AnalyzeNetlist(*app), RunOutcome::kInterrupted);
  EXPECT_TRUE(app->log.Lines().back().starts_with("Análise interrompida pelo usuário em t="))
      << app->log.Lines().back();
  EXPECT_FALSE(std::filesystem::exists("both.ac.tab"));
}

// A long sweep keeps the windows live and stops on request after a whole row: the table
// keeps the rows written, the message names the last frequency and its number, and the
// monitor saw a frequency sweep.
TEST(FrequencyAnalysis, AStopEndsTheSweepAfterAWholeRow) {
  ScratchFolder folder{"vorn_ac_sweep_stop"};
  StoppingHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::ofstream("sweep.net") << "t\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-7\n"
                                ".AC V1 DEC 1000 1 1e6\n";
  app->form1.OpenDialog1.SetFileName("sweep.net");
  EXPECT_EQ(AnalyzeNetlist(*app), RunOutcome::kInterrupted);
  EXPECT_EQ(app->log.Lines().back(),
            "Análise interrompida pelo usuário em f=1 Hz (#1). Resultados parciais salvos em "
            "sweep.ac.tab.");
  std::ifstream in("sweep.ac.tab");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);  // the header and the row of 1 Hz, whole
  EXPECT_EQ(lines[0], "f dB(1) fase(1) dB(2) fase(2) dB(jV1) fase(jV1) ");
  std::istringstream row(lines[1]);
  int fields = 0;
  for (std::string w; row >> w;) ++fields;
  EXPECT_EQ(fields, 7);
  ASSERT_FALSE(host.monitor.seen.empty());
  EXPECT_STREQ(host.monitor.seen.front().axis.name, "f");
  EXPECT_EQ(host.monitor.seen.front().total, 6001);
  EXPECT_EQ(host.monitor.seen.back().state, RunState::kInterrupted);
  EXPECT_EQ(app->plot.OpenDialog1.FileName(), "sweep.ac.tab");
  EXPECT_FALSE(app->log.Lines().end()[-2].starts_with("Terminado"));
}
