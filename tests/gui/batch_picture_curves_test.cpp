// The curves of the batch picture (`--png`) are every node voltage of the table, its nodes
// told from its currents by the rule of the graph's units: a node named "jout" or "j1" is
// drawn (the picture used to end its curves at the first name starting with "j").

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <string>
#include <vector>

#include "plot/graph_png_qt.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/scratch_folder.h"

namespace {

struct BatchPicture : ::testing::Test {
  ScratchFolder scratch{"vorn_gui_picture"};
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);

  // The columns drawn against x, after SaveGraphPng of `table` into "g.png".
  std::vector<std::string> Drawn(const std::string& table, int sweepColumns = 1) {
    std::remove("g.png");
    if (!SaveGraphPng(*app, table, "g.png", sweepColumns)) return {"(falhou)"};
    EXPECT_FALSE(QImage("g.png").isNull()) << table;
    std::vector<std::string> drawn;
    const CurveTable& curves = *app->plot.table;
    for (int i = 1; i <= curves.curveCount; ++i)
      drawn.push_back(curves.curves[size_t(i)].yName.c_str());
    return drawn;
  }
};

// Writes a table of `heading` with two rows of values that rise along each column.
void Table(const std::string& name, const std::string& heading) {
  std::ofstream out(name);
  out << heading << "\n";
  size_t columns = 1;
  for (const char c : heading) columns += c == ' ';
  for (int row = 0; row < 2; ++row) {
    for (size_t k = 0; k < columns; ++k) out << (k ? " " : "") << row + int(k) + 1;
    out << "\n";
  }
}

TEST_F(BatchPicture, EveryNodeOfTheTableIsACurve) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* file;
    const char* heading;
    int sweepColumns;
    Names drawn;
  } const cases[] = {
      // A table of the old shape draws what it drew before.
      {"a.tab", "t 1 2 jV1 jL1", 1, {"1", "2"}},
      {"b.tab", "t jout j1 a jV1 jxH1 jyH1", 1, {"jout", "j1", "a"}},
      {"c.tab", "t jout", 1, {"jout"}},
      // A node named like a current among other nodes is one.
      {"d.tab", "t jV1 a jL1", 1, {"jV1", "a"}},
      {"e.ac.tab", "f dB(jout) fase(jout) dB(j1) fase(j1) dB(jV1) fase(jV1)", 1,
       {"dB(jout)", "dB(j1)"}},
      {"f.ac.tab", "f dB(1) fase(1) dB(2) fase(2) dB(jV1) fase(jV1)", 1, {"dB(1)", "dB(2)"}},
      {"g.dc.tab", "V1 jout 2 jV1", 1, {"jout", "2"}},
      // A DC family: its outer sweep, the second column, is no curve.
      {"h.dc.tab", "V1 R2 jout j1 jV1", 2, {"jout", "j1"}},
      // Nothing but currents, or nothing at all: no picture, said so.
      {"i.tab", "t jV1", 1, {"(falhou)"}},
      {"j.tab", "", 1, {"(falhou)"}},
  };
  for (const Case& c : cases) {
    Table(c.file, c.heading);
    EXPECT_EQ(Drawn(c.file, c.sweepColumns), c.drawn) << c.heading;
    if (c.drawn.front() == "(falhou)") {
      EXPECT_EQ(app->log.Lines().back(), std::string("Nenhuma tensão nodal na tabela ") + c.file + ".");
    }
  }
}

// The same through a run: the transient, frequency and DC tables of a circuit whose nodes
// are jout, j1 and a.
TEST_F(BatchPicture, ARunWithNodesNamedJDrawsThemAll) {
  std::ofstream("jnos.net") << "Nos j\n"
                               "V1 jout 0 DC 1\n"
                               "R1 jout j1 1000\n"
                               "C1 j1 0 1e-7\n"
                               "R2 j1 a 1000\n"
                               "R3 a 0 1000\n"
                               ".TRAN 1e-3 1e-5 BE 1\n"
                               ".AC V1 DEC 5 10 100k\n"
                               ".DC V1 0 1 0.5\n";
  app->form1.OpenDialog1.SetFileName("jnos.net");
  ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);
  EXPECT_EQ(Drawn("jnos.tab"), (std::vector<std::string>{"jout", "j1", "a"}));
  EXPECT_EQ(Drawn("jnos.ac.tab"), (std::vector<std::string>{"dB(jout)", "dB(j1)", "dB(a)"}));
  EXPECT_EQ(Drawn("jnos.dc.tab"), (std::vector<std::string>{"jout", "j1", "a"}));
}

}  // namespace
