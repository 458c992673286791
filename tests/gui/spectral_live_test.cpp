// Long spectral pictures in the windowed program: drawn outside the paint event as long
// work, the windows serviced meanwhile, runs and "Plotar" refused, a second click carried
// out after the picture in progress, closing the window or the program giving it up; the
// picture shown is the one the painter draws directly.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/run_monitor.h"
#include "plot/curve_table.h"
#include "plot/qt_canvas_qt.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "spectrum/spectral_parameters_form.h"
#include "spectrum/spectrogram_form.h"
#include "spectrum/spectrum_form.h"
#include "spectrum/spectrum_plot.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Turns the event loop until done() or the time is up; false when the time ran out.
bool SpinUntil(const std::function<bool()>& done, double seconds = 20) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (Since(start) > seconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return true;
}

struct LiveSpectra : ::testing::Test {
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  TForm6* form6 = static_cast<TForm6*>(host.Form(FormId::TForm6));
  TForm7* form7 = static_cast<TForm7*>(host.Form(FormId::TForm7));
  TForm9* form9 = static_cast<TForm9*>(host.Form(FormId::TForm9));
  RunMonitor& monitor = host.Monitor();

  // A plotted curve of 200000 points, a noisy chirp sampled at 100 kHz, chosen for the
  // spectra; transforms of fftSize points starting `step` samples apart across `span`.
  void SetUp() override {
    CurveTable& t = *app->plot.table;
    Curve& c = t.curves[1];
    c.rowCount = kMaxCurvePoints;
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0, 0.01);
    for (int r = 1; r <= kMaxCurvePoints; ++r) {
      const double time = (r - 1) * 1e-5;
      c.xData[size_t(r)] = time;
      c.yData[size_t(r)] = std::sin(2 * 3.14159265358979 * (1000 + 20000 * time) * time) + noise(gen);
    }
    t.curveCount = 1;
    t.curvesLoaded = true;
    t.spectralCurve = 1;
    t.curveSelected = true;
    app->spectrum.form6.Efmax.SetText("50000");
    form1->show();
  }
  void Settings(int fftSize, int step, int span, int averages = 1) {
    SpectralControls& c = app->spectrum.form6;
    c.EtamanhoFFT.SetText(std::to_string(fftSize));
    c.Esuperposicao.SetText(std::to_string(step));
    c.Esegmentos.SetText(std::to_string(span));
    c.Emedias.SetText(std::to_string(averages));
  }
  // What the painter draws directly on an image of the box's size.
  QImage Direct(const std::function<void(Canvas&)>& paint, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    paint(canvas);
    painter.end();
    return image;
  }
  QImage Shown(QWidget* box) { return box->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QAction* Item(const char* name) { return form1->findChild<QAction*>(name); }
  QPushButton* Plotar() { return host.Form(FormId::TForm3)->findChild<QPushButton*>("Button2"); }
};

TEST_F(LiveSpectra, ShownPicturesAreTheDirectPaintersAndTheReadoutsWorkAfterThem) {
  Settings(1024, 128, 199999, 20);
  form6->Baplicar()->click();
  ASSERT_TRUE(SpinUntil([&] { return form7->PBespectro()->Current(); }));
  EXPECT_TRUE(app->plot.table->spectrogramReady);
  SpectralPaintBox* box = form7->PBespectro();
  const QImage spectrogram = Direct(
      [&](Canvas& c) { PaintSpectrogram(c, app->spectrum, *app->plot.table); }, box->size());
  EXPECT_EQ(Shown(box), spectrogram);
  EXPECT_EQ(box->Picture(), spectrogram);
  QMouseEvent move(QEvent::MouseMove, QPointF(300, 200), QPointF(), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  EXPECT_TRUE(form7->StatusBar1()->currentMessage().startsWith("i="))
      << form7->StatusBar1()->currentMessage().toStdString();

  // A new size is a new picture, drawn the same way.
  form7->resize(500, 300);
  // (The colour scale beside the picture takes its part of the width.)
  ASSERT_TRUE(SpinUntil([&] {
    return box->Current() && box->size().width() == 500 - form7->PBcores->width();
  }));
  EXPECT_EQ(Shown(box), Direct([&](Canvas& c) { PaintSpectrogram(c, app->spectrum, *app->plot.table); },
                               box->size()));

  form6->Button1()->click();
  ASSERT_TRUE(SpinUntil([&] { return form9->PBFFT()->Current(); }));
  const QImage spectrum = Direct(
      [&](Canvas& c) { PaintSpectrum(c, app->spectrum, *app->plot.table, app->log); },
      form9->PBFFT()->size());
  EXPECT_EQ(Shown(form9->PBFFT()), spectrum);
  QApplication::sendEvent(form9->PBFFT(), &move);
  EXPECT_TRUE(form9->StatusBar1()->currentMessage().startsWith("F="))
      << form9->StatusBar1()->currentMessage().toStdString();
  EXPECT_FALSE(monitor.Busy());
}

// A spectrogram of 9999 transforms of 65536 points (half a minute): the windows are
// serviced while it is drawn, and closing its window gives it up.
TEST_F(LiveSpectra, LongSpectrogramServicesTheWindowsRefusesRunsAndPlotarAndGivesUpWhenClosed) {
  Settings(65536, 1, 9999);
  std::vector<Clock::time_point> firings;
  Clock::time_point closed{};
  bool checked = false;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    if (!SpectralWorkInProgress(monitor)) return;
    firings.push_back(Clock::now());
    if (firings.size() < 10 || checked) return;
    checked = true;
    EXPECT_STREQ(monitor.Work(), "Espectrograma");
    EXPECT_TRUE(form7->PBespectro()->Drawing());
    Item("Reanalisar2")->trigger();
    EXPECT_EQ(app->log.Lines().back(),
              "\"Espectrograma\" está em andamento; nenhuma análise foi iniciada.");
    Plotar()->click();
    EXPECT_EQ(app->log.Lines().back(),
              "\"Espectrograma\" está em andamento; \"Plotar\" não foi executado.");
    // The readouts wait for the picture; a click of "Espectro" waits too.
    const QString status = form7->StatusBar1()->currentMessage();
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 200), QPointF(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form7->PBespectro(), &move);
    EXPECT_EQ(form7->StatusBar1()->currentMessage(), status);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(form9, &up);
    EXPECT_EQ(app->spectrum.spectrumRequests, 0u);  // the key changed no range
    const size_t lines = app->log.Lines().size();
    form6->Button1()->click();
    EXPECT_EQ(app->log.Lines().size(), lines);
    EXPECT_FALSE(form9->isVisible());
    closed = Clock::now();
    form7->close();
  });
  beat.start(5);
  form6->Baplicar()->click();
  ASSERT_TRUE(SpinUntil([&] { return checked && !SpectralWorkInProgress(monitor); }));
  const double afterClose = Since(closed);
  beat.stop();

  // Serviced at intervals all along (the program aims at 40 ms; the bound is loose for a
  // shared machine), given up at once after the close, no picture and no readouts.
  double longest = 0;
  for (size_t i = 1; i < firings.size(); ++i)
    longest = std::max(longest, std::chrono::duration<double>(firings[i] - firings[i - 1]).count());
  EXPECT_LT(longest, 0.5);
  EXPECT_LT(afterClose, 0.5);
  EXPECT_FALSE(app->plot.table->spectrogramReady);
  EXPECT_FALSE(form7->PBespectro()->Current());

  // The waiting "Espectro" is carried out afterwards; a run is no longer refused.
  ASSERT_TRUE(SpinUntil([&] { return form9->isVisible() && form9->PBFFT()->Current(); }));
  EXPECT_TRUE(app->plot.table->spectrumReady);
  EXPECT_EQ(app->spectrum.spectrogramRequests, 1u);
  EXPECT_EQ(app->spectrum.spectrumRequests, 1u);
  EXPECT_FALSE(monitor.Busy());
}

// A second click while a picture is drawn: the first is finished, then the second drawn
// with the settings the boxes hold when it is carried out.
TEST_F(LiveSpectra, SecondClickIsCarriedOutAfterThePictureInProgress) {
  Settings(2048, 128, 199999);
  bool clicked = false;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    if (clicked || !SpectralWorkInProgress(monitor)) return;
    clicked = true;
    app->spectrum.form6.Esegmentos.SetText("50000");
    form6->Baplicar()->click();
    EXPECT_EQ(app->spectrum.spectrogramRequests, 1u);  // not yet
  });
  beat.start(5);
  form6->Baplicar()->click();
  ASSERT_TRUE(SpinUntil([&] {
    return clicked && app->spectrum.spectrogramRequests == 2 && form7->PBespectro()->Current();
  }));
  EXPECT_EQ(app->spectrum.spectrogramView.span, 50000);
  EXPECT_EQ(Shown(form7->PBespectro()),
            Direct([&](Canvas& c) { PaintSpectrogram(c, app->spectrum, *app->plot.table); },
                   form7->PBespectro()->size()));
}

// Closing the main window or "Sair" while a picture is drawn ends it at once.
TEST(LiveSpectraEnd, ClosingTheProgramGivesThePictureUp) {
  for (const char* how : {"close", "Sair1"}) {
    SCOPED_TRACE(how);
    struct Fixture : LiveSpectra {
      void TestBody() override {}
    } f;
    f.SetUp();
    f.Settings(65536, 1, 9999);
    Clock::time_point ended{};
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
      if (ended != Clock::time_point{} || !SpectralWorkInProgress(f.monitor)) return;
      ended = Clock::now();
      if (std::string(how) == "close")
        f.form1->close();
      else
        f.Item(how)->trigger();
    });
    beat.start(5);
    f.form6->Baplicar()->click();
    ASSERT_TRUE(SpinUntil([&] { return ended != Clock::time_point{} && !f.monitor.Busy(); }));
    EXPECT_LT(Since(ended), 0.5);
    EXPECT_TRUE(f.host.EndRequested());
    EXPECT_FALSE(f.app->plot.table->spectrogramReady);
    // Nothing starts again while the program ends.
    f.form7->PBespectro()->update();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.monitor.Busy());
  }
}

}  // namespace
