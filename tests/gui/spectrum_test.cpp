/*
 * Drives the four spectral windows against a real App and a small host that only shows, hides and
 * updates widgets. A test first supplies a curve, either by writing a sine into the curve table or
 * by simulating a netlist and plotting its table. It then clicks a button of form6, which brings
 * up the spectrum (form9) or the spectrogram (form7), and calls Picture() before reading results
 * or plot scales from the model. Pixel positions are turned back into hertz with those scales, so
 * the checks cover the drawing as well as the numbers. Windows and tests share state through the
 * App's models.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "foundation/window_host.h"
#include "plot/curve_table.h"
#include "plot/table_selection_form.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "spectrum/spectral_parameters_form.h"
#include "spectrum/spectrogram_form.h"
#include "spectrum/spectrum_form.h"
#include "spectrum/spectrum_parameters_form.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shows and repaints the spectral windows as the program's host does.
class FormsHost : public WindowHost {
 public:
  // An id without a registered window gets a null entry from operator[] and the call does nothing,
  // so a test registers only the windows it needs.
  void Show(FormId id) override {
    if (QWidget* w = forms[id]) w->show();
  }
  void Hide(FormId id) override {
    if (QWidget* w = forms[id]) w->hide();
  }
  // update() only queues a paint for a later turn of the event loop; nothing is redrawn when this
  // returns, so the tests ask for Picture() instead of waiting.
  void Invalidate(FormId id) override {
    if (QWidget* w = forms[id]) w->update();
  }
  bool WaitForParameters(ParametersControls&) override { return false; }
  // Holds plain pointers and owns none of the windows.
  std::map<FormId, QWidget*> forms;
};

class SpectralWindows : public ::testing::Test {
 protected:
  // The windows are registered here, after the fixture's members are built, so a host call made
  // while a form is being constructed finds no window.
  void SetUp() override {
    host.forms = {{FormId::TForm6, &form6}, {FormId::TForm7, &form7},
                  {FormId::TForm8, &form8}, {FormId::TForm9, &form9}};
    // The palette file is looked for in the current directory: the repository's own.
    previousDir = QDir::currentPath();
    QDir::setCurrent(VORN_SOURCE_DIR);
  }
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  void TearDown() override { QDir::setCurrent(previousDir); }

  // What "Calcular espectro" leaves after plotting a table of a 1 kHz sine sampled at
  // 10 kHz: curve 1 chosen, the spectrogram's span set to the whole curve.
  void ChooseSine(int rows) {
    CurveTable& t = *app->plot.table;
    Curve& c = t.curves[1];
    c.rowCount = rows;
    // Points are stored from index 1: r = 1 is time 0, and r = 10001 is 1 s. A step of 1e-4 s is
    // the 10 kHz sampling, ten points to a period of the sine.
    for (int r = 1; r <= rows; ++r) {
      c.xData[size_t(r)] = (r - 1) * 1e-4;
      c.yData[size_t(r)] = std::sin(2 * kPi * 1000 * (r - 1) * 1e-4);
    }
    t.curveCount = 1;
    t.curvesLoaded = true;
    t.spectralCurve = 1;
    t.curveSelected = true;
    // Both flags start false, so finding one true later shows that a picture was really worked
    // out.
    t.spectrumReady = t.spectrogramReady = false;
    // The span counts steps, not points: 10001 rows give 10000.
    app->spectrum.form6.Esegmentos.SetText(std::to_string(rows - 1));
  }

  // Saves a picture under $VORN_SPECTRAL_PNG_DIR when set (how the docs pictures are made).
  void Keep(const QImage& picture, const char* name) {
    if (const char* dir = std::getenv("VORN_SPECTRAL_PNG_DIR")) {
      EXPECT_TRUE(SavePicturePng(picture, QString(dir) + "/" + name, app->log));
    }
  }

  // The order of declaration matters: the app is made from the host and the forms from the app,
  // and destruction runs the other way round.
  FormsHost host;
  std::unique_ptr<App> app = MakeApp(host);
  TForm6 form6{*app};
  TForm7 form7{*app};
  TForm8 form8{*app};
  TForm9 form9{*app};
  QString previousDir;
};

// Weighted brightness from 0 to 255, used to compare palette colours; green counts most, and equal
// channels give their own value.
double Lightness(QRgb c) { return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c); }

TEST_F(SpectralWindows, CaptionsAndControlsAreBoundToTheirModels) {
  EXPECT_EQ(form6.windowTitle(), QString::fromUtf8("Espectrograma/espectro"));
  EXPECT_EQ(form7.windowTitle(), QString::fromUtf8("Espectrograma"));
  EXPECT_EQ(form8.windowTitle(), QString::fromUtf8("Parâmetros do espectro"));
  EXPECT_EQ(form9.windowTitle(), QString::fromUtf8("Espectro"));
  EXPECT_EQ(form9.size(), QSize(696, 480));

  auto* size = form6.findChild<QLineEdit*>("EtamanhoFFT");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->text(), "256");
  size->setText("300");
  // setText() does not emit textEdited, which Qt keeps for typing, so the test emits it to imitate
  // the user. The lines after it check the other direction, from model to box.
  emit size->textEdited("300");
  EXPECT_EQ(app->spectrum.form6.EtamanhoFFT.Text(), "300");
  app->spectrum.form6.EtamanhoFFT.SetText("512");
  EXPECT_EQ(size->text(), "512");

  auto* janela = form6.findChild<QGroupBox*>("RGjanela");
  ASSERT_NE(janela, nullptr);
  const auto buttons = janela->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 4);
  EXPECT_TRUE(buttons[3]->isChecked());  // "Cosseno+1"
  buttons[1]->setChecked(true);
  EXPECT_EQ(app->spectrum.form6.RGjanela.ItemIndex(), 1);
  auto* cores = form6.findChild<QGroupBox*>("RGpalette");
  // In a Qt button text a single ampersand marks the shortcut letter; a doubled one shows as one.
  EXPECT_EQ(cores->findChildren<QRadioButton*>()[0]->text(), "P&&B");  // shown as "P&B"

  auto* marcar = form6.findChild<QCheckBox*>("CBmarcar");
  ASSERT_NE(marcar, nullptr);
  EXPECT_TRUE(marcar->isChecked());
  app->spectrum.form6.CBmarcar.SetChecked(false);
  EXPECT_FALSE(marcar->isChecked());
  EXPECT_EQ(form8.findChild<QLineEdit*>("Efftfmax")->text(), "8000");
  EXPECT_FALSE(form8.isVisible());
}

TEST_F(SpectralWindows, SineShowsItsPeakInBothWindows) {
  ChooseSine(10001);
  form6.Button1()->click();
  ASSERT_TRUE(form9.isVisible());
  const QImage spectrum = form9.Picture();
  Keep(spectrum, "spectrum.png");
  // The white curve's highest point is the peak.
  const SpectrumPlot& p = app->spectrum.spectrum;
  // Rows grow downwards, so the highest point has the smallest row. The start value lies below any
  // real row, and the strict comparison keeps the leftmost column among equals.
  int peakColumn = -1, peakRow = 1 << 30;
  for (int x = p.L + 1; x < p.R; ++x)
    for (int y = p.T; y < p.B; ++y)
      if (spectrum.pixel(x, y) == qRgb(255, 255, 255) && y < peakRow) {
        peakRow = y;
        peakColumn = x;
      }
  ASSERT_GE(peakColumn, 0);
  // Undoes column = ax * F + bx. The tolerance is one and a half pixels in hertz plus one bin,
  // 10000 / 256 = 39.0625 Hz.
  EXPECT_NEAR((peakColumn - p.bx) / p.ax, 1000, 1.5 / p.ax + 10000.0 / 256);
  EXPECT_TRUE(app->plot.table->spectrumReady);

  // The click readout through the paint box, into the status bar.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(peakColumn, peakRow), QPointF(),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers the event before it returns, so the status bar can be read at once.
  QApplication::sendEvent(form9.PBFFT(), &press);
  const QString status = form9.StatusBar1()->currentMessage();
  // 1000 Hz falls between bins, at 25.6: bin 25 is 976.5625 Hz and bin 26 is 1015.625 Hz. Either
  // may be under the clicked pixel, and six digits are shown.
  EXPECT_TRUE(status.startsWith("F=1015.62 Hz") || status.startsWith("F=976.562 Hz"))
      << status.toStdString();

  // A key asks for a new picture with the new range.
  const unsigned before = app->spectrum.spectrumRequests;
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(&form9, &up);
  EXPECT_EQ(app->spectrum.spectrumRequests, before + 1);
  EXPECT_NE(form9.Picture(), spectrum);

  form6.Baplicar()->click();
  ASSERT_TRUE(form7.isVisible());
  const QImage spectrogram = form7.Picture();
  Keep(spectrogram, "spectrogram.png");
  EXPECT_TRUE(app->plot.table->spectrogramReady);
  // In the middle of the time axis the brightest cell lies at 1 kHz.
  const SpectrogramPlot& g = app->spectrum.spectrogram;
  const int x = (g.L + g.R) / 2;
  int brightest = -1;
  double best = -1;
  for (int y = g.T + 1; y < g.B; ++y)
    if (Lightness(spectrogram.pixel(x, y)) > best) {
      best = Lightness(spectrogram.pixel(x, y));
      brightest = y;
    }
  // ayF is negative, as frequency rises while rows fall; the minus sign makes the two-pixel part
  // of the tolerance positive.
  EXPECT_NEAR((brightest - g.byF) / g.ayF, 1000, 2 / -g.ayF + 10000.0 / 256);
  // The palette came from vorn.xpl, not the grey fallback.
  const QRgb top = spectrogram.pixel(x, brightest);
  // A grey has three equal channels, so one difference is enough to prove a colour.
  EXPECT_FALSE(qRed(top) == qGreen(top) && qGreen(top) == qBlue(top));

  QMouseEvent move(QEvent::MouseMove, QPointF(x, brightest), QPointF(), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form7.PBespectro(), &move);
  const QString readout = form7.StatusBar1()->currentMessage();
  EXPECT_TRUE(readout.startsWith("i=")) << readout.toStdString();
}

// The whole road: simulate a sine source, plot its table, "Calcular espectro", both buttons.
TEST_F(SpectralWindows, SimulatedSineThroughTheTableSelectionWindow) {
  const std::string netlist = ::testing::TempDir() + "seno_espectral.net";
  std::ofstream(netlist) << "Seno de 1 kHz para analise espectral\n"
                            "V1 1 0 SIN 0 1 1000 0 0 0 1000\n"
                            "R1 1 0 1000\n"
                            ".TRAN 0.1 1e-4 BE\n";
  app->form1.OpenDialog1.SetFileName(netlist);
  ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);
  TForm3 form3(*app);
  // Registered so that host calls for this window reach it too; SetUp knows only the spectral
  // ones.
  host.forms[FormId::TForm3] = &form3;
  form3.Button5->click();  // "Copiar": the table the run just wrote, t against node 1
  form3.Button2->click();  // "Plotar"
  ASSERT_TRUE(app->plot.table->curvesLoaded);
  form3.Button4->click();  // "Calcular espectro", curve 1
  ASSERT_TRUE(form6.isVisible());
  // 0.1 s in steps of 1e-4 s makes 1000 steps, and the window must offer the whole curve.
  EXPECT_EQ(app->spectrum.form6.Esegmentos.Text(), "1000");
  EXPECT_EQ(form6.findChild<QLineEdit*>("Esegmentos")->text(), "1000");

  form6.Button1()->click();
  ASSERT_TRUE(form9.isVisible());
  (void)form9.Picture();
  const auto& a = app->spectrum.spectrum.averageSpectrum;
  const int n = app->spectrum.spectrum.fftSize;
  // Only the lower half is searched, up to half the sampling rate. A bin k stands for k *
  // sampleRate / n hertz, so the allowed error of 1e4 / n is one bin.
  const long peak = std::max_element(a.begin(), a.begin() + n / 2) - a.begin();
  EXPECT_NEAR(peak * app->spectrum.settings.sampleRate / n, 1000, 1e4 / n);

  form6.Baplicar()->click();
  ASSERT_TRUE(form7.isVisible());
  const QImage spectrogram = form7.Picture();
  const SpectrogramPlot& g = app->spectrum.spectrogram;
  const int x = (g.L + g.R) / 2;
  int brightest = -1;
  double best = -1;
  for (int y = g.T + 1; y < g.B; ++y)
    if (Lightness(spectrogram.pixel(x, y)) > best) {
      best = Lightness(spectrogram.pixel(x, y));
      brightest = y;
    }
  EXPECT_NEAR((brightest - g.byF) / g.ayF, 1000, 2 / -g.ayF + 1e4 / n);
  std::remove(netlist.c_str());
  // The plot's dialog names the table by now, so this deletes the run's output.
  std::remove(app->plot.OpenDialog1.FileName().c_str());
}

// Issue 30: the spectrum window states the signal and fits itself to it; the spectrogram
// has its colour scale beside the picture, in the palette's colours.
TEST_F(SpectralWindows, TheSpectrumStatesItsSignalAndTheSpectrogramShowsItsColourScale) {
  ChooseSine(2001);
  form6.Button1()->click();
  (void)form9.Picture();
  // The bin is 10000 / 256 Hz and the highest frequency half of the sampling rate.
  EXPECT_EQ(form9.LSinal->text(),
            QString::fromUtf8("Taxa de amostragem: 10000 Hz   bin: 39.0625 Hz (FFT de 256)   "
                              "frequência máxima: 5000 Hz"));
  EXPECT_EQ(form9.BAjustar->text(), "Ajustar ao sinal");
  form9.show();
  EXPECT_LE(form9.BAjustar->geometry().right(), form9.width());  // within the window
  form9.BAjustar->click();
  // For this curve, 1024 is the largest power of two within its 2001 points, and 2000 Hz is twice
  // the sine's frequency.
  EXPECT_EQ(app->spectrum.form6.EtamanhoFFT.Text(), "1024");
  EXPECT_EQ(app->spectrum.form6.Efmax.Text(), "2000");
  (void)form9.Picture();
  EXPECT_TRUE(form9.LSinal->text().contains("(FFT de 1024)")) << form9.LSinal->text().toStdString();

  form6.Baplicar()->click();
  form7.show();
  (void)form7.Picture();
  ASSERT_NE(form7.PBcores, nullptr);
  EXPECT_GE(form7.PBcores->x(), form7.PBespectro()->geometry().right());
  EXPECT_EQ(form7.PBcores->height(), form7.PBespectro()->height());
  const QImage scale = form7.PBcores->grab().toImage();
  std::set<QRgb> colours;
  // Samples one column from top to bottom; the set drops repeats, so its size is the number of
  // distinct colours.
  for (int y = 0; y < scale.height(); ++y) colours.insert(scale.pixel(10, y));
  EXPECT_GT(colours.size(), 100u);  // the palette's levels, not a black strip
}

TEST_F(SpectralWindows, PicturesAreSavedAsPng) {
  ChooseSine(3000);
  form6.Button1()->click();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath("espectro.png");
  ASSERT_TRUE(SavePicturePng(form9.Picture(), path, app->log));
  // Loading the file again proves that it decodes as an image and has the paint box's size.
  QImage back(path);
  EXPECT_EQ(back.size(), form9.PBFFT()->size());
  EXPECT_EQ(app->log.Lines().back(), "Imagem gravada em " + path.toStdString() + ".");
  EXPECT_FALSE(SavePicturePng(form9.Picture(), "/no/such/dir/x.png", app->log));
  const auto& lines = app->log.Lines();
  // A failed save adds two lines to the log, the message and then the cause, so the message is
  // last but one.
  EXPECT_EQ(lines[lines.size() - 2], "Não foi possível gravar a imagem em /no/such/dir/x.png.");
  EXPECT_EQ(lines.back(), "(a pasta ou o arquivo não existe.)");
}

}  // namespace
