/*
 * Drives the table selection window and the graph window through real Qt widgets, then checks the
 * widgets, the models held by App and the pixels drawn. An RC example is simulated, its table is
 * copied into the plot list and plotted, and the picture is scanned for the curve's colour. Other
 * tests cover a key that resizes the paint box, the binding between controls and models, and
 * SaveGraphPng, which needs no visible window. The windows read and write the same App, so a test
 * may act on either side and look at the other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "plot/graph_form.h"
#include "plot/graph_painter.h"
#include "plot/graph_png_qt.h"
#include "plot/table_selection_form.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/window_host_qt.h"

namespace {

class PlotWindows : public ::testing::Test {
 protected:
  // The test name and process id in the folder name keep tests running in parallel from sharing
  // files.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (std::string("vorn_gui_plot_") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(getpid()));
    // A folder left behind by an earlier process with the same id would otherwise supply old
    // tables.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app = MakeApp(host);
    form3 = std::make_unique<TForm3>(*app);
    form4 = std::make_unique<TForm4>(*app);
    // The host reaches a window through its FormId, so both are registered before a test shows,
    // hides or plots anything.
    host.Register(FormId::TForm3, form3.get());
    host.Register(FormId::TForm4, form4.get());
  }
  void TearDown() override {
    // The windows were built on *app, so they are destroyed while it still exists.
    form4.reset();
    form3.reset();
    std::filesystem::remove_all(dir);
  }

  // Runs the RC low-pass example: its table lands beside the netlist.
  void RunExample() {
    const std::filesystem::path net = dir / "rc.net";
    // Overwriting is needed because one test calls RunExample twice, and a plain copy onto an
    // existing file throws.
    std::filesystem::copy_file(std::filesystem::path(VORN_EXAMPLES_DIR) / "rc_lowpass.net", net,
                               std::filesystem::copy_options::overwrite_existing);
    app->form1.OpenDialog1.SetFileName(net.string());
    // A failed ASSERT here returns from this helper only; the calling test goes on with its next
    // line.
    ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);
  }

  QImage Picture() {
    // Pending show, resize and repaint events are handled first, so the grab has the box's final
    // size.
    QApplication::processEvents();
    return form4->PaintBox1->grab().toImage();
  }

  std::filesystem::path dir;
  // The order of declaration matters: members are destroyed in reverse, so app goes before the
  // host it was made with.
  QtWindowHost host;
  std::unique_ptr<App> app;
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm4> form4;
};

TEST_F(PlotWindows, CopyAndPlotAfterARunShowTheCurve) {
  RunExample();
  // The run itself hands its table's name to the plot side, which is why "Copiar" works below
  // without choosing a file.
  EXPECT_EQ(app->plot.OpenDialog1.FileName(), (dir / "rc.tab").string());
  form3->Ecoly->setText("2");  // the capacitor's voltage
  form3->Button5->click();     // "Copiar"
  EXPECT_TRUE(form3->Memo1->toPlainText().endsWith(QString::fromStdString((dir / "rc.tab").string() + " t 2")));
  form3->Button2->click();  // "Plotar"
  ASSERT_TRUE(form4->isVisible());
  EXPECT_EQ(form4->windowTitle(), QString::fromUtf8("Gráfico"));
  EXPECT_EQ(form3->Exmax->text(), "0.005");

  const QImage picture = Picture();
  const PlotEdges e = EdgesOf(picture.width(), picture.height());
  const QRgb curveColour = qRgb(255, 255, 255);  // slot 1
  std::set<int> columnsWithCurve, rowsWithCurve;
  // The scan stays strictly inside the edges, so the frame is not counted, and the mask drops the
  // alpha byte before colours are compared.
  for (int y = e.T + 1; y < e.B; ++y)
    for (int x = e.L + 1; x < e.R; ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == (curveColour & 0xFFFFFF)) {
        columnsWithCurve.insert(x);
        rowsWithCurve.insert(y);
      }
  // The charging curve crosses the plot area from bottom left to its top.
  EXPECT_GT(columnsWithCurve.size(), size_t(e.R - e.L) / 2);
  // Distinct rows and columns are counted, so a flat or vertical line would fail one of the two
  // checks.
  EXPECT_GT(rowsWithCurve.size(), size_t(e.B - e.T) / 2);
  EXPECT_TRUE(app->plot.graph.imageCacheValid);
  EXPECT_EQ(form4->StatusBar1->currentMessage().toStdString(),
            "Tamanho da tela: " + std::to_string(picture.width()) + " x " +
                std::to_string(picture.height()));

  // "i" turns the picture white on black into black on white.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, "i");
  // sendEvent delivers the key directly, so the test does not depend on which window has the
  // focus.
  QApplication::sendEvent(form4.get(), &key);
  // A point three pixels inside the top left corner is background, since the curve starts at the
  // bottom left.
  EXPECT_EQ(Picture().pixel(e.L + 3, e.T + 3) & 0xFFFFFF, 0xFFFFFFu);

  // A new run closes the graph window.
  RunExample();
  EXPECT_FALSE(form4->isVisible());
}

TEST_F(PlotWindows, HashKeySizesThePaintBoxTo640By400) {
  form4->show();
  QApplication::processEvents();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_NumberSign, Qt::NoModifier, "#");
  QApplication::sendEvent(form4.get(), &key);
  QApplication::processEvents();
  EXPECT_EQ(form4->PaintBox1->size(), QSize(640, 400));
  // No table has been plotted in this test, and the resized box is left without a valid cached
  // image.
  EXPECT_FALSE(app->plot.graph.imageCacheValid);
}

TEST_F(PlotWindows, ControlsFollowTheirModels) {
  EXPECT_EQ(form3->windowTitle(), QString::fromUtf8("Seleção de tabelas"));
  EXPECT_EQ(form3->Memo1->toPlainText(), QString::fromUtf8("* Nome do arquivo  Variável X  Variável Y"));
  form3->Button3->click();  // "Limpar"
  EXPECT_TRUE(app->plot.Memo1.Lines().empty());
  // The trailing newline must not add an empty third line to the model.
  form3->Memo1->setPlainText("a.tab t 1\nb.tab t 2\n");
  EXPECT_EQ(app->plot.Memo1.Lines(), (std::vector<std::string>{"a.tab t 1", "b.tab t 2"}));
  form3->CBnomes->setChecked(false);
  EXPECT_FALSE(app->plot.CBnomes.Checked());
  // The second value, 0.25, is the one expected in Exmax after the scales are copied.
  app->plot.table->PlotScales = {0, 0.25, -3, 3};
  form3->Button6->click();  // "Copiar escalas"
  EXPECT_EQ(form3->Exmax->text(), "0.25");
  EXPECT_TRUE(form3->CBescalas->isChecked());
  EXPECT_EQ(form4->size(), QSize(696, 480));
}

TEST_F(PlotWindows, BatchPictureDrawsTheNodeVoltagesAgainstTime) {
  const std::string table = (dir / "tab.tab").string();
  // The temporary stream closes at the end of the statement, so the table is complete on disk
  // before it is read.
  std::ofstream(table) << "t 1 2 jV1 jL1 \n0 0 1 5 5\n1 1 0 5 5\n";
  const std::string png = (dir / "g.png").string();
  ASSERT_TRUE(SaveGraphPng(*app, table, png));
  const QImage picture(QString::fromStdString(png));
  ASSERT_EQ(picture.size(), QSize(696, 480));
  const CurveTable& curves = *app->plot.table;
  ASSERT_EQ(curves.curveCount, 2);  // the currents are left out
  EXPECT_EQ(curves.curves[2].yName.View(), "2");
  // Columns count from 1: t is 1, node 1 is 2 and node 2 is 3.
  EXPECT_EQ(curves.curves[2].yColumn, 3);
  // Curve 2 (yellow) falls from the top left corner of the plot area to its bottom right.
  const PlotEdges e = EdgesOf(696, 480);
  // Node 2 goes from 1 at t=0 to 0 at t=1, so its straight line passes the centre of the plot
  // area; three rows either way allow for rounding.
  const int midX = (e.L + e.R) / 2, midY = (e.T + e.B) / 2;
  bool yellowNearMiddle = false;
  for (int dy = -3; dy <= 3; ++dy)
    yellowNearMiddle |= (picture.pixel(midX, midY + dy) & 0xFFFFFF) == 0xFFFF00;
  EXPECT_TRUE(yellowNearMiddle);

  // Reopening truncates the file. With only a current beside t there is no curve to draw, so the
  // call fails and logs why.
  std::ofstream(table) << "t jV1\n0 1\n";
  EXPECT_FALSE(SaveGraphPng(*app, table, png));
  EXPECT_EQ(app->log.Lines().back(), "Nenhuma tensão nodal na tabela " + table + ".");
}

}  // namespace
