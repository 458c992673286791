// The frequency table in the plot windows: the check box "Frequência em escala logarítmica"
// of "Seleção de tabelas", bound to its model, and a Bode plot drawn on the logarithmic axis.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <unistd.h>

#include "plot/graph_form.h"
#include "plot/graph_painter.h"
#include "plot/table_selection_form.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/window_host_qt.h"

namespace {

TEST(FrequencyPlot, LogarithmicCheckBoxFollowsItsModelAndDrawsTheBodePlot) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn_gui_bode_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  auto form3 = std::make_unique<TForm3>(*app);
  auto form4 = std::make_unique<TForm4>(*app);
  host.Register(FormId::TForm3, form3.get());
  host.Register(FormId::TForm4, form4.get());

  auto* box = form3->findChild<QCheckBox*>("CBlogf");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QString::fromUtf8("Frequência em escala logarítmica"));
  EXPECT_FALSE(box->isChecked());
  app->plot.CBlogf.SetChecked(true);
  EXPECT_TRUE(box->isChecked());
  box->setChecked(false);
  EXPECT_FALSE(app->plot.CBlogf.Checked());

  const std::filesystem::path net = dir / "bode_rc.net";
  std::filesystem::copy_file(std::filesystem::path(VORN_EXAMPLES_DIR) / "bode_rc.net", net,
                             std::filesystem::copy_options::overwrite_existing);
  app->form1.OpenDialog1.SetFileName(net.string());
  ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);
  EXPECT_EQ(app->plot.OpenDialog1.FileName(), (dir / "bode_rc.ac.tab").string());

  form3->Ecolx->setText("f");
  form3->Ecoly->setText("dB(2)");
  form3->Button5->click();  // "Copiar"
  box->setChecked(true);
  form3->Button2->click();  // "Plotar"
  ASSERT_TRUE(form4->isVisible());
  QApplication::processEvents();
  (void)form4->PaintBox1->grab();
  EXPECT_TRUE(app->plot.graph.CurveMap[1].logX);
  EXPECT_TRUE(app->plot.graph.imageCacheValid);
  // The five decades of the table: 10 Hz on the left edge, 1 MHz on the right.
  const PlotEdges e = EdgesOf(form4->PaintBox1->width(), form4->PaintBox1->height());
  EXPECT_EQ(MapX(app->plot.graph, 1, 10), e.L);
  EXPECT_EQ(MapX(app->plot.graph, 1, 1e6), e.R);
  // Unchecking the box makes the picture stale.
  box->setChecked(false);
  EXPECT_FALSE(app->plot.graph.imageCacheValid);

  form4.reset();
  form3.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
