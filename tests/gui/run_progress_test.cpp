// A long run in the windowed program: the windows stay live, the status bar and the title
// show the progress, commands that would start a run are refused, the controls the time
// loop reads are disabled, and "Interromper análise" ends the run with whole rows.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/parameters_model.h"
#include "foundation/run_monitor.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "support/scratch_folder.h"

namespace {

// 60 sections of resistor, diode and capacitor: 2,000,000 points, far more than a test
// lets run (about half a minute).
void WriteDiodeLadder(const std::string& path) {
  std::ofstream net(path);
  net << "Escada de diodos\nVs 1 0 SIN(0 5 1000 0 0 0 1e9)\n";
  for (int k = 1; k <= 60; ++k)
    net << "R" << k << " " << k << " " << k + 1 << " 100\nD" << k << " " << k + 1
        << " 0 3.7751345e-14 0.025\nC" << k << " " << k + 1 << " 0 1e-9\n";
  net << ".TRAN 2 1e-6 BE 1\n";
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

struct LongRunFixture : ::testing::Test {
  ScratchFolder folder{"vorn_gui_long"};
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);

  void SetUp() override {
    WriteDiodeLadder("escada.net");
    app->form1.OpenDialog1.SetFileName("escada.net");
    form1->show();
  }
  QAction* Item(const char* name) { return form1->findChild<QAction*>(name); }
  long Count(const std::string& part) const {
    return std::count_if(app->log.Lines().begin(), app->log.Lines().end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<bool> ReadWhileRunningEnabled() const {
    std::vector<bool> enabled;
    for (const char* name : kControlsReadWhileRunning) {
      auto* control = host.Form(FormId::TForm2)->findChild<QWidget*>(name);
      EXPECT_NE(control, nullptr) << name;
      enabled.push_back(control != nullptr && control->isEnabled());
    }
    return enabled;
  }
  // Calls during() once the run has solved some points, from inside the run's servicing of
  // the window messages.
  void DuringTheRun(std::function<void()> during) {
    auto* poll = new QTimer(form1.get());
    QObject::connect(poll, &QTimer::timeout, [this, poll, during] {
      if (!host.Monitor().Running() || host.Monitor().Progress().done < 1000) return;
      poll->stop();
      during();
    });
    poll->start(10);
  }
};

TEST_F(LongRunFixture, InterruptKeepsWholeRowsAndTheWindowStaysLiveMeanwhile) {
  EXPECT_FALSE(Item("Interromper1")->isEnabled());
  EXPECT_EQ(Item("Interromper1")->shortcut(), QKeySequence(Qt::Key_Escape));
  bool sawRun = false;
  DuringTheRun([&] {
    sawRun = true;
    EXPECT_TRUE(form1->windowTitle().startsWith("VORN - ")) << form1->windowTitle().toStdString();
    EXPECT_TRUE(form1->windowTitle().endsWith("%"));
    EXPECT_TRUE(form1->StatusText1->text().startsWith("t = ")) << form1->StatusText1->text().toStdString();
    EXPECT_TRUE(Item("Interromper1")->isEnabled());
    EXPECT_EQ(ReadWhileRunningEnabled(), std::vector<bool>(4, false));
    // Other controls of "Análise" stay usable: they serve the next run.
    EXPECT_TRUE(host.Form(FormId::TForm2)->findChild<QWidget*>("Etempo")->isEnabled());
    // Commands that would start a run are refused, one line each.
    const size_t before = app->log.Lines().size();
    Item("Reanalisar2")->trigger();
    Item("Reanalisar1")->trigger();
    Item("Abrir1")->trigger();
    EXPECT_EQ(app->log.Lines().size(), before + 3);
    EXPECT_EQ(Count("Uma análise está em andamento; nenhuma outra análise foi iniciada."), 3);
    // "Plotar" would read the table being written.
    host.Form(FormId::TForm3)->findChild<QPushButton*>("Button2")->click();
    EXPECT_EQ(app->log.Lines().back(), "Uma análise está em andamento; \"Plotar\" não foi executado.");
    Item("Interromper1")->trigger();
  });
  Item("Reanalisar2")->trigger();
  ASSERT_TRUE(sawRun);

  // The message, with the time and index of the last row.
  const std::string& last = app->log.Lines().back();
  double t = -1;
  int index = -1;
  char table[64] = {};
  ASSERT_EQ(std::sscanf(last.c_str(),
                        "Análise interrompida pelo usuário em t=%lg (#%d). Resultados parciais "
                        "salvos em %63[^ ]",
                        &t, &index, table),
            3)
      << last;
  EXPECT_STREQ(table, "escada.tab.");
  EXPECT_EQ(Count("Terminado com sucesso"), 0);
  EXPECT_GE(index, 1000);
  EXPECT_LT(index, 2000000);

  // Every row whole (the header's number of fields), one per point up to the message's.
  std::ifstream in("escada.tab");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const size_t columns = Fields(line).size();
  EXPECT_EQ(columns, 1u + 61u + 1u);  // t, the nodes, the current of Vs
  long rows = 0;
  std::string lastRow;
  while (std::getline(in, line)) {
    ++rows;
    EXPECT_EQ(Fields(line).size(), columns) << "row " << rows;
    lastRow = line;
  }
  EXPECT_EQ(rows, index + 1);
  char message[32];
  std::snprintf(message, sizeof message, "%g", t);
  EXPECT_EQ(Fields(lastRow).at(0), message);

  // After the run: all back, the progress at the share reached (issue 30: it showed 100 %),
  // the outcome in the status bar.
  EXPECT_EQ(ReadWhileRunningEnabled(), std::vector<bool>(4, true));
  const RunProgress& reached = host.Monitor().Progress();
  EXPECT_EQ(form1->ProgressBar1->value(), int(reached.done * 100 / reached.total));
  EXPECT_LT(form1->ProgressBar1->value(), 100);
  EXPECT_EQ(form1->windowTitle().toStdString(), "VORN");
  EXPECT_TRUE(form1->StatusText1->text().startsWith("Análise interrompida em t = "));
  EXPECT_FALSE(Item("Interromper1")->isEnabled());
  EXPECT_FALSE(app->runInProgress);
  EXPECT_EQ(app->plot.OpenDialog1.FileName(), "escada.tab");

  // The next run starts afresh (no stop left over) and can be stopped again.
  DuringTheRun([&] { form1->close(); });  // closing the window stops the run too
  Item("Reanalisar1")->trigger();
  EXPECT_TRUE(app->log.Lines().back().starts_with("Análise interrompida pelo usuário em t="));
  EXPECT_TRUE(host.EndRequested());
}

TEST_F(LongRunFixture, ARunThatEndsByItselfShowsItsOutcome) {
  app->form1.CBignorar.SetChecked(true);  // a short run from the window's settings
  app->form2.Etempo.SetText("1e-3");
  app->form2.Epasso.SetText("1e-6");
  app->form2.Etabela.SetText("curta.tab");
  QTimer::singleShot(0, [&] { app->form2.Button1Click(); });
  Item("Reanalisar2")->trigger();
  EXPECT_EQ(Count("Terminado com sucesso em "), 1);
  EXPECT_EQ(form1->ProgressBar1->value(), 100);
  EXPECT_EQ(form1->windowTitle().toStdString(), "VORN");
  EXPECT_TRUE(form1->StatusText1->text().startsWith("Análise terminada com sucesso em "));
  EXPECT_EQ(ReadWhileRunningEnabled(), std::vector<bool>(4, true));

  // A run that ends before its time loop leaves no outcome of the last one shown: it says
  // it did not run, and why (issue 30: the status bar was empty).
  app->form1.OpenDialog1.SetFileName("nenhum.net");
  Item("Reanalisar2")->trigger();
  EXPECT_EQ(app->log.Lines().back(), "Arquivo nenhum.net inexistente.");
  EXPECT_EQ(form1->StatusText1->text().toStdString(),
            "Análise não realizada: Arquivo nenhum.net inexistente.");
  EXPECT_EQ(form1->ProgressBar1->value(), 0);
  EXPECT_EQ(form1->windowTitle().toStdString(), "VORN");
}

// Issue 30: a failed run was easy to miss, with "0%" or an outcome without a reason in the
// status bar and the log maybe scrolled up. It says in one line that it failed and why,
// and the log is shown at its end.
TEST_F(LongRunFixture, AFailedRunSaysWhyInOneLineAndTheLogShowsItsEnd) {
  std::ofstream("curto.net") << "Curto\nV1 1 0 DC 1\nV2 1 0 DC 2\n.TRAN 1e-3 1e-6 BE 1\n";
  std::ofstream("ruim.net") << "Ruim\nZ1 1 0 5\n";
  for (int i = 0; i < 300; ++i) app->log.log_message("linha %d", i);
  QScrollBar* scroll = form1->Memo1->verticalScrollBar();
  // A run that failed gives its outcome with the time it took ("após 0:00"), as the monitor
  // measured it (a loaded machine may make it a second more), then why.
  struct Case {
    const char* netlist;
    bool ran;
    const char* status;
  };
  const Case cases[] = {
      {"curto.net", true,
       ": Análise interrompida. Verifique se o circuito está correto. (variáveis envolvidas: "
       "jV2, jV1)"},
      {"ruim.net", false, "Análise não realizada: Elemento desconhecido: Z1 1 0 5"},
  };
  for (const Case& c : cases) {
    scroll->setValue(0);
    app->form1.OpenDialog1.SetFileName(c.netlist);
    Item("Reanalisar2")->trigger();
    std::string status = c.status;
    if (c.ran) {
      std::string outcome = RunStatusText(host.Monitor().Progress());
      EXPECT_TRUE(outcome.starts_with("Análise terminada sem sucesso após ")) << outcome;
      if (outcome.ends_with('.')) outcome.pop_back();  // its full stop gives way to the reason
      status = outcome + status;
    }
    EXPECT_EQ(form1->StatusText1->text().toStdString(), status);
    EXPECT_FALSE(form1->StatusText1->wordWrap());
    EXPECT_EQ(scroll->value(), scroll->maximum()) << c.netlist;
    EXPECT_GT(scroll->maximum(), 0);
  }
  EXPECT_EQ(form1->ProgressBar1->value(), 0);  // the second never reached its time loop
}

}  // namespace

// "vorn escada t", then "Sair" or closing the main window during the run: the run stops, and
// the program ends with the status of a run that did not succeed.
TEST(CommandLineRun, StoppedBySairOrClosingEndsWithTheFailedRunsStatus) {
  for (const bool sair : {true, false}) {
    ScratchFolder folder{"vorn_gui_long_t"};
    WriteDiodeLadder("escada.net");
    QtWindowHost host;
    std::unique_ptr<App> app = MakeApp(host);
    std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
    form1->SetStartupCommand("escada", true);
    auto* poll = new QTimer(form1.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
      if (!host.Monitor().Running() || host.Monitor().Progress().done < 1000) return;
      poll->stop();
      if (sair)
        form1->findChild<QAction*>("Sair1")->trigger();
      else
        form1->close();
    });
    poll->start(10);
    form1->show();  // the command line's run starts from the message loop
    for (int i = 0; i < 6000 && form1->StartupExitStatus() < 0; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(form1->StartupExitStatus(), 1) << (sair ? "Sair" : "closing");
    EXPECT_TRUE(app->log.Lines().back().starts_with("Análise interrompida pelo usuário em t="))
        << app->log.Lines().back();
  }
}
