// The windows' measures: "Opções → Medidas no gráfico" and the graph's key "m" share one
// check mark and draw the "Medidas" box into the picture Ctrl+S saves; the spectrum window
// shows the THD and harmonics of a known waveform beside its picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "plot/curve_table.h"
#include "plot/graph_form.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "spectrum/spectral_parameters_form.h"
#include "spectrum/spectrum_form.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool SpinUntil(const std::function<bool()>& done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return true;
}

struct MeasuresWindows : ::testing::Test {
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);

  // Curve 1: y(t) sampled at 10240 Hz, plotted and chosen for the spectra.
  void Load(const std::function<double(double)>& y) {
    CurveTable& t = *app->plot.table;
    Curve& c = t.curves[1];
    c.yName.Set("2");
    c.rowCount = 4096;
    for (int r = 1; r <= c.rowCount; ++r) {
      c.xData[size_t(r)] = (r - 1) / 10240.0;
      c.yData[size_t(r)] = y(c.xData[size_t(r)]);
    }
    c.xMin = 0;
    c.xMax = c.xData[size_t(c.rowCount)];
    c.yMin = -4;
    c.yMax = 4;
    t.curveCount = 1;
    t.curvesLoaded = true;
    t.PlotScales = {c.xMin, c.xMax, -4, 4};
    t.spectralCurve = 1;
    t.curveSelected = true;
  }
  void Key(QWidget* w, char key) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(key)));
    QApplication::sendEvent(w, &press);
  }
};

TEST_F(MeasuresWindows, MenuItemAndKeyShareTheCheckMarkAndTheBoxIsInThePicture) {
  auto* item = form1->findChild<QAction*>("CBmedidas");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "Medidas no gráfico");
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  Load([](double t) { return 1 + 3 * std::sin(2 * kPi * 500 * t); });
  auto* form4 = static_cast<TForm4*>(host.Form(FormId::TForm4));
  form4->show();
  ASSERT_TRUE(SpinUntil([&] { return form4->isVisible(); }));
  const QImage without = form4->PaintBox1->grab().toImage();
  Key(form4, 'm');
  EXPECT_TRUE(app->plot.CBmedidas.Checked());
  EXPECT_TRUE(item->isChecked());
  const QImage with = form4->PaintBox1->grab().toImage();  // what Ctrl+S writes
  ASSERT_EQ(with.size(), without.size());
  // The box lies in the upper right corner; the rest of the picture is as it was.
  int changedRight = 0, changedLeft = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) ++(x > with.width() / 3 ? changedRight : changedLeft);
  EXPECT_GT(changedRight, 100);
  EXPECT_EQ(changedLeft, 0);
  item->trigger();
  EXPECT_FALSE(app->plot.CBmedidas.Checked());
  EXPECT_EQ(form4->PaintBox1->grab().toImage(), without);
}

TEST_F(MeasuresWindows, SpectrumShowsTheThdOfAKnownWaveform) {
  // 1 kHz with 10 % of the second harmonic and 2.5 % of the third: THD 10.3078 %.
  Load([](double t) {
    return std::sin(2 * kPi * 1000 * t) + 0.1 * std::sin(2 * kPi * 2000 * t) +
           0.025 * std::sin(2 * kPi * 3000 * t);
  });
  app->spectrum.form6.EtamanhoFFT.SetText("1024");
  app->spectrum.form6.Efmax.SetText("5000");
  auto* form6 = static_cast<TForm6*>(host.Form(FormId::TForm6));
  auto* form9 = static_cast<TForm9*>(host.Form(FormId::TForm9));
  form6->Button1()->click();
  ASSERT_TRUE(SpinUntil([&] { return form9->PBFFT()->Current() && app->plot.table->spectrumReady; }));
  ASSERT_TRUE(SpinUntil([&] { return !form9->Lharmonicos()->text().isEmpty(); }));
  const QStringList lines = form9->Lharmonicos()->text().split('\n');
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0].toStdString(), "THD 10.3078 %");
  EXPECT_EQ(lines[2].toStdString(), "1  1000  1");
  EXPECT_EQ(lines[3].toStdString(), "2  2000  0.1");
  EXPECT_TRUE(form9->Lharmonicos()->isVisible());
}

}  // namespace
