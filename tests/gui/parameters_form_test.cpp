/*
 * Drives the analysis parameters window through its widgets, found by object name, and compares
 * them with the models in `app->form2` behind them. The tests go from the default values, to edits
 * passing from widget to model and back, to runs of `AnalyzeNetlist` that take their parameters
 * either from the window or from a `.TRAN` command. Each test builds its own host, then the app on
 * that host, then the window on the app's models. The locals are destroyed in reverse order, so
 * the window goes before the models it was built on.
 */
#include "circuit/parameters_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <string>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "shell/window_host_qt.h"

namespace {

// Types `text` into an edit box as the user would, replacing what it holds.
void Type(QLineEdit* edit, const QString& text) {
  // The first key replaces the selection and the later ones append. An empty `text` sends no key,
  // so the box keeps what it held.
  edit->selectAll();
  for (QChar ch : text) {
    // The edit box inserts the text carried by the event, so the key code can stay 0. `sendEvent`
    // returns after the key is handled, which lets `press` live on the stack.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
}

// Captions as written, whatever line breaks the window puts in long ones.
QString Caption(QString text) { return text.replace('\n', ' '); }

// The whole line must match, final period included; a part of a line does not count.
bool Logged(const App& app, const std::string& line) {
  const auto& lines = app.log.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// `body` starts on the file's second line, after the title. The file lasts only as long as `dir`,
// which must therefore outlive the run that reads it.
std::string WriteNetlist(const QTemporaryDir& dir, const std::string& body) {
  const std::string path = dir.filePath("circuito.net").toStdString();
  // The unnamed stream closes at the end of this statement, so the file is fully written before
  // its path is returned.
  std::ofstream(path) << "titulo\n" << body;
  return path;
}

TEST(ParametersWindow, HoldsEveryControlWithItsDefault) {
  BatchHost host;
  auto app = MakeApp(host);
  TForm2 form(app->form2);
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Análise"));
  form.show();
  // A layout can force the window to be larger than asked, depending on the font, so a failure
  // prints the minimum size and the font family.
  EXPECT_EQ(form.size(), QSize(632, 609))
      << "the layout needs " << form.minimumSizeHint().width() << "x"
      << form.minimumSizeHint().height() << " in " << form.font().family().toStdString();

  const std::pair<const char*, const char*> edits[] = {
      {"Etempo", "100e-6"},     {"Epasso", "1e-7"},      {"Einterno", "1"},
      {"Eordem", "2"},          {"Etolg", "1e-15"},      {"Etole", "1e-6"},
      {"EG1", "1e-9"},          {"EG0", "1e-9"},         {"Einicio", "0.1"},
      {"EGdiodo", "1e-9"},      {"Efaixa", "100"},       {"Etabela", "teste.tab"},
      {"Ecbc0", "1e-12"},       {"Ecbe0", "5e-12"},      {"Ecdiodo", "5e-12"},
      {"Egmininicial", "1.1"},  {"Egminfinal", "1e-12"}, {"Efatorgmin", "10"},
      {"Efatorgminmin", "1.1"}, {"Eanalise", "0"},
  };
  for (const auto& [name, text] : edits) {
    auto* edit = form.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    // Compared as text, not as numbers: "1e-07" would fail where "1e-7" is expected.
    EXPECT_EQ(edit->text().toStdString(), text) << name;
  }
  struct Check {
    const char* name;
    const char* caption;
    bool checked;
  };
  const Check checks[] = {
      {"CBUIC", "Usar condições iniciais", true},
      {"CBBE", "Capacitores B. E. em vez de F. E.", false},
      {"CBbbe", "Capacitor B sempre B. E.", true},
      {"CBgdiodo", "Montar condutor em // com diodos:", false},
      {"CBcbecbc", "Montar Cbe e Cbc em transistores bipolares:", false},
      {"CBcdiodo", "Montar capacitor em // com diodos:", false},
      {"CBcmos", "Montar Cgs e Cgd em transistores MOS", true},
      {"CBsaturado", "Considerar transistores MOS na saturação para capacitâncias", true},
      {"CBusargmin", "Usar \"gmin stepping\"", true},
      {"CBgminpar", "Colocar gmin em // com não lineares", true},
      {"CBfontegmin", "Colocar também fonte -vmédia.gmin no N", true},
      {"CBgminnos", "Colocar gmin de todos os nós para terra", false},
      {"CBtodos", "Colocar também em nós que convergiram", false},
      {"CBdetalhes", "Listar operações", false},
      {"CBlistarprimeira", "Listar soluções da análise #", false},
      {"CBoutrosauxilios", "Tentar outros auxílios quando estes falharem", true},  // #32
  };
  for (const Check& c : checks) {
    auto* box = form.findChild<QCheckBox*>(c.name);
    ASSERT_NE(box, nullptr) << c.name;
    EXPECT_EQ(Caption(box->text()), QString::fromUtf8(c.caption)) << c.name;
    EXPECT_EQ(box->isChecked(), c.checked) << c.name;
  }
  QStringList labels;
  // `Caption` turns each line break into one space, so a break next to a space yields two, and the
  // expected text must hold both.
  for (const QLabel* label : form.findChildren<QLabel*>()) labels << Caption(label->text());
  for (const char* label :
       {"Tempo final:", "Passo (fixo):", "Passos internos:", "Ordem para Gear ou Adams:",
        "Mínimo pivot inicial:", "Tolerância:",
        "Fator multiplicando dt na análise com cond. iniciais (UIC):",
        "Gcapacitor e Rindutor no cálculo  do ponto de operação:",
        "Aproximação inicial para Newton-Raphson:", "Faixa de valores a usar em randomizações:",
        "Salvar tabela no arquivo:", "Válido na próxima análise:", "Cbc", "Cbe",
        "Valor inicial de gmin:", "Valor final de gmin:", "Fator dividindo gmin:",
        "Fator divisor mínimo:", "(Pode causar perdas de memória)"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;

  auto* method = form.findChild<QGroupBox*>("RGmetodo");
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->title(), QString::fromUtf8("Método"));
  const auto items = method->findChildren<QRadioButton*>();
  // The count is asserted first because the indices 0 and 4 below rely on it.
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("\"Backward\" de Euler"));
  EXPECT_EQ(items[4]->text(), QString::fromUtf8("Adams-Moulton"));
  EXPECT_TRUE(items[0]->isChecked());
  auto* apply = form.findChild<QPushButton*>("Button1");
  ASSERT_NE(apply, nullptr);
  EXPECT_EQ(apply->text(), QString::fromUtf8("Aplicar"));
}

TEST(ParametersWindow, WidgetsAndModelsFollowEachOther) {
  BatchHost host;
  auto app = MakeApp(host);
  TForm2 form(app->form2);
  // Each value set in this test differs from the one held before, so a check passes only if the
  // change went through: here 1e-6 becomes 1e-9, and the method goes from item 0 to 2, then to 4.
  Type(form.findChild<QLineEdit*>("Etole"), "1e-9");
  EXPECT_EQ(app->form2.Etole.Text(), "1e-9");
  form.findChild<QCheckBox*>("CBBE")->click();
  EXPECT_TRUE(app->form2.CBBE.Checked());
  form.findChild<QGroupBox*>("RGmetodo")->findChildren<QRadioButton*>()[2]->click();
  EXPECT_EQ(app->form2.RGmetodo.ItemIndex(), 2);

  app->form2.Efaixa.SetText("50");
  app->form2.CBtodos.SetChecked(true);
  app->form2.RGmetodo.SetItemIndex(4);
  EXPECT_EQ(form.findChild<QLineEdit*>("Efaixa")->text(), "50");
  EXPECT_TRUE(form.findChild<QCheckBox*>("CBtodos")->isChecked());
  EXPECT_TRUE(
      form.findChild<QGroupBox*>("RGmetodo")->findChildren<QRadioButton*>()[4]->isChecked());
}

TEST(ParametersWindow, RunWithoutCommandWaitsForAplicar) {
  QTemporaryDir dir;
  QtWindowHost host;
  auto app = MakeApp(host);
  TForm2 form(app->form2);
  host.Register(FormId::TForm2, &form);
  app->form1.OpenDialog1.SetFileName(WriteNetlist(dir, "R1 1 0 1000\n"));
  const std::string table = dir.filePath("janela.tab").toStdString();

  bool shownWhileWaiting = false;
  bool waitingBeforeAplicar = false;
  // Queued before the run starts, this fires once events are processed, which happens while
  // `AnalyzeNetlist` waits. The click has to come from here because the call below does not return
  // until the wait ends.
  QTimer::singleShot(0, &form, [&] {
    shownWhileWaiting = form.isVisible();
    // The first message without the second places the run between missing the command and
    // accepting the parameters.
    waitingBeforeAplicar = Logged(*app, "Linha de comando não encontrada.") &&
                           !Logged(*app, "Parâmetros de análise dados.");
    Type(form.findChild<QLineEdit*>("Etempo"), "2e-4");
    Type(form.findChild<QLineEdit*>("Etabela"), QString::fromStdString(table));
    form.findChild<QPushButton*>("Button1")->click();
  });
  // Should "Aplicar" not end the wait, the run gives up instead of hanging the test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&host] { host.RequestEnd(); });
  guard.start(20000);
  AnalyzeNetlist(*app);

  EXPECT_TRUE(shownWhileWaiting);
  EXPECT_TRUE(waitingBeforeAplicar);
  EXPECT_FALSE(form.isVisible());  // "Aplicar" closes the window
  EXPECT_TRUE(Logged(*app, "Parâmetros de análise dados."));
  // Only the time was typed, 2e-4 shown as 0.0002; the rest are the window's defaults. The log
  // counts methods from 1, so the checked radio button at index 0 appears as `método=1`.
  EXPECT_TRUE(
      Logged(*app, "Tempo=0.0002 s, passo=1e-07 s, passos internos=1, método=1, ordem=2, uic=1."));
  EXPECT_TRUE(Logged(*app, "Calculando..."));
  EXPECT_EQ(app->settings.Etabela, table);
}

TEST(ParametersWindow, RunFromCommandWritesItsValuesIntoTheWindow) {
  QTemporaryDir dir;
  BatchHost host;
  auto app = MakeApp(host);
  TForm2 form(app->form2);
  const std::string netlist = WriteNetlist(dir, "R1 1 0 1000\n.TRAN 1e-3 1e-6 GEAR 10 UIC\n");
  app->form1.OpenDialog1.SetFileName(netlist);
  // The box starts checked, so this click clears it, and finding it checked after the run shows
  // that `UIC` in the command set it.
  form.findChild<QCheckBox*>("CBUIC")->click();  // unchecked by hand before the run
  AnalyzeNetlist(*app);

  EXPECT_FALSE(form.isVisible());
  // The window gets the number reformatted, not the command's spelling: 1e-3 becomes 0.001 and
  // 1e-6 becomes 1e-06.
  EXPECT_EQ(form.findChild<QLineEdit*>("Etempo")->text(), "0.001");
  EXPECT_EQ(form.findChild<QLineEdit*>("Epasso")->text(), "1e-06");
  EXPECT_EQ(form.findChild<QLineEdit*>("Einterno")->text(), "10");
  // The command gives no order: its 10 goes to the internal steps, and the order reads 2, the same
  // as the default.
  EXPECT_EQ(form.findChild<QLineEdit*>("Eordem")->text(), "2");
  EXPECT_TRUE(
      form.findChild<QGroupBox*>("RGmetodo")->findChildren<QRadioButton*>()[3]->isChecked());
  EXPECT_TRUE(form.findChild<QCheckBox*>("CBUIC")->isChecked());
  // The table name now follows the netlist's path, in place of the default "teste.tab".
  EXPECT_EQ(form.findChild<QLineEdit*>("Etabela")->text().toStdString(),
            DeriveFileNames(netlist).table);
}

}  // namespace
