// Files a user may hand the program by mistake, and names outside ASCII: each run ends with
// a clear message or works, and nothing is written where it should not be.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "plot/curve_loader.h"
#include "robustness/run_fixture.h"
#include "spectrum/spectral_axes.h"

namespace {

constexpr const char* kDivider =
    "divisor\n"
    "V1 1 0 DC 10\n"
    "R1 1 2 1000\n"
    "R2 2 0 1000\n"
    ".TRAN 1e-3 1e-3 BE\n";

using RunInputs = RunInFolder;

TEST_F(RunInputs, NetlistThatIsAFolderIsRefusedBeforeReading) {
  std::filesystem::create_directory("pasta.net");
  EXPECT_EQ(Run("pasta.net"), RunOutcome::kNotStarted);
  EXPECT_TRUE(Logged("Arquivo pasta.net inexistente."));
  EXPECT_TRUE(Logged("(pasta.net é uma pasta, não um arquivo de netlist.)"));
  EXPECT_FALSE(LoggedStart("Lendo netlist"));
}

// /dev/zero would be read without end (its first line, the title, never ends); a pipe is a
// netlist like any file.
TEST_F(RunInputs, NetlistThatIsADeviceIsRefusedBeforeReadingAndAPipeIsRead) {
  std::filesystem::create_symlink("/dev/zero", "zeros.net");
  EXPECT_EQ(Run("zeros.net"), RunOutcome::kNotStarted);
  EXPECT_TRUE(Logged("Arquivo zeros.net inexistente."));
  EXPECT_TRUE(Logged("(zeros.net é um dispositivo, não um arquivo de netlist.)"));
  EXPECT_FALSE(LoggedStart("Lendo netlist"));

  ASSERT_EQ(mkfifo("canal.net", 0600), 0);
  std::thread writer([] { std::ofstream("canal.net") << kDivider; });
  EXPECT_EQ(Run("canal.net"), RunOutcome::kSucceeded);
  writer.join();
  EXPECT_TRUE(std::filesystem::exists("canal.tab"));
}

TEST_F(RunInputs, BinaryFilesAndNulBytesAreRefusedWithTheirLine) {
  // An executable's start: a long first line (the title, dropped whole), then NULs.
  std::string executable = std::string("\x7f" "ELF\2\1\1", 7) + std::string(300, '\0') + "\n";
  executable += std::string("\x03\0>\0\1\0\0\0\x10\x10", 11);
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte.push_back(char(c));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // start of the line that ends the run
  };
  const Case cases[] = {
      {"executable", executable, "A linha 2 de dados.net contém um caractere nulo"},
      // Without the check, the NUL would cut the line to R1 1 2 10: a wrong resistance.
      {"NUL inside a value",
       std::string("titulo\nV1 1 0 DC 1\nR1 1 2 10\0" "00\n", 30) + "R2 2 0 1\n",
       "A linha 3 de dados.net contém um caractere nulo"},
      // Bytes 11..209 (the line limit) come first: they are no element.
      {"every byte value", everyByte, "Elemento desconhecido: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->log = MessageLog{};
    Write("dados.net", c.bytes);
    EXPECT_EQ(Run("dados.net"), RunOutcome::kNotStarted);
    EXPECT_TRUE(LoggedStart(c.message)) << app->log.Lines().back();
    EXPECT_FALSE(std::filesystem::exists("dados.tab"));
  }
}

TEST_F(RunInputs, TableThatCannotBeCreatedEndsTheRunWithItsName) {
  // The table of div.net is div.tab, here a folder; with the window's settings the table is
  // Etabela, here in a folder that does not exist.
  Write("div.net", kDivider);
  std::filesystem::create_directory("div.tab");
  EXPECT_EQ(Run("div.net"), RunOutcome::kNotStarted);
  EXPECT_TRUE(Logged("Não foi possível criar a tabela div.tab."));

  app->form1.CBignorar.SetChecked(true);
  app->form2.Etabela.SetText("nao/existe/div.tab");
  EXPECT_EQ(Run("div.net"), RunOutcome::kNotStarted);
  EXPECT_TRUE(Logged("Não foi possível criar a tabela nao/existe/div.tab."));
}

TEST_F(RunInputs, Utf8AndLatin1FileAndNodeNamesWork) {
  struct Case {
    const char* what;
    std::string netlist, table, node;
  };
  const Case cases[] = {
      {"UTF-8", "divisão_ç.net", "divisão_ç.tab", "saída"},
      {"Latin-1", "divis\xe3o_\xe7.net", "divis\xe3o_\xe7.tab", "sa\xed" "da"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.netlist, "divisor\nV1 1 0 DC 10\nR1 1 " + c.node + " 1000\nR2 " + c.node +
                         " 0 1000\n.TRAN 1e-3 1e-3 BE\n");
    ASSERT_EQ(Run(c.netlist), RunOutcome::kSucceeded);
    const std::string start = "t 1 " + c.node + " jV1 \n0 10 5 -0.005\n";
    EXPECT_EQ(Contents(c.table).substr(0, start.size()), start);

    // The plot window finds the column by that name.
    PlotState& plot = app->plot;
    plot.Memo1.SetLines({c.table + " t " + c.node});
    ASSERT_TRUE(LoadCurves(plot, app->log, host));
    EXPECT_EQ(plot.table->curves[1].yColumn, 3);
    EXPECT_EQ(plot.table->curves[1].yData[1], 5);
  }
}

TEST_F(RunInputs, PaletteFileThatIsAFolderGivesTheGreyPalette) {
  std::filesystem::create_directory("vorn.xpl");
  Palette palette;
  palette.fill({1, 2, 3});
  LoadPalette(palette, SpectralControls{}, app->log);
  EXPECT_TRUE(Logged("Arquivo vorn.xpl não encontrado. Paleta de tons de cinza inicializada."));
  EXPECT_EQ(ColorOf(palette[0]), 0x000000u);
  EXPECT_EQ(ColorOf(palette[200]), 0xC8C8C8u);
}

}  // namespace
