#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/plot_fixture.h"
#include "plot/table_selection.h"

namespace {

// A result table as a run writes it: heading "t 1 2 jV1 " and rows of four numbers.
const char* kResultTable =
    "t 1 2 jV1 \n"
    "0 0 0 0\n"
    "0.5 1 2 -0.001\n"
    "1 2 4 -0.002\n";

using CurveLoader = PlotFixture;

// The list starts out with its heading line alone, which names no curve. The load then fails with
// a message, and the graph window stays closed.
TEST_F(CurveLoader, DefaultListHasNothingToPlot) {
  EXPECT_FALSE(LoadCurves(*plot, log, host));
  EXPECT_TRUE(Logged("Nada a plotar"));
  EXPECT_FALSE(plot->table->curvesLoaded);
  EXPECT_FALSE(host.WasShown(FormId::TForm4));
}

TEST_F(CurveLoader, ResultTableByNamesGivesExtentsScalesAndShowsTheGraph) {
  const std::string file = Write("rc.tab", kResultTable);
  List({"* comentário", file + " t 2"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  const Curve& c = CurveAt(1);
  // The selectors "t" and "2" are heading names here, not positions: in "t 1 2 jV1" the name "2"
  // stands in the third column, hence yColumn 3.
  EXPECT_EQ(c.xColumn, 1);
  EXPECT_EQ(c.yColumn, 3);
  EXPECT_EQ(c.rowCount, 3);
  // Row 3 of the table is "1 2 4 -0.002", and its third word is 4.
  EXPECT_EQ(c.yData[3], 4);
  EXPECT_EQ(c.xMin, 0);
  EXPECT_EQ(c.xMax, 1);
  EXPECT_EQ(c.yMax, 4);
  EXPECT_TRUE(Logged("Tabela 1: Arquivo: " + file + "; Col1: t; Col2: 2"));
  EXPECT_TRUE(Logged("Colunas: t 1 2 jV1 "));
  EXPECT_TRUE(Logged("Tabela 1: t x 2"));
  EXPECT_TRUE(Logged("A tabela 1, " + file + ", tem 3 linhas e está nas colunas 1 e 3"));
  EXPECT_EQ(plot->Exmax.Text(), "1");
  EXPECT_EQ(plot->Eymax.Text(), "4");
  EXPECT_TRUE(plot->table->curvesLoaded);
  EXPECT_TRUE(host.WasShown(FormId::TForm4));
  // An image cached from earlier curves would no longer match the new ones, so a load has to leave
  // the cache invalid.
  EXPECT_FALSE(plot->graph.imageCacheValid);
}

TEST_F(CurveLoader, PathWithBlanksBeforeItsFirstDotIsOneFileName) {
  // Both the folder and the file name hold a blank. Splitting the line at blanks alone would end
  // the name at "meus" and take "dados/tabela" for a column.
  std::filesystem::create_directories(dir / "meus dados");
  const std::string file = Write("meus dados/tabela rc.tab", kResultTable);
  List({file + " t 1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_EQ(CurveAt(1).fileName.View(), file);
  EXPECT_EQ(CurveAt(1).rowCount, 3);
}

TEST_F(CurveLoader, MalformedLinesAreIgnoredWithoutUsingACurveNumber) {
  const std::string file = Write("rc.tab", kResultTable);
  // In order: no dot to mark a file name, only one column, an empty line, and a good line. The
  // first three are logged and passed over, so the fourth still becomes curve 1.
  List({"semponto t 1", file + " t", "", file + " t 1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_TRUE(Logged("Comando ignorado:[semponto t 1]"));
  EXPECT_TRUE(Logged("Comando ignorado:[" + file + " t]"));
  EXPECT_TRUE(Logged("Comando ignorado:[]"));
  EXPECT_TRUE(Logged("Tabela 1: Arquivo: " + file + "; Col1: t; Col2: 1"));
  EXPECT_EQ(plot->table->curveCount, 1);
}

TEST_F(CurveLoader, MoreThanTwentyCurvesPlotNothing) {
  const std::string file = Write("rc.tab", kResultTable);
  const std::string line = file + " t 1";
  // Once 20 curves are accepted, a further line that is not a comment is one too many, even an
  // empty one that would otherwise just be ignored. Comments stay free, both between the curves
  // and after the last.
  struct Case {
    const char* what;
    std::vector<std::string> extra;  // after 20 accepted lines with comments between them
  } cases[] = {{"a 21st curve", {line}}, {"an empty line", {""}}, {"only comments", {"* x"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.insert(lines.end(), {line, "* entre curvas"});
    lines.insert(lines.end(), c.extra.begin(), c.extra.end());
    List(lines);
    log = MessageLog();
    host = RecordingHost();
    // The expected outcome hangs on the text of the case's name, so renaming "only comments"
    // changes what is checked.
    const bool tooMany = std::string(c.what) != "only comments";
    EXPECT_EQ(LoadCurves(*plot, log, host), !tooMany);
    EXPECT_EQ(Logged("Excedido o número máximo de curvas: 20."), tooMany);
    EXPECT_EQ(host.WasShown(FormId::TForm4), !tooMany);
    // With too many curves not even the first file is opened: the whole list is counted before
    // reading starts.
    EXPECT_EQ(Logged("Lendo arquivo " + file), !tooMany);
  }
}

TEST_F(CurveLoader, RepeatedHeadingNameMovesToTheLaterColumn) {
  const std::string file = Write("h.tab", "t v1 v1 j1\n0 1 2 3\n");
  List({file + " v1 j1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  // v1 heads columns 2 and 3 and the later one wins, so x comes from column 3, whose value in the
  // row "0 1 2 3" is 2.
  EXPECT_EQ(CurveAt(1).xColumn, 3);
  EXPECT_EQ(CurveAt(1).yColumn, 4);
  EXPECT_EQ(CurveAt(1).xData[1], 2);
}

TEST_F(CurveLoader, NumberedColumnsSkipTheHeadingLine) {
  const std::string file = Write("rc.tab", kResultTable);
  // With names off the selectors are column positions. The heading is then just a line that does
  // not start with a number: it is reported and dropped, and "0 0 0 0" becomes row 1.
  plot->CBnomes.SetChecked(false);
  List({file + " 1 3"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_TRUE(Logged("Linha que seria 1 ignorada: t"));
  EXPECT_EQ(CurveAt(1).rowCount, 3);
  EXPECT_EQ(CurveAt(1).xColumn, 1);
  EXPECT_EQ(CurveAt(1).yColumn, 3);
  EXPECT_EQ(CurveAt(1).yData[1], 0);
  EXPECT_EQ(CurveAt(1).yData[3], 4);
}

TEST_F(CurveLoader, TextLinesAmongRowsAreSkippedWithoutUsingARowNumber) {
  const std::string file = Write("mix.tab", "t 1\r\n0 1\r\n  fim de trecho\r\n\r\n1 3\r\n");
  List({file + " t 1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  // The number is the file's own line (mended: it used to be the row it would have been).
  EXPECT_TRUE(Logged("Linha que seria 3 ignorada:   fim"));
  EXPECT_TRUE(Logged("Linha que seria 4 ignorada: "));
  EXPECT_EQ(CurveAt(1).rowCount, 2);
  EXPECT_EQ(CurveAt(1).yData[2], 3);  // the carriage returns were dropped
}

TEST_F(CurveLoader, FailuresEndTheLoadWithTheirMessage) {
  const std::string table = Write("rc.tab", kResultTable);
  // Its second data row has two words only, so column b, the third, is missing there, and the
  // message counts that row as 2 without the heading.
  const std::string shortRow = Write("curta.tab", "t a b\n0 1 2\n1 2\n2 3 4\n");
  // A folder, and a file that opens but whose first read fails (the process's own memory
  // at address 0), are tables that cannot be read: no empty curve (#15). So is a device.
  const std::string folder = (dir / "pasta.tab").string();
  std::filesystem::create_directory(folder);
  const std::string unreadable = (dir / "memoria.tab").string();
  std::filesystem::create_symlink("/proc/self/mem", unreadable);
  const std::string device = (dir / "zeros.tab").string();
  std::filesystem::create_symlink("/dev/zero", device);
  // Messages are the expected last lines of the log, in order. Column 0 is refused with the same
  // text as a word, since positions start at 1. When both columns are missing from a row, as with
  // 7 and 9, both are reported before the load stops.
  struct Case {
    std::string line;
    bool names;
    std::vector<std::string> messages;
  } cases[] = {
      {dir.string() + "/falta.tab t 1", true,
       {"Arquivo 1 não encontrado: " + dir.string() + "/falta.tab."}},
      {folder + " t 1", true, {"Lendo arquivo " + folder, "Arquivo 1 não encontrado: " + folder + "."}},
      {folder + " 1 2", false, {"Lendo arquivo " + folder, "Arquivo 1 não encontrado: " + folder + "."}},
      {unreadable + " t 1", true,
       {"Lendo arquivo " + unreadable, "Arquivo 1 não encontrado: " + unreadable + "."}},
      {unreadable + " 1 2", false,
       {"Lendo arquivo " + unreadable, "Arquivo 1 não encontrado: " + unreadable + "."}},
      // A device is no table: /dev/zero would give empty lines without end.
      {device + " t 1", true, {"Lendo arquivo " + device, "Arquivo 1 não encontrado: " + device + "."}},
      {device + " 1 2", false, {"Lendo arquivo " + device, "Arquivo 1 não encontrado: " + device + "."}},
      {table + " tempo 1", true, {"Coluna tempo não encontrada."}},
      {table + " t v9", true, {"Coluna v9 não encontrada."}},
      {table + " t x", false, {"As colunas tem que ser números se os nomes não são usados."}},
      {table + " 0 2", false, {"As colunas tem que ser números se os nomes não são usados."}},
      {shortRow + " t b", true,
       {"Coluna 3 não encontrada na linha 2 da tabela 1 " + shortRow}},
      {shortRow + " 7 9", false,
       {"Coluna 7 não encontrada na linha 1 da tabela 1 " + shortRow,
        "Coluna 9 não encontrada na linha 1 da tabela 1 " + shortRow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log = MessageLog();
    host = RecordingHost();
    plot->CBnomes.SetChecked(c.names);
    // A text no load would write, so that a scale box touched by a failed load shows up below.
    plot->Exmin.SetText("intocado");
    List({c.line});
    EXPECT_FALSE(LoadCurves(*plot, log, host));
    // Guards the index below: with fewer log lines than messages the unsigned subtraction would
    // wrap to a huge position.
    ASSERT_GE(log.Lines().size(), c.messages.size());
    for (size_t k = 0; k < c.messages.size(); ++k)
      EXPECT_EQ(log.Lines()[log.Lines().size() - c.messages.size() + k], c.messages[k]);
    EXPECT_FALSE(plot->table->curvesLoaded);
    EXPECT_FALSE(host.WasShown(FormId::TForm4));
    EXPECT_EQ(plot->Exmin.Text(), "intocado");  // scales change only after a full load
  }
}

// The first 200000 rows are stored as they are; a longer table is read whole (the graph
// draws all of it, see long_table_test.cpp).
TEST_F(CurveLoader, ExactlyTheMaximumOfRowsLoadsFullyAndSaysSo) {
  std::string text = "t v\n";
  text.reserve(size_t(kMaxCurvePoints + 2) * 12);
  for (int j = 1; j <= kMaxCurvePoints + 1; ++j) text += std::to_string(j) + " 1\n";
  const std::string over = Write("mais.tab", text);
  text.erase(text.rfind(std::to_string(kMaxCurvePoints + 1)));
  const std::string exact = Write("exata.tab", text);
  for (const std::string& file : {exact, over}) {
    SCOPED_TRACE(file);
    log = MessageLog();
    List({file + " t v"});
    ASSERT_TRUE(LoadCurves(*plot, log, host));
    const bool longer = file == over;
    EXPECT_EQ(Logged("Número máximo de linhas, 200000, atingido"), !longer);
    EXPECT_EQ(Logged("A tabela 1, " + file + ", tem mais de 200000 linhas: o gráfico mostra "
                     "todas, a análise espectral usa as 200000 primeiras."),
              longer);
    EXPECT_EQ(CurveAt(1).rowCount, kMaxCurvePoints);
    EXPECT_EQ(CurveAt(1).tableRows, kMaxCurvePoints + longer);
    EXPECT_EQ(CurveAt(1).xData[kMaxCurvePoints], kMaxCurvePoints);
    EXPECT_EQ(CurveAt(1).xMax, kMaxCurvePoints + longer);
  }
}

TEST_F(CurveLoader, CurrentMultiplierRescalesOnlyColumnsNamedWithLowerCaseJ) {
  const std::string file = Write("i.tab", "t jV1 JV1\n0 0.002 0.002\n1 0.004 0.004\n");
  // The factor of 1000 turns 0.004 into 4 in jV1, in the data and in the extents alike. JV1, with
  // its capital, and the x column t keep their values.
  plot->Efatori.SetText("1000");
  List({file + " t jV1", file + " t JV1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_DOUBLE_EQ(CurveAt(1).yData[2], 4);
  EXPECT_DOUBLE_EQ(CurveAt(1).yMax, 4);
  EXPECT_DOUBLE_EQ(CurveAt(2).yData[2], 0.004);
  EXPECT_DOUBLE_EQ(CurveAt(1).xData[2], 1);

  // Selected by position, the same column stays at 0.004: the factor applies only when columns are
  // chosen by name.
  plot->CBnomes.SetChecked(false);
  List({file + " 1 2"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_DOUBLE_EQ(CurveAt(1).yData[2], 0.004);

  plot->Efatori.SetText("nada");  // leaves the previous multiplier
  plot->CBnomes.SetChecked(true);
  List({file + " t jV1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_DOUBLE_EQ(CurveAt(1).yData[2], 4);
}

TEST_F(CurveLoader, EqualValuesSpreadTheExtentByOneAndScalesTakeTheUnion) {
  const std::string flat = Write("flat.tab", "x y\n2 -1\n2 5\n2 3\n");
  const std::string other = Write("other.tab", "x y\n-3 0\n0 10\n");
  List({flat + " x y", other + " x y"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  // The x values are all 2, which would leave an extent of no width; the minimum moves down to 1
  // and the maximum stays at 2.
  EXPECT_EQ(CurveAt(1).xMin, 1);
  EXPECT_EQ(CurveAt(1).xMax, 2);
  // The scales join both curves: x from 1..2 and -3..0 gives -3..2, y from -1..5 and 0..10 gives
  // -1..10. Held by reference, s also shows the result of the second load below.
  const PlotScalesT& s = plot->table->PlotScales;
  EXPECT_EQ(s.xMin, -3);
  EXPECT_EQ(s.xMax, 2);
  EXPECT_EQ(s.yMin, -1);
  EXPECT_EQ(s.yMax, 10);
  EXPECT_EQ(plot->Exmin.Text(), "-3");
  EXPECT_EQ(plot->Eymax.Text(), "10");

  // With "Usar estas escalas" the boxes win; a box without a number keeps the computed bound.
  plot->CBescalas.SetChecked(true);
  plot->Exmin.SetText("-10");
  plot->Exmax.SetText("?");
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_EQ(s.xMin, -10);
  EXPECT_EQ(s.xMax, 2);
}

// Mended fault: a selected word that is not a number used to become a point whose value
// could end up as an extent. It is now a point that is not drawn and not measured, and the
// load says where it met the first one.
TEST_F(CurveLoader, WordThatIsNotANumberGivesAPointOutsideTheExtents) {
  // The count takes in "nan" as well as "erro", although strtod accepts the first. Only 1 and -2
  // are left to measure, which gives the y extents.
  const std::string file = Write("nan.tab", "t v\n0 1\n1 erro\n2 nan\n3 -2\n");
  List({file + " t v"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  const Curve& c = CurveAt(1);
  EXPECT_EQ(c.rowCount, 4);
  EXPECT_TRUE(std::isnan(c.yData[2]));
  EXPECT_TRUE(std::isnan(c.yData[3]));
  EXPECT_EQ(c.yMin, -2);
  EXPECT_EQ(c.yMax, 1);
  EXPECT_EQ(plot->Eymin.Text(), "-2");
  EXPECT_TRUE(Logged("Tabela 1, " + file +
                     ": 2 valor(es) não numérico(s), o primeiro na linha 2; esses pontos não "
                     "são desenhados."));
}

// Choosing a file does two things: it stores the name in the dialog and appends a line with the
// columns now in the boxes. Clearing the list removes the heading too.
TEST_F(CurveLoader, ListCommandsOfTheWindow) {
  plot->OpenDialog1.SetFileName("/tmp/rc.tab");
  plot->Ecoly.SetText("jV1");
  CopyCurveLine(*plot);
  ChooseTableFile(*plot, "/dados/outro.tab");
  EXPECT_EQ(plot->Memo1.Lines(), (std::vector<std::string>{kCurveListHeading, "/tmp/rc.tab t jV1",
                                                           "/dados/outro.tab t jV1"}));
  EXPECT_EQ(plot->OpenDialog1.FileName(), "/dados/outro.tab");
  ClearCurveList(*plot);
  EXPECT_TRUE(plot->Memo1.Lines().empty());

  // The four values go to the boxes in the order x minimum, x maximum, y minimum, y maximum,
  // written with at most 12 significant digits: -1234567.891234567 becomes -1234567.89123. Ticking
  // CBescalas makes the next load use these boxes.
  plot->table->PlotScales = {1.0 / 3, 2e-9, -1234567.891234567, 5};
  CopyScales(*plot);
  EXPECT_EQ(plot->Exmin.Text(), "0.333333333333");
  EXPECT_EQ(plot->Exmax.Text(), "2e-09");
  EXPECT_EQ(plot->Eymin.Text(), "-1234567.89123");
  EXPECT_EQ(plot->Eymax.Text(), "5");
  EXPECT_TRUE(plot->CBescalas.Checked());
}

TEST_F(CurveLoader, SpectralCurveMustBeALoadedCurve) {
  EditModel segments{"9999"};
  EXPECT_FALSE(SelectSpectralCurve(*plot, log, host, segments));
  EXPECT_TRUE(Logged("Curvas não lidas"));

  const std::string file = Write("rc.tab", kResultTable);
  List({file + " t 1", file + " t jV1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  // Two curves are loaded, so 0, 3 and -1 fall outside 1..2, and "x" is no number at all. The
  // message shows whatever whole number the box yields.
  for (const char* number : {"0", "3", "-1", "x"}) {
    SCOPED_TRACE(number);
    plot->Eespectro.SetText(number);
    // Set beforehand, so that the check below proves a refused number drops the earlier selection.
    plot->table->curveSelected = true;
    EXPECT_FALSE(SelectSpectralCurve(*plot, log, host, segments));
    EXPECT_EQ(log.Lines().back(), "Curva #" + std::to_string(plot->Eespectro.Whole()) + " não lida");
    EXPECT_FALSE(plot->table->curveSelected);
  }
  EXPECT_FALSE(host.WasShown(FormId::TForm6));
  EXPECT_EQ(segments.Text(), "9999");

  plot->Eespectro.SetText("2");
  // Both results belong to the curve chosen before, so a successful selection has to mark them as
  // not ready.
  plot->table->spectrumReady = plot->table->spectrogramReady = true;
  EXPECT_TRUE(SelectSpectralCurve(*plot, log, host, segments));
  EXPECT_TRUE(Logged("Espectrograma da curva #2"));
  EXPECT_EQ(log.Lines().back(), "Coluna 1: 1 (t); Coluna 2: 4 (jV1); Linhas: 3");
  // The segments box comes down from 9999 to 2 for a curve of three rows; the refused calls above
  // left it alone.
  EXPECT_EQ(segments.Text(), "2");
  EXPECT_EQ(plot->table->spectralCurve, 2);
  EXPECT_TRUE(plot->table->curveSelected);
  EXPECT_FALSE(plot->table->spectrumReady);
  EXPECT_FALSE(plot->table->spectrogramReady);
  EXPECT_TRUE(host.WasShown(FormId::TForm6));
}

}  // namespace

namespace {

// Every word of a selected column reads as strtod reads it, bit for bit: the decimals a run
// writes and every other text strtod takes (signs, hexadecimal, inf and nan, many digits,
// far exponents, trailing letters), or the point is not drawn when strtod finds no number.
TEST_F(CurveLoader, ColumnsReadAsStrtodReadsThem) {
  std::vector<std::string> words = {
      "0", "-0", "+5", "1", "1.", ".5", "-.5", "1e5", "1E5", "1e", "1e+", "1e-", "2.5e-3x",
      "1.5.3", "0x1p3", "0X10", "-0x.8", "inf", "-Infinity", "nan", "1nan", "12abc", "007",
      "1e22", "1e23", "1e-22", "1e-23", "123456789012345678", "9007199254740993",
      "0.1000000000000000055511151231257827", "00000000000000000000001.5", "1e400",
      "1e-400", "4.9e-324", "2.2250738585072011e-308", "-", "+", ".", "e5", "--1",
      "6.66667e-05", "-0.00333333", "999999", "1.23457e+20"};
  // A fixed seed gives the same 3000 words on each run, so a failing word can be met again.
  std::mt19937_64 generator(51);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 20), exponent(-30, 30);
  for (int i = 0; i < 3000; ++i) {
    std::string w = digit(generator) < 5 ? "-" : "";
    // The dot goes in before digit number point, counted from 0: n = 5 and point = 2 give
    // "12.345". As point is at least 1 the dot does not lead, and with point >= n the word has
    // none.
    const int n = length(generator), point = length(generator);
    for (int k = 0; k < n; ++k) {
      if (k == point) w += '.';
      w += char('0' + digit(generator));
    }
    if (digit(generator) < 6) w.append("e").append(std::to_string(exponent(generator)));
    words.push_back(w);
  }
  std::string text = "t v\n";
  // The x column holds the index j, a plain number, so a line whose y word is bad still counts as
  // a row. That keeps words[j] in step with row j + 1.
  for (size_t j = 0; j < words.size(); ++j) text += std::to_string(j) + " " + words[j] + "\n";
  List({Write("words.tab", text) + " t v"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  ASSERT_EQ(CurveAt(1).rowCount, int(words.size()));
  for (size_t j = 0; j < words.size(); ++j) {
    char* end = nullptr;
    const double expected = std::strtod(words[j].c_str(), &end);
    const double got = CurveAt(1).yData[j + 1];
    // Overflow such as "1e400" and the words inf and nan do parse, but are not finite, so they too
    // become points not drawn. The others are compared as bits, which tells -0 from 0.
    if (end == words[j].c_str() || !std::isfinite(expected))
      EXPECT_TRUE(std::isnan(got)) << words[j];
    else
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
          << words[j];
  }
}

// Mended: a heading longer than a read of 1999 characters is read whole, so that a column
// named far to the right is found; one beyond the longest heading read says it was cut. The
// line numbers of ignored lines are the file's own, after a long line as well.
TEST_F(CurveLoader, ALongHeadingIsReadWholeAndIgnoredLinesGiveTheirFileLine) {
  // A name of 2,500 characters before the wanted one, beyond the first read.
  const std::string heading = "t " + std::string(2500, 'x') + " v";
  std::string text = heading + "\n0 1 5\nnada\n" + "1 1 6" + std::string(2500, ' ') +
                     "\nfim\n2 1 7\n";
  List({Write("wide.tab", text) + " t v"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  EXPECT_EQ(CurveAt(1).yColumn, 3);
  EXPECT_EQ(CurveAt(1).yData[1], 5);
  EXPECT_TRUE(Logged("Linha que seria 3 ignorada: nada"));
  EXPECT_TRUE(Logged("Linha que seria 5 ignorada: fim"));
  EXPECT_FALSE(Logged("O cabeçalho"));

  const std::string endless = std::string(size_t(2) << 20, 'x') + " t\n0 1\n";
  List({Write("endless.tab", endless) + " t t"});
  EXPECT_FALSE(LoadCurves(*plot, log, host));
  EXPECT_TRUE(Logged("O cabeçalho da tabela 1 tem mais de 1048576 caracteres: só os primeiros "
                     "foram lidos."));
}

// Mended: a fifo as a table is refused at once instead of holding every window.
TEST_F(CurveLoader, AFifoIsRefusedWithoutWaiting) {
  const std::string path = ::testing::TempDir() + "vorn_curve_fifo.tab";
  std::remove(path.c_str());
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  List({path + " t 1"});
  EXPECT_FALSE(LoadCurves(*plot, log, host));
  EXPECT_TRUE(Logged("(" + path + " é um fifo, não um arquivo comum.)"));
  std::remove(path.c_str());
}

// Lines as a read of at most 1999 characters gives them: a line of exactly 1999 characters
// and its line feed are one line, a longer one goes on as the next line, a NUL byte ends a
// line's text (and the next line is taken as the rest of that read), the last line may lack
// its line feed. Across the reader's blocks as well.
TEST_F(CurveLoader, LinesAreSplitAsAReadOf1999CharactersSplitsThem) {
  std::string text = "t v\n";
  const std::string exact = "1 7" + std::string(1996, ' ');  // 1999 characters
  text += exact + "\n";
  // The first read takes "2 8" and 1996 blanks; the 4 blanks left over lead the row "99 5".
  text += "2 8" + std::string(2000, ' ') + "99 5\n";  // the rest "  99 5" is a row of its own
  // The length 12 is given because the NUL would otherwise end the string after "3 9".
  text += std::string("3 9\0garbage\n", 12);
  // Were this empty line read by itself, it would be reported as ignored, which the last loop
  // forbids.
  text += "\n";  // taken with the line above
  text += "4 10\r\n";
  std::string filler;
  // These lines come to 148890 bytes, enough to run past two blocks of 64 KiB.
  for (int j = 0; j < 20000; ++j) filler += "5 " + std::to_string(j) + "\n";  // past 64 KiB
  text += filler + "6 11";
  List({Write("lines.tab", text) + " t v"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  const Curve& c = CurveAt(1);
  // Five rows come before the filler, as the overlong line gives two, and the one after it has no
  // line feed.
  ASSERT_EQ(c.rowCount, 5 + 20000 + 1);
  const double expected[] = {1, 7, 2, 8, 99, 5, 3, 9, 4, 10};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(c.xData[size_t(r + 1)], expected[2 * r]) << r;
    EXPECT_EQ(c.yData[size_t(r + 1)], expected[2 * r + 1]) << r;
  }
  EXPECT_EQ(c.yData[size_t(5 + 20000)], 19999);
  EXPECT_EQ(c.yData[size_t(5 + 20000 + 1)], 11);
  // A piece cut at the wrong place could still leave the row count right, but text or an empty
  // line left over would be logged as ignored.
  for (const std::string& line : log.Lines())
    EXPECT_EQ(line.find("ignorada"), std::string::npos) << line;
}

}  // namespace
