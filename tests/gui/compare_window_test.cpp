/*
 * Drives two windows of the program through their widgets, finding them by object name, and checks
 * the results in the application's state, its log and the saved files. Both tests write the same
 * RC ladder netlist, build the host, the application and the forms in that order, and name the
 * netlist in the open dialog's state before anything is run. The first then starts a comparison of
 * integration methods from its window. The second runs the analysis itself and has the stability
 * panel plot step times eigenvalue for that circuit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <fstream>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "support/scratch_folder.h"
#include "tools/stability_panel_qt.h"

namespace {

// Searches for the text as a substring of one log line, so a message split over two lines is not
// found. The log is not emptied between steps, so a match may come from an earlier one.
bool Logged(const App& app, const std::string& text) {
  for (const std::string& line : app.log.Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

constexpr const char* kLadder =
    "Escada RC de três seções\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6\nR2 2 3 1000\n"
    "C2 3 0 1e-6\nR3 3 4 1000\nC3 4 0 1e-6\n.TRAN 2e-3 1e-5 FE\n";

TEST(CompareWindow, MenuItemOpensItAndCompararRunsTheComparison) {
  ScratchFolder folder{"vorn_compare_window"};
  std::ofstream("escada.net") << kLadder;
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  // Declared after the host and the application it is built from, so it is destroyed before them.
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  app->form1.OpenDialog1.SetFileName("escada.net");
  QAction* entry = form1->findChild<QAction*>("Compararmtodos1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QString::fromUtf8("Comparar métodos"));
  entry->trigger();
  QWidget* window = form1->findChild<QWidget*>("CompareMethodsForm");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Comparar métodos"));

  window->findChild<QLineEdit*>("Emetodos")->setText("BE,TRAP");
  window->findChild<QLineEdit*>("Epassos")->setText("h,h/2");
  window->findChild<QLineEdit*>("Ecoluna")->setText("4");
  // The typed text must reach the application's own field before the button is pressed.
  EXPECT_EQ(app->compare.Emetodos.Text(), "BE,TRAP");
  window->findChild<QPushButton*>("Button1")->click();
  EXPECT_TRUE(Logged(*app, "Comparação terminada. Resultados salvos em escada.cmp."));
  EXPECT_TRUE(Logged(*app, "BE: ordem medida"));
  // Two methods times two steps: BE and TRAP, with h and h/2.
  ASSERT_EQ(app->comparison.runs.size(), 4u);
  EXPECT_TRUE(std::ifstream("escada_cmp_TRAP_h2.tab").good());
  EXPECT_NE(window->findChild<QLabel*>("Label5")->text().indexOf("escada.cmp"), -1);

  // A bad method starts nothing and says why.
  window->findChild<QLineEdit*>("Emetodos")->setText("GEAR9");
  window->findChild<QPushButton*>("Button1")->click();
  EXPECT_TRUE(Logged(*app, "Método desconhecido na comparação: GEAR9"));
  // The same window comes back.
  entry->trigger();
  // A count of one shows that the second trigger built no further window.
  EXPECT_EQ(form1->findChildren<QWidget*>("CompareMethodsForm").size(), 1);
}

TEST(StabilityPicture, GearWindowDrawsTheRegionsAndTheCircuitsStepTimesEigenvalues) {
  ScratchFolder folder{"vorn_stability_window"};
  std::ofstream("escada.net") << kLadder;
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  QWidget* form10 = host.Form(FormId::TForm10);
  auto* panel = form10->findChild<StabilityPanel*>("StabilityPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Picture().methods.size(), 6u);  // GEAR1..GEAR6 at first
  EXPECT_TRUE(panel->Picture().points.empty());

  // Before any run there is nothing to draw over the regions.
  form10->findChild<QCheckBox*>("CBautovalores")->setChecked(true);
  EXPECT_TRUE(Logged(*app, "h·λ do circuito: nenhuma análise transitória foi feita."));

  app->form1.OpenDialog1.SetFileName("escada.net");
  ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);
  form10->findChild<QLineEdit*>("Emetodos")->setText("FE,GEAR7");
  form10->findChild<QPushButton*>("Button2")->click();
  // One point for each of the ladder's three capacitors. The box ticked before the run is still
  // ticked, so redrawing now finds eigenvalues.
  ASSERT_EQ(panel->Picture().points.size(), 3u);
  // Three sections: λ·RC = −(2 − 2cos((2k − 1)π/7)), k = 1..3, the largest 2 + 2cos(2π/7);
  // h = 1e-5, RC = 1e-3.
  double largest = 0;
  for (const auto z : panel->Picture().points) largest = std::max(largest, std::abs(z));
  // About 0.01 · 3.247 = 0.0325.
  EXPECT_NEAR(largest, 1e-2 * (2 + 2 * std::cos(2 * M_PI / 7)), 1e-9);

  // A click reads hλ and says on which side each method is.
  form10->resize(600, 700);
  // Shown before the click, whose position is taken from the box's laid-out size.
  form10->show();
  QWidget* box = panel->findChild<QWidget*>("PaintBox1");
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
  const QString readout = panel->findChild<QLabel*>("Label2")->text();
  EXPECT_NE(readout.indexOf(QString::fromUtf8("hλ = ")), -1) << readout.toStdString();
  EXPECT_NE(readout.indexOf(QString::fromUtf8("GEAR7: não é zero-estável")), -1)
      << readout.toStdString();
}

}  // namespace
