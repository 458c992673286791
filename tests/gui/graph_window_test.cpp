// The graph window as a user meets it: the box "Rótulos em todas as linhas da grade",
// "z" without a zoom, curves kept inside the frame after a zoom, and a table of 400001
// rows drawn, column by column of pixels, as every one of its rows would draw it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/graph_form.h"
#include "plot/graph_input.h"
#include "plot/graph_painter.h"
#include "plot/qt_canvas_qt.h"
#include "plot/table_selection_form.h"
#include "shell/app.h"
#include "shell/window_host_qt.h"

namespace {

constexpr QRgb kLime = 0x00FF00;

class GraphWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (std::string("vorn_gui_graph_") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app = MakeApp(host);
    form3 = std::make_unique<TForm3>(*app);
    form4 = std::make_unique<TForm4>(*app);
    host.Register(FormId::TForm3, form3.get());
    host.Register(FormId::TForm4, form4.get());
  }
  void TearDown() override {
    form4.reset();
    form3.reset();
    std::filesystem::remove_all(dir);
  }
  // A table "t v" of the given values at t = 0, 1, 2...
  std::string Table(const char* name, const std::vector<double>& v) {
    const std::string path = (dir / name).string();
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("t v\n", f);
    for (size_t k = 0; k < v.size(); ++k) std::fprintf(f, "%zu %.9g\n", k, v[k]);
    std::fclose(f);
    return path;
  }
  QImage Paint(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    PaintGraph(app->plot, canvas);
    return picture;
  }

  std::filesystem::path dir;
  QtWindowHost host;
  std::unique_ptr<App> app;
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm4> form4;
};

TEST_F(GraphWindow, GridLabelBoxIsOnByDefaultAndRedrawsTheGraph) {
  ASSERT_NE(form3->CBrotulos, nullptr);
  EXPECT_EQ(form3->CBrotulos->text(), QString::fromUtf8("Rótulos em todas as linhas da grade"));
  EXPECT_TRUE(form3->CBrotulos->isChecked());
  app->plot.graph.imageCacheValid = true;
  form3->CBrotulos->setChecked(false);
  EXPECT_FALSE(app->plot.CBrotulos.Checked());
  EXPECT_FALSE(app->plot.graph.imageCacheValid);
}

TEST_F(GraphWindow, ZWithoutAZoomKeepsTheWindowsSize) {
  form4->resize(900, 700);
  form4->show();
  QApplication::processEvents();
  const QSize before = form4->size();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
  QApplication::sendEvent(form4.get(), &key);
  QApplication::processEvents();
  EXPECT_EQ(form4->size(), before);
  EXPECT_EQ(app->plot.graph.StatusBar1.Text(), "Nenhum zoom a desfazer.");
}

TEST_F(GraphWindow, ZoomedCurvesStayInsideTheFrame) {
  std::vector<double> wave;
  for (int k = 0; k <= 2000; ++k) wave.push_back(std::sin(k * 0.01) * 3);
  app->plot.Memo1.SetLines({Table("onda.tab", wave) + " t v"});
  ASSERT_TRUE(LoadCurves(app->plot, app->log, host));
  SetCurveColor(app->plot.graph, 1, kLime);
  for (const bool labels : {true, false}) {
    app->plot.CBrotulos.SetChecked(labels);
    app->plot.table->PlotScales = {500, 900, -1, 1};  // most of the wave beyond the frame
    const QImage picture = Paint(696, 458);
    const PlotEdges e = EdgesOf(696, 458);
    int inside = 0, outside = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        if ((picture.pixel(x, y) & 0xFFFFFF) != kLime) continue;
        const bool in = x >= e.L && x <= e.R && y >= e.T && y <= e.B;
        // The legend of the end-labels graph is in the curve's colour, left of the frame.
        if (!in && !labels && x < e.L && y < e.T + 40) continue;
        (in ? inside : outside)++;
      }
    EXPECT_GT(inside, 100) << labels;
    EXPECT_EQ(outside, 0) << labels;
  }
}

// Of each pixel column, the topmost and the bottommost pixel of the curve: the picture of
// the envelope (with the rows of runs across columns read again) against every row drawn
// with the same map, at two sizes; the spikes of one row to the pixel.
TEST_F(GraphWindow, LongTableGivesEachPixelColumnTheExtremesOfItsRows) {
  std::mt19937 generator(30);
  std::normal_distribution<double> step(0, 0.01);
  std::vector<double> walk(400001);
  double level = 0;
  for (double& v : walk) v = level += step(generator);
  walk[123457] += 3;  // spikes of one row each
  walk[345679] -= 4;
  app->plot.Memo1.SetLines({Table("passeio.tab", walk) + " t v"});
  ASSERT_TRUE(LoadCurves(app->plot, app->log, host));
  ASSERT_TRUE(app->plot.table->curves[1].Thinned());
  SetCurveColor(app->plot.graph, 1, kLime);
  app->plot.CBrotulos.SetChecked(false);  // no legend box over the curve
  for (const auto& [w, h] : {std::pair{696, 458}, std::pair{1500, 600}}) {
    const QImage program = Paint(w, h);
    // Every row, through the same map, clipped to the same frame.
    const PlotEdges e = EdgesOf(w, h);
    const CurveMapEntry m = app->plot.graph.CurveMap[1];
    const auto spikeColumn = [&m](double row) { return ToPixel(m.ax * row + m.bx); };
    QImage every(w, h, QImage::Format_RGB32);
    every.fill(Qt::black);
    {
      QPainter painter(&every);
      painter.setPen(QColor(kLime));
      painter.setClipRect(QRect(QPoint(e.L, e.T), QPoint(e.R, e.B)));
      std::vector<QPoint> points;
      for (size_t k = 0; k < walk.size(); ++k)
        points.push_back(QPoint(ToPixel(m.ax * double(k) + m.bx), ToPixel(m.ay * walk[k] + m.by)));
      painter.drawPolyline(points.data(), int(points.size()));
    }
    int differ = 0;
    for (int x = e.L + 1; x < e.R; ++x) {
      int top[2] = {-1, -1}, bottom[2] = {-1, -1};
      for (int y = e.T; y <= e.B; ++y)
        for (int k = 0; k < 2; ++k)
          if (((k == 0 ? program : every).pixel(x, y) & 0xFFFFFF) == kLime) {
            if (top[k] < 0) top[k] = y;
            bottom[k] = y;
          }
      // Where pieces join, the rasterizer may set or leave out one pixel at a turn.
      differ += std::abs(top[0] - top[1]) > 1 || std::abs(bottom[0] - bottom[1]) > 1;
      if (x == spikeColumn(123457)) {
        EXPECT_EQ(top[0], top[1]);
      }
      if (x == spikeColumn(345679)) {
        EXPECT_EQ(bottom[0], bottom[1]);
      }
    }
    EXPECT_EQ(differ, 0) << w << " x " << h;
  }
}

}  // namespace
