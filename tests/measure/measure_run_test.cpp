// The measures of a run from a table on disk: the log line of each, a refusal with its line
// while the others are made, PARAM over earlier measures, NAME.meas and NAME.four, and a
// file that cannot be written.

#include "measure/measure_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Logged(const MessageLog& log, const std::string& line) {
  for (const std::string& l : log.Lines())
    if (l == line) return true;
  return false;
}

// A ramp v(1) = 1000 t from 0 to 1 ms, and a 1 kHz sine in node 2.
void WriteTable(const char* path) {
  std::ofstream out(path);
  out << "t 1 2 \n";
  for (int i = 0; i <= 1000; ++i) {
    const double t = i * 1e-6;
    out << t << " " << 1000 * t << " " << std::sin(2 * 3.141592653589793 * 1000 * t) << "\n";
  }
}

TEST(MeasureRun, MakesWhatItCanLogsWhyNotAndWritesTheFiles) {
  const ScratchFolder folder("vorn_measure");
  WriteTable("c.tab");
  MessageLog log;
  std::vector<int> marks;
  MeasureRun run(log, [&marks](int line) { marks.push_back(line); });
  run.Prepare({{5, false, " TRAN meio WHEN v(1)=0.5"},
               {6, false, " TRAN nunca WHEN v(1)=7"},
               {7, false, " TRAN dobro PARAM='2*meio'"},
               {8, false, " TRAN usa PARAM=nunca+1"},
               {9, false, " AC ganho MAX dB(2)"},
               {10, false, " TRAN"},
               {11, true, " 1k v(2) v(9)"}});
  EXPECT_TRUE(Logged(log, ".MEAS inválido: falta o nome da medida (linha 10)."));
  EXPECT_TRUE(run.Wants(MeasureAnalysis::kTran));
  EXPECT_TRUE(run.Wants(MeasureAnalysis::kAc));
  run.Make(MeasureAnalysis::kTran, "c.tab");
  EXPECT_FALSE(run.Wants(MeasureAnalysis::kTran));
  EXPECT_TRUE(Logged(log, "Medida meio = 0.000500000"));
  EXPECT_TRUE(Logged(log, "Medida nunca não foi feita: v(1) não cruza 7 (CROSS=1) (linha 6)."));
  EXPECT_TRUE(Logged(log, "Medida dobro = 0.00100000"));
  EXPECT_TRUE(Logged(log, "Medida usa não foi feita: a medida nunca não foi feita (linha 8)."));
  bool thd = false;  // the sine's, only the table's rounding
  for (const std::string& l : log.Lines())
    if (l.rfind("THD de v(2) = ", 0) == 0) thd = std::stod(l.substr(14)) < 1e-3;
  EXPECT_TRUE(thd);
  EXPECT_FALSE(run.Finish("c.meas", "c.four"));
  EXPECT_TRUE(
      Logged(log, "Medida ganho não foi feita: o netlist não tem análise AC (linha 9)."));
  EXPECT_EQ(run.FirstFailedLine(), 6);
  EXPECT_EQ(log.Lines().back(),
            "Medidas não feitas: nunca (linha 6), usa (linha 8), ganho (linha 9), .MEAS (linha 10), "
            ".FOUR de v(9) (linha 11).");
  EXPECT_EQ(Read("c.meas"), "meio nunca dobro usa ganho\n0.0005 nan 0.001 nan nan\n");
  const std::string four = Read("c.four");
  // The column not made keeps its place, with nan.
  EXPECT_EQ(four.substr(0, four.find('\n')),
            "h f(v(2)) A(v(2)) fase(v(2)) An(v(2)) f(v(9)) A(v(9)) fase(v(9)) An(v(9))");
  EXPECT_NE(four.find("\n1 1000 1 "), std::string::npos) << four;
  EXPECT_NE(four.find(" nan nan nan nan\n9 "), std::string::npos) << four;
  EXPECT_NE(four.find("\nTHD(%) "), std::string::npos) << four;
  EXPECT_NE(four.find(" nan\n", four.find("THD(%)")), std::string::npos) << four;
  // Each message about a line was told with its line, and the mark cleared after it.
  EXPECT_NE(std::find(marks.begin(), marks.end(), 6), marks.end());
  EXPECT_EQ(marks.back(), 0);
}

TEST(MeasureRun, AllMadeSucceedsAndAnUnwritableFileFails) {
  const ScratchFolder folder("vorn_measure");
  WriteTable("c.tab");
  MessageLog log;
  MeasureRun run(log, nullptr);
  run.Prepare({{3, false, " tran pico MAX v(2)"}});
  run.Make(MeasureAnalysis::kTran, "c.tab");
  EXPECT_TRUE(Logged(log, "Medida pico = 1.00000"));
  EXPECT_TRUE(run.Finish("c.meas", "c.four"));
  EXPECT_TRUE(Logged(log, "Medidas salvas em c.meas."));
  EXPECT_FALSE(std::ifstream("c.four").good());  // no .FOUR line, no file

  MessageLog log2;
  MeasureRun again(log2, nullptr);
  again.Prepare({{3, false, " tran pico MAX v(2)"}});
  again.Make(MeasureAnalysis::kTran, "c.tab");
  EXPECT_FALSE(again.Finish("sem/pasta/c.meas", "c.four"));
  ASSERT_FALSE(log2.Lines().empty());
  EXPECT_EQ(log2.Lines().back().rfind("Não foi possível salvar as medidas em sem/pasta/c.meas: ", 0),
            0u)
      << log2.Lines().back();
  // Never over the netlist itself, which stays as it was.
  std::ofstream("c.net") << "título\n";
  MessageLog log4;
  MeasureRun over(log4, nullptr);
  over.Prepare({{3, false, " tran pico MAX v(2)"}});
  over.Make(MeasureAnalysis::kTran, "c.tab");
  EXPECT_FALSE(over.Finish("c.net", "c.four", "./c.net"));
  EXPECT_TRUE(Logged(log4, "Não foi possível salvar as medidas em c.net: é o próprio netlist."));
  EXPECT_EQ(Read("c.net"), "título\n");
  // A missing table fails every measure of its analysis, with why.
  MessageLog log3;
  MeasureRun missing(log3, nullptr);
  missing.Prepare({{4, false, " TRAN pico MAX v(2)"}});
  missing.Make(MeasureAnalysis::kTran, "nada.tab");
  EXPECT_TRUE(Logged(
      log3, "Medida pico não foi feita: a tabela nada.tab não pôde ser aberta (linha 4)."));
}

}  // namespace

namespace {

TEST(MeasureRun, FirstBlockEndsWhereXTurnsBack) {
  const struct {
    std::vector<double> x;
    size_t rows;
  } cases[] = {
      {{0, 1, 2, 0, 1, 2}, 3},  // a family of two curves
      {{5, 4, 3, 5, 4}, 3},     // swept downwards
      {{0, 0, 1, 2}, 4},        // a repeated x does not turn
      {{0, 1, 2}, 3},
      {{}, 0},
  };
  for (const auto& k : cases) EXPECT_EQ(FirstBlock(k.x), k.rows);
}

}  // namespace

namespace {

TEST(MeasureRun, EachPassOfAStepSeriesIsARow) {
  const ScratchFolder folder("vorn_measure");
  std::ofstream("a.tab") << "t 1 \n0 0\n1 1\n";
  std::ofstream("b.tab") << "t 1 \n0 0\n1 4\n";
  MessageLog log;
  MeasureRun run(log, nullptr);
  run.Prepare({{3, false, " TRAN meio WHEN v(1)=0.5"}, {4, false, " TRAN x MEDIANA v(1)"},
               {5, true, " 1 v(1)"}});
  run.BeginPass("c_p1.four", "c.net");
  run.Make(MeasureAnalysis::kTran, "a.tab");
  run.BeginPass("c_p2.four", "c.net");
  run.Make(MeasureAnalysis::kTran, "b.tab");
  EXPECT_FALSE(run.Finish("c.meas", "c.four", "c.net"));  // x never parses
  EXPECT_EQ(Read("c.meas"), "passo meio x\n1 0.5 nan\n2 0.125 nan\n");
  EXPECT_TRUE(std::ifstream("c_p1.four").good());
  EXPECT_TRUE(std::ifstream("c_p2.four").good());
  EXPECT_FALSE(std::ifstream("c.four").good());
  // The refused line is said once, not once a step.
  EXPECT_EQ(log.Lines().back(), "Medidas não feitas: x (linha 4).");
}

}  // namespace

namespace {

// Names are one in any case: a repeat is refused as its line is read (NAME.meas keeps one
// column), and PARAM finds a name in any case. A PARAM that does not parse is refused as
// its line is read, before any table; a .FOUR column is given once.
TEST(MeasureRun, RepeatedNamesBadParamsAndRepeatedFourierColumnsAreTakenAtReading) {
  const ScratchFolder folder("vorn_measure");
  WriteTable("c.tab");
  MessageLog log;
  MeasureRun run(log, nullptr);
  run.Prepare({{5, false, " TRAN tau WHEN v(1)=0.5"},
               {6, false, " TRAN TAU MAX v(2)"},
               {7, false, " TRAN Dobro PARAM='TAU*2'"},
               {8, false, " TRAN dobro PARAM=1"},
               {9, false, " TRAN aberto PARAM='(tau*2'"},
               {10, false, " TRAN meia PARAM=tau*"},
               {11, false, " TRAN zero PARAM=tau/(tau-tau)"},
               {12, true, " 1k v(2) v(2)"},
               {13, true, " 1k 1 v(2)"},
               {14, true, " 2k v(2)"}});
  const std::vector<std::string> read = log.Lines();  // before any table
  const std::string once =
      "A coluna v(2) já está no .FOUR da linha 12: os seus componentes saem uma vez.";
  for (const std::string& line : {
           std::string("Medida TAU não foi feita: o nome já é o da medida tau da linha 5 "
                       "(maiúsculas e minúsculas não contam) (linha 6)."),
           std::string("Medida dobro não foi feita: o nome já é o da medida Dobro da linha 7 "
                       "(maiúsculas e minúsculas não contam) (linha 8)."),
           std::string("Medida aberto não foi feita: falta \")\" (linha 9)."),
           std::string("Medida meia não foi feita: expressão incompleta (linha 10)."),
           std::string(".FOUR de v(2) não foi feito: a coluna já está no .FOUR de 1000 Hz da "
                       "linha 12, e cada coluna sai uma vez nos componentes de Fourier (linha 14).")})
    EXPECT_NE(std::find(read.begin(), read.end(), line), read.end()) << line;
  EXPECT_EQ(std::count(read.begin(), read.end(), once), 2);
  run.Make(MeasureAnalysis::kTran, "c.tab");
  EXPECT_TRUE(Logged(log, "Medida Dobro = 0.00100000"));
  EXPECT_TRUE(Logged(log, "Medida zero não foi feita: divisão por zero (linha 11)."));
  EXPECT_FALSE(run.Finish("c.meas", "c.four"));
  EXPECT_EQ(log.Lines().back(),
            "Medidas não feitas: TAU (linha 6), dobro (linha 8), aberto (linha 9), meia (linha 10), "
            "zero (linha 11), .FOUR de v(2) (linha 14).");
  const std::string meas = Read("c.meas");
  EXPECT_EQ(meas.substr(0, meas.find('\n')), "tau Dobro aberto meia zero");
  const std::string four = Read("c.four");
  EXPECT_EQ(four.substr(0, four.find('\n')),
            "h f(v(2)) A(v(2)) fase(v(2)) An(v(2)) f(1) A(1) fase(1) An(1)");
}

// FROM/TO past the run are cut to it, and the log says over what it measured.
TEST(MeasureRun, BandPastTheRunIsMeasuredOverTheRun) {
  const ScratchFolder folder("vorn_measure");
  WriteTable("c.tab");  // 0 to 1 ms; v(1) = 1000 t
  MessageLog log;
  MeasureRun run(log, nullptr);
  run.Prepare({{3, false, " TRAN media AVG v(1) FROM=0.5m TO=7m"},
               {4, false, " TRAN fora MAX v(1) FROM=2m TO=3m"}});
  run.Make(MeasureAnalysis::kTran, "c.tab");
  EXPECT_TRUE(Logged(log, "Medida media = 0.750000"));
  EXPECT_TRUE(Logged(log, "Medida media: o intervalo de 0.0005 a 0.007 passa da análise; foi "
                          "medido de 0.0005 a 0.001."));
  EXPECT_TRUE(Logged(log, "Medida fora não foi feita: o intervalo de 0.002 a 0.003 fica fora da "
                          "análise, que vai de 0 a 0.001 (linha 4)."));
}

// A band given by one edge that lies past the run (its other edge is the run's own) is
// refused by the edge written, FROM, TO or TD, not by an edge the line never gave; an edge
// written after the other inside the run keeps its message.
TEST(MeasureRun, OneEdgePastTheRunIsNamedAsWritten) {
  const ScratchFolder folder("vorn_measure");
  WriteTable("c.tab");  // 0 to 1 ms; v(1) = 1000 t
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {" TRAN m AVG v(1) FROM=2m", "FROM=0.002 fica fora da análise, que vai de 0 a 0.001"},
      {" TRAN m MAX v(1) TO=-1m", "TO=-0.001 fica fora da análise, que vai de 0 a 0.001"},
      {" TRAN m WHEN v(1)=0.5 FROM=3m", "FROM=0.003 fica fora da análise, que vai de 0 a 0.001"},
      {" TRAN m TRIG v(1) VAL=0.2 TARG v(1) VAL=0.5 TD=2m",
       "TARG: TD=0.002 fica fora da análise, que vai de 0 a 0.001"},
      {" TRAN m WHEN v(1)=0.5 TD=0.8m TO=0.6m", "TD=0.0008 está depois de TO=0.0006"},
      {" TRAN m AVG v(1) FROM=0.8m TO=0.2m", "FROM=0.0008 está depois de TO=0.0002"},
  };
  for (const auto& k : cases) {
    MessageLog log;
    MeasureRun run(log, nullptr);
    run.Prepare({{3, false, k.line}});
    run.Make(MeasureAnalysis::kTran, "c.tab");
    EXPECT_TRUE(Logged(log, std::string("Medida m não foi feita: ") + k.why + " (linha 3)."))
        << k.line << "\n" << (log.Lines().empty() ? "" : log.Lines().back());
  }
}

}  // namespace
