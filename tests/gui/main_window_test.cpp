/*
 * Drives the main window as a user would, through its menu actions, and checks the effect on the
 * other forms, on the models in the app and on the message log. The later tests cover a run that
 * stops to wait for the parameters window. Such a wait blocks its caller while events go on being
 * handled, so each of these tests queues a zero-delay timer first and then makes the blocking
 * call; the timer's callback plays the user's part and ends the wait.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "circuit/parameters_model.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/instructions_form.h"
#include "shell/main_form.h"
#include "shell/manual.h"
#include "shell/window_host_qt.h"

namespace {

// Builds the app and its forms anew for each test. The host comes first because both the app and
// the forms are made from it, and form1 comes last so that it is destroyed before the app it was
// created with.
struct MainWindowFixture : ::testing::Test {
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);

  // Finds an action by object name, because captions are not unique: "Reanalisar" is the text of
  // both Reanalisar1 and Reanalisar2.
  QAction* Item(const char* name) {
    auto* action = form1->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    for (const QString& l : form1->Memo1->toPlainText().split('\n'))
      lines.push_back(l.toStdString());
    return lines;
  }
};

TEST_F(MainWindowFixture, MenuHasEveryItemWithItsCaptionAndPlace) {
  struct MenuItem {
    const char* menu;  // "" for the menu bar itself
    const char* name;
    const char* caption;
  };
  const MenuItem items[] = {
      {"Arquivo", "Abrir1", "Abrir"},
      {"Arquivo", "ImportarnetlistSPICE1", "Importar netlist SPICE..."},
      {"Arquivo", "Sair1", "Sair"},
      {"", "Reanalisar2", "Reanalisar"},
      {"", "Grficos1", "Gráficos"},
      {"Opções", "CBignorar", "Ignorar linha de comando"},
      {"Opções", "Anlise1", "Parâmetros de análise"},
      {"Opções", "Grfico1", "Gráfico"},
      {"Opções", "Reanalisar1", "Reanalisar"},
      {"Opções", "MtodosdeGear1", "Métodos de Gear"},
      {"Ajuda", "Instrues1", "Instruções"},
  };
  std::vector<std::string> bar;
  for (QAction* a : form1->menuBar()->actions()) bar.push_back(a->text().toStdString());
  EXPECT_EQ(bar,
            (std::vector<std::string>{"Arquivo", "Reanalisar", "Gráficos", "Opções", "Ajuda"}));
  for (const MenuItem& item : items) {
    QAction* action = Item(item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), item.caption);
    // Stays "" for an action that sits on the bar itself, such as Reanalisar2. For CBignorar the
    // loop finds the action inside the menu of "Opções" and takes that caption as its place.
    std::string place;
    for (QAction* top : form1->menuBar()->actions()) {
      if (top == action) place = "";
      if (top->menu() != nullptr && top->menu()->actions().contains(action))
        place = top->text().toStdString();
    }
    EXPECT_EQ(place, item.menu) << item.name;
  }
  EXPECT_TRUE(Item("CBignorar")->isCheckable());
  EXPECT_FALSE(Item("CBignorar")->isChecked());
}

TEST_F(MainWindowFixture, MenuItemsShowTheirWindows) {
  struct Case {
    const char* item;
    FormId form;
  };
  for (const Case c : {Case{"Grficos1", FormId::TForm3}, Case{"Grfico1", FormId::TForm3},
                       Case{"Anlise1", FormId::TForm2}, Case{"MtodosdeGear1", FormId::TForm10},
                       Case{"Instrues1", FormId::TForm5}}) {
    // Two items lead to TForm3, so without hiding it first the second case would pass on the
    // window left open by the first.
    host.Form(c.form)->hide();
    Item(c.item)->trigger();
    EXPECT_TRUE(host.Form(c.form)->isVisible()) << c.item;
    EXPECT_FALSE(host.Form(c.form)->isModal()) << c.item;
  }
}

// Triggering a checkable action toggles it, so two triggers bring it back to unchecked and the
// last step, from the model to the menu, has a real change to carry.
TEST_F(MainWindowFixture, IgnoreCommandCheckMarkIsBoundToItsModel) {
  Item("CBignorar")->trigger();
  EXPECT_TRUE(app->form1.CBignorar.Checked());
  Item("CBignorar")->trigger();
  EXPECT_FALSE(app->form1.CBignorar.Checked());
  app->form1.CBignorar.SetChecked(true);
  EXPECT_TRUE(Item("CBignorar")->isChecked());
}

TEST_F(MainWindowFixture, MemoIsTheMessageLog) {
  app->log.log_message("Tempo=%g s", 1e-3);
  const std::vector<std::string> expected = {
      "Programa demonstrativo de análise nodal modificada no tempo com análise espectral.",
      "Versão experimental com \"gmin stepping\"", "VORN - Versão 2.1a de 30/10/2017.",
      "Tempo=0.001 s"};
  EXPECT_EQ(MemoLines(), expected);
  EXPECT_EQ(app->log.Lines(), expected);
  EXPECT_TRUE(form1->Memo1->isReadOnly());
  EXPECT_EQ(form1->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowFixture, OpenDialogStartsWithTesteNet) {
  EXPECT_EQ(app->form1.OpenDialog1.FileName(), "teste.net");
  EXPECT_EQ(form1->OpenDialog1->defaultSuffix().toStdString(), "net");
  EXPECT_EQ(form1->OpenDialog1->nameFilters(), QStringList{"netlists (*.net)"});
}

TEST_F(MainWindowFixture, ReanalyseWhileARunWaitsStartsNothing) {
  app->runInProgress = true;
  Item("Reanalisar2")->trigger();
  Item("Reanalisar1")->trigger();
  // Both refusals are logged; the window shows the repeated line once, with its count.
  const auto& logged = app->log.Lines();
  // The index size() - 2 below is unsigned and would wrap around with fewer than two lines.
  ASSERT_GE(logged.size(), 2u);
  EXPECT_EQ(logged[logged.size() - 1], logged[logged.size() - 2]);
  // Runs the event loop for 300 ms before the memo is read. The log holds the refusal twice, while
  // the memo must end with four lines: the three of the banner and one refusal carrying the count.
  QTest::qWait(300);
  const std::vector<std::string> lines = MemoLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[3].find("esperando pelo botão \"Aplicar\""), std::string::npos);
  EXPECT_TRUE(lines[3].ends_with(" (2 vezes seguidas)")) << lines[3];
}

TEST_F(MainWindowFixture, WaitForParametersEndsOnAplicarOrWhenTheProgramEnds) {
  ParametersControls& controls = app->form2;
  controls.parametersApplied = true;  // left over from an earlier press: cleared by the wait
  // A zero-delay timer fires once an event loop runs, which here happens inside WaitForParameters.
  // Queued after that call, the press would come too late, since the call does not return without
  // it.
  QTimer::singleShot(0, [&] { controls.Button1Click(); });
  EXPECT_TRUE(host.WaitForParameters(controls));
  EXPECT_TRUE(host.Form(FormId::TForm2)->isVisible());

  // Closing the main window during the wait ends the program: the run gives up.
  form1->show();
  QTimer::singleShot(0, [&] { form1->close(); });
  EXPECT_FALSE(host.WaitForParameters(controls));
  EXPECT_TRUE(host.EndRequested());
  EXPECT_FALSE(controls.parametersApplied);
}

// A netlist without ".TRAN": the run shows "Análise" and waits for "Aplicar".
struct WaitingRunFixture : MainWindowFixture {
  std::filesystem::path folder;

  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vorn_gui_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a run reads it.
    std::ofstream(folder / "rc.net") << "RC sem comando\nR1 1 0 1000\nI1 0 1 DC 1e-3\n";
    app->form1.OpenDialog1.SetFileName((folder / "rc.net").string());
    app->form2.Etempo.SetText("1e-6");
    // The result table goes into the same scratch folder, so TearDown removes it with the netlist.
    app->form2.Etabela.SetText((folder / "rc.tab").string());
    form1->show();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Looks for a whole line, equal to the last character; messages with a varying part need their
  // own search, as in the test below.
  bool Logged(const std::string& line) const {
    return std::find(app->log.Lines().begin(), app->log.Lines().end(), line) !=
           app->log.Lines().end();
  }
};

TEST_F(WaitingRunFixture, MenuStartsNothingWhileTheRunWaitsThenAplicarResumesIt) {
  // Set inside the callback, so it also stays false, and fails the test, if the run went by
  // without waiting.
  bool refused = false;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(host.Form(FormId::TForm2)->isVisible());
    const size_t before = app->log.Lines().size();
    Item("Reanalisar1")->trigger();  // a second run from the menu during the wait
    // Exactly one new line is expected: the refusal and nothing from a second run.
    refused = app->log.Lines().size() == before + 1 &&
              app->log.Lines().back().find("esperando pelo botão") != std::string::npos;
    // Ends the wait that the outer trigger is blocked in; control then returns to that run, which
    // finishes before the trigger returns.
    app->form2.Button1Click();
  });
  Item("Reanalisar2")->trigger();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(Logged("Parâmetros de análise dados."));
  const std::string success = "Resultados salvos em " + (folder / "rc.tab").string() + ".";
  EXPECT_TRUE(
      std::any_of(app->log.Lines().begin(), app->log.Lines().end(), [&](const std::string& l) {
        // The part between the two ends is left unchecked, so the test does not depend on what the
        // message says there.
        return l.starts_with("Terminado com sucesso em ") && l.ends_with(success);
      }));
  EXPECT_FALSE(app->runInProgress);
  EXPECT_EQ(app->plot.OpenDialog1.FileName(), (folder / "rc.tab").string());
}

TEST_F(WaitingRunFixture, ClosingTheMainWindowEndsAWaitingRun) {
  QTimer::singleShot(0, [&] { form1->close(); });
  Item("Reanalisar2")->trigger();
  EXPECT_TRUE(host.EndRequested());
  // Neither message may appear: the run has to give up at the wait, before it accepts parameters
  // or starts calculating. The flag checked last must be cleared on this way out too, as it is
  // what makes the menu refuse a new run.
  EXPECT_FALSE(Logged("Parâmetros de análise dados."));
  EXPECT_FALSE(Logged("Calculando..."));
  EXPECT_FALSE(app->runInProgress);
}

TEST(InstructionsWindow, ShowsTheManualReadOnlyInAFixedFont) {
  QtWindowHost host;
  auto app = MakeApp(host);
  TForm5 form5(*app);
  EXPECT_TRUE(form5.Memo1->isReadOnly());
  EXPECT_EQ(form5.Memo1->toPlainText().toStdString(), std::string(ManualText()));
  EXPECT_EQ(form5.Memo1->document()->firstBlock().text().toStdString(),
            "Programa VORN - Análise nodal modificada no domínio do tempo com análise espectral.");
  // families() lists the fonts asked for, so this holds on a machine where Courier New is not
  // installed.
  EXPECT_TRUE(form5.Memo1->font().families().contains("Courier New"));
  EXPECT_EQ(form5.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

}  // namespace
