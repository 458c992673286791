// The main window's status bar after a run of several analyses (.OP, .DC, .TRAN, .AC, a
// .STEP series) tells the run's outcome: the analysis that did not succeed is named, with
// its own reason, although an analysis before it succeeded (it used to keep the earlier
// analysis's "Análise terminada com sucesso").

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <fstream>
#include <string>

#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "support/scratch_folder.h"

namespace {

struct RunAccountFixture : ::testing::Test {
  ScratchFolder folder{"vorn_gui_account"};
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);

  // Runs the divider (V1 10 V, R1 and R2 of 1 kΩ) with the given command lines through
  // "Reanalisar"; the status bar's text afterwards.
  std::string RunDivider(const std::string& commands) {
    std::ofstream("divisor.net") << "Divisor\nV1 1 0 DC 10\nR1 1 2 1000\nR2 2 0 1000\n"
                                 << commands;
    app->form1.OpenDialog1.SetFileName("divisor.net");
    form1->findChild<QAction*>("Reanalisar2")->trigger();
    return form1->StatusText1->text().toStdString();
  }
};

TEST_F(RunAccountFixture, TheStatusBarNamesTheAnalysisThatDidNotSucceed) {
  const std::string pivot =
      "Análise interrompida. Verifique se o circuito está correto. (variáveis envolvidas: jV1, "
      "2)";
  struct Case {
    const char* commands;
    const char* status;
    int share;  // of the progress bar afterwards
  };
  const Case cases[] = {
      // .OP succeeded, .DC could not start.
      {".OP\n.DC V9 0 1 0.1\n",
       "Análise .DC não realizada: Elemento V9 do comando .DC não encontrado.", 0},
      // .OP succeeded, .AC could not start.
      {".OP\n.AC V8 DEC 10 1 1k\n",
       "Análise .AC não realizada: Fonte V8 do comando .AC não encontrada.", 0},
      // .DC failed at a point, .TRAN then succeeded: the reason is the sweep's, not the
      // transient's success line.
      {".DC R2 -2000 -500 500\n.TRAN 1e-3 1e-5 BE 1\n",
       "Análise .DC terminada sem sucesso após 0:00: Ponto 3 de 4 da varredura DC sem solução: "
       "R2=-1000 Ω. A tabela tem os 2 pontos anteriores.", 50},
      // The same with an .AC after it that could not start: both named.
      {".DC R2 -2000 -500 500\n.AC V8 DEC 10 1 1k\n",
       "Análise .DC terminada sem sucesso após 0:00: Ponto 3 de 4 da varredura DC sem solução: "
       "R2=-1000 Ω. A tabela tem os 2 pontos anteriores. Também sem sucesso: .AC.", 50},
      // A step series: the step of the failure, and the later analysis of that step.
      {".OP\n.DC V1 0 1 0.5\n.STEP R2 LIST 1k -1k\n", nullptr, 0},
      // .OP and .DC succeeded, a measure of the sweep could not be made.
      {".OP\n.DC V1 0 1 0.5\n.MEAS DC m MAX V(9)\n",
       "Análise terminada com sucesso em 0:00; Medidas não feitas: m (linha 7).", 100},
  };
  for (const Case& c : cases) {
    const std::string status = RunDivider(c.commands);
    if (c.status == nullptr) {
      EXPECT_EQ(status, "Passo 2 de 2, análise .OP terminada sem sucesso após 0:00: " + pivot +
                            " Também sem sucesso: .DC.");
    } else {
      EXPECT_EQ(status, c.status) << c.commands;
    }
    EXPECT_EQ(form1->StatusText1->toolTip().toStdString(), status);
    EXPECT_EQ(form1->ProgressBar1->value(), c.share) << c.commands;
  }

  // Every analysis succeeded: the success line as before.
  EXPECT_EQ(RunDivider(".OP\n.DC V1 0 1 0.5\n.TRAN 1e-3 1e-5 BE 1\n.AC V1 DEC 2 1 10\n")
                .rfind("Análise terminada com sucesso em ", 0),
            0u);
}

}  // namespace
