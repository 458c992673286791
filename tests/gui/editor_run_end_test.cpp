// The netlist editor's status bar after a run that did not succeed and marked no line says
// what the main window's says: the analysis that failed and why (it used to show the run's
// last log line, e.g. the success of a .TRAN after a .DC that failed).

#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <fstream>
#include <string>

#include "editor/netlist_editor_form.h"
#include "editor/netlist_text_edit_qt.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "support/scratch_folder.h"

namespace {

struct EditorRunEnd : ::testing::Test {
  ScratchFolder folder{"vorn_gui_editor_end"};
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  NetlistEditorForm* editor = form1->findChild<NetlistEditorForm*>();

  // The divider (V1 10 V, R1 and R2 of 1 kΩ) with `commands`, opened in the editor and run
  // by "Salvar e analisar".
  void RunInEditor(const std::string& name, const std::string& commands) {
    std::ofstream(name) << "Divisor\nV1 1 0 DC 10\nR1 1 2 1000\nR2 2 0 1000\n" << commands;
    app->form1.OpenDialog1.SetFileName(name);
    editor->EditCurrentNetlist();
    editor->SaveAndAnalyse();
  }
  std::string EditorStatus() const { return editor->StatusBar1->currentMessage().toStdString(); }
  std::string MainStatus() const { return form1->StatusText1->text().toStdString(); }
};

TEST_F(EditorRunEnd, TheEditorNamesTheAnalysisThatDidNotSucceedAsTheMainWindowDoes) {
  struct Case {
    const char* commands;
    const char* status;  // of both windows
  } const cases[] = {
      {".DC R2 -2000 -500 500\n.TRAN 1e-3 1e-5 BE 1\n",
       "Análise .DC terminada sem sucesso após 0:00: Ponto 3 de 4 da varredura DC sem solução: "
       "R2=-1000 Ω. A tabela tem os 2 pontos anteriores."},
      {".OP\n.DC V1 0 1 0.5\n.STEP R2 LIST 1k -1k\n",
       "Passo 2 de 2, análise .OP terminada sem sucesso após 0:00: Análise interrompida. "
       "Verifique se o circuito está correto. (variáveis envolvidas: jV1, 2) Também sem "
       "sucesso: .DC."},
  };
  int k = 0;
  for (const Case& c : cases) {
    RunInEditor("divisor" + std::to_string(++k) + ".net", c.commands);
    EXPECT_EQ(MainStatus(), c.status);
    EXPECT_EQ(EditorStatus(), c.status) << c.commands;
    EXPECT_EQ(editor->Memo1->RunErrorLine(), 0) << c.commands;
  }
}

// The run of another netlist than the editor's, whose progress the editor showed, ends
// there as in the main window too (its .OP's success was left there). A run that succeeded
// keeps its last message; one that marked a line keeps that line's message, which names the
// failing command or measure.
TEST_F(EditorRunEnd, OtherEndsKeepWhatTheEditorShowedBefore) {
  RunInEditor("divisor.net", ".OP\n.TRAN 1e-3 1e-5 BE 1\n");
  EXPECT_EQ(EditorStatus(), app->log.Lines().back());
  EXPECT_TRUE(EditorStatus().starts_with("Terminado com sucesso")) << EditorStatus();

  std::ofstream("outro.net") << "Outro\nV1 1 0 DC 1\nR1 1 0 1\n.OP\n.DC V9 0 1 0.1\n";
  app->form1.OpenDialog1.SetFileName("outro.net");
  form1->Reanalisar2Click();
  const char* notStarted = "Análise .DC não realizada: Elemento V9 do comando .DC não encontrado.";
  EXPECT_EQ(MainStatus(), notStarted);
  EXPECT_EQ(EditorStatus(), notStarted);
  EXPECT_EQ(editor->FilePath().toStdString(), (folder.path() / "divisor.net").string());

  struct Marked {
    const char* commands;
    int line;
    const char* status;
  } const marked[] = {
      {".OP\n.DC V9 0 1 0.1\n", 6, "Linha 6: Elemento V9 do comando .DC não encontrado."},
      {".OP\n.DC V1 0 1 0.5\n.MEAS DC m MAX V(9)\n", 7,
       "Linha 7: Medidas não feitas: m (linha 7)."},
  };
  int k = 0;
  for (const Marked& c : marked) {
    RunInEditor("marcado" + std::to_string(++k) + ".net", c.commands);
    EXPECT_NE(MainStatus(), "");
    EXPECT_EQ(editor->Memo1->RunErrorLine(), c.line) << c.commands;
    EXPECT_EQ(EditorStatus(), c.status);
  }
}

}  // namespace
