// After a run with ".STEP", "Curvas dos passos" of "Seleção de tabelas" fills the list with one
// column of every step, and "Plotar" draws the steps overlaid, each in its colour, with its
// value in the legend.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "plot/graph_form.h"
#include "plot/table_selection_form.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/window_host_qt.h"

namespace {

TEST(StepOverlay, OneActionListsEveryStepAndPlotarOverlaysThem) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn_gui_steps_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  auto form3 = std::make_unique<TForm3>(*app);
  auto form4 = std::make_unique<TForm4>(*app);
  host.Register(FormId::TForm3, form3.get());
  host.Register(FormId::TForm4, form4.get());

  const std::filesystem::path net = dir / "rlc.net";
  std::ofstream(net) << "RLC\nV1 1 0 DC 1\nR1 1 2 10\nL1 2 3 1m\nC1 3 0 1u IC=0\n"
                        ".TRAN 2m 1u TRAP 1 UIC\n.STEP R1 LIN 10 50 10\n";
  app->form1.OpenDialog1.SetFileName(net.string());
  ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);

  auto* action = form3->findChild<QPushButton*>("Button7");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QString::fromUtf8("Curvas dos passos"));
  form3->Ecolx->setText("t");
  form3->Ecoly->setText("3");
  action->click();
  const QStringList lines = form3->Memo1->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 6);
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(lines[k].toStdString(), (dir / ("rlc_p" + std::to_string(k) + ".tab")).string() +
                                          " t 3 R1=" + std::to_string(10 * k));

  form3->Button2->click();  // "Plotar"
  ASSERT_TRUE(form4->isVisible());
  ASSERT_EQ(app->plot.table->curveCount, 5);
  EXPECT_EQ(app->plot.table->curves[3].label.View(), "R1=30");
  QApplication::processEvents();
  const QImage picture = form4->PaintBox1->grab().toImage();
  // Every step's curve is drawn in its own colour.
  for (int k = 1; k <= 5; ++k) {
    const QRgb colour = 0xff000000u | app->plot.graph.PlotColors.curveColor[size_t(k)];
    int pixels = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) pixels += picture.pixel(x, y) == colour;
    EXPECT_GT(pixels, 100) << "curve " << k;
  }

  form4.reset();
  form3.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
