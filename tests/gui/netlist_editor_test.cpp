#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/file_watch_qt.h"
#include "editor/netlist_editor_form.h"
#include "editor/netlist_highlighter_qt.h"
#include "editor/netlist_text.h"
#include "editor/netlist_text_edit_qt.h"
#include "foundation/run_monitor.h"
#include "plot/graph_form.h"
#include "plot/table_selection_form.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/manual.h"
#include "shell/window_host_qt.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;

// Spins the message loop until `done` holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(10);
  }
  return true;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Calls `during` once, from the run's first servicing of the window messages at which the run
// has solved at least `points` points. The monitor's notice posts it, so that it comes however
// short the run is and however late the timers of a loaded machine fire.
void WhileTheRunRuns(RunMonitor& monitor, QObject* owner, std::function<void()> during,
                     long points = 0) {
  auto handle = std::make_shared<int>(-1);
  *handle = monitor.AddListener([&monitor, owner, during, points, handle](const RunProgress& p) {
    if (*handle < 0 || !p.Running() || p.done < points) return;
    const int mine = *handle;
    *handle = -1;
    QTimer::singleShot(0, owner, [&monitor, mine, during] {
      monitor.RemoveListener(mine);
      during();
    });
  });
}

struct EditorWindow : ::testing::Test {
  // The current folder while the test runs: a table named without a folder (the window's
  // "teste.tab") is written there, not beside other tests running at the same time.
  std::unique_ptr<ScratchFolder> scratch;
  fs::path folder;
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  NetlistEditorForm* editor = form1->findChild<NetlistEditorForm*>();
  QPointer<QDialog> lastModal;
  QElapsedTimer modalClock;

  void SetUp() override {
    // Closing the main window in an earlier test called QCoreApplication::exit, which makes
    // every later nested event loop (a question's exec) return at once; a run of the main
    // loop clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    scratch = std::make_unique<ScratchFolder>("vorn_editor");
    folder = scratch->path();
    ASSERT_NE(editor, nullptr);
    form1->show();
    // A question or file dialog that no test answers would wait for ever: after a while it
    // fails the test and is closed.
    auto* watchdog = new QTimer(form1.get());
    QObject::connect(watchdog, &QTimer::timeout, [this] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (modal != lastModal) {
        lastModal = modal;
        modalClock.start();
      } else if (modal != nullptr && modalClock.elapsed() > 10000) {
        ADD_FAILURE() << "unanswered dialog: " << modal->windowTitle().toStdString();
        modal->reject();
      }
    });
    watchdog->start(100);
  }
  void TearDown() override {
    editor->Memo1->document()->setModified(false);  // no question when the windows go
    scratch.reset();
  }

  QAction* Item(QObject* owner, const char* name) {
    auto* action = owner->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Writes `text` as `name` in the folder and makes it the current netlist.
  fs::path Netlist(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    app->form1.OpenDialog1.SetFileName(path.string());
    return path;
  }
  // Arquivo → "Editar netlist" by its key, as the user opens it.
  void OpenEditor() {
    form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    QTest::keyClick(form1.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(editor->isVisible());
    editor->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == editor; }, 10000));
    editor->Memo1->setFocus();
  }
  // A key of the editor's menu, pressed in the editor as the active window (a run hides the
  // graph window, and the window that gets the focus then is the window manager's choice).
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    editor->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == editor; }, 10000));
    QTest::keyClick(editor->Memo1, key, modifiers);
  }
  int Count(const std::string& prefix) const {
    return int(std::count_if(app->log.Lines().begin(), app->log.Lines().end(),
                             [&](const std::string& l) { return l.starts_with(prefix); }));
  }
  bool Logged(const std::string& line) const {
    return std::find(app->log.Lines().begin(), app->log.Lines().end(), line) !=
           app->log.Lines().end();
  }
  // Puts the cursor at the end of line `number` (1-based).
  void CursorToEndOf(int number) {
    QTextCursor c(editor->Memo1->document()->findBlockByNumber(number - 1));
    c.movePosition(QTextCursor::EndOfBlock);
    editor->Memo1->setTextCursor(c);
  }
};

// Answers the next message box with the button captioned `answer`; `seen` gets its text and
// the captions of its buttons. Polls from the message loop, so that it also answers a box
// that opens later, inside any nested loop.
void Answer(const QString& answer, QStringList* seen) {
  auto* poll = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, answer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr && clock->elapsed() < 5000) return;
    poll->stop();
    poll->deleteLater();
    delete clock;
    if (box == nullptr) return;
    seen->append(box->text());
    for (QAbstractButton* b : box->buttons()) seen->append(b->text());
    for (QAbstractButton* b : box->buttons())
      if (b->text() == answer) b->click();
  });
  poll->start(10);
}

const char* const kRc =
    "Filtro RC\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6 IC=0\n.TRAN 5e-3 1e-5 TRAP 1 UIC\n";

TEST_F(EditorWindow, ComesAfterTheTenWindowsAndItsItemsAreInArquivo) {
  std::vector<QString> names;
  for (QObject* child : form1->children())
    if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && w->isWindow())
      names.push_back(w->objectName());
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "FormNetlist");
  EXPECT_EQ(names[names.size() - 2], "TForm10");
  EXPECT_EQ(editor->windowTitle(), "Netlist");
  EXPECT_FALSE(editor->isVisible());

  QMenu* arquivo = form1->menuBar()->actions().front()->menu();
  QStringList captions;
  for (QAction* a : arquivo->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Abrir", "Importar netlist SPICE...", "Editar netlist",
                                   "Reanalisar quando o arquivo mudar", "Interromper análise",
                                   "Sair"}));
  EXPECT_EQ(Item(form1.get(), "Editarnetlist1")->shortcut(), QKeySequence("Ctrl+E"));
  QAction* watch = Item(form1.get(), "Reanalisarquandooarquivomudar1");
  EXPECT_TRUE(watch->isCheckable());
  EXPECT_FALSE(watch->isChecked());
  EXPECT_EQ(Item(editor, "Salvareanalisar1")->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::Key_F5), QKeySequence("Ctrl+R")}));
  EXPECT_EQ(Item(editor, "Salvar1")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(Item(editor, "Localizar1")->shortcut(), QKeySequence("Ctrl+F"));

  // Shown and hidden, never recreated.
  Netlist("a.net", kRc);
  OpenEditor();
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  OpenEditor();
  EXPECT_EQ(form1->findChildren<NetlistEditorForm*>().size(), 1);
}

TEST_F(EditorWindow, EditAValueAndF5SavesRunsAndTheLogEchoesTheEditedLine) {
  const fs::path net = Netlist("rc.net", kRc);
  OpenEditor();
  EXPECT_EQ(editor->Memo1->toPlainText().toStdString(), kRc);
  EXPECT_FALSE(editor->HasUnsavedEdits());

  CursorToEndOf(3);  // R1 1 2 1000
  for (int i = 0; i < 4; ++i) QTest::keyClick(editor->Memo1, Qt::Key_Backspace);
  QTest::keyClicks(editor->Memo1, "2200");
  EXPECT_TRUE(editor->HasUnsavedEdits());
  EXPECT_TRUE(editor->FileLabel->text().endsWith("(modificado)"));
  Press(Qt::Key_F5);

  EXPECT_TRUE(Logged("R1 1 2 2200"));
  EXPECT_EQ(Count("Terminado com sucesso em "), 1);
  EXPECT_FALSE(editor->HasUnsavedEdits());
  EXPECT_NE(ReadFile(net).find("R1 1 2 2200\n"), std::string::npos);
  EXPECT_TRUE(editor->StatusBar1->currentMessage().startsWith("Terminado com sucesso"));

  // Ctrl+R is the same command; undo takes the edit back, key by key.
  for (int i = 0; i < 8 && editor->Memo1->toPlainText().indexOf("R1 1 2 1000") < 0; ++i)
    QTest::keyClick(editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(editor->Memo1->toPlainText().indexOf("R1 1 2 1000"), -1);
  Press(Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(Logged("R1 1 2 1000"));
  EXPECT_EQ(Count("Terminado com sucesso em "), 2);
}

// Mended fault: a save on a full disk used to leave an empty file behind "Salvo". Now the
// file stays as it was, the window keeps the edits as unsaved and says why; with room again
// the save goes through. A read-only netlist saved by root stays read-only.
TEST_F(EditorWindow, ASaveThatFailsKeepsTheFileAndTheEditsAndSaysWhy) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::string old = std::string(kRc) + "* " + std::string(250 - std::strlen(kRc) - 3, 'x') + "\n";
  const fs::path net = disk.Path("net.net");
  std::ofstream(net, std::ios::binary) << old;
  app->form1.OpenDialog1.SetFileName(net.string());
  disk.Fill();
  OpenEditor();
  CursorToEndOf(5);
  QTest::keyClick(editor->Memo1, Qt::Key_Return);
  QTest::keyClicks(editor->Memo1, "* uma linha nova");
  QStringList seen;
  Answer("OK", &seen);
  Press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return !seen.isEmpty(); }, 6000));
  const QString why = "Não foi possível salvar " + QString::fromStdString(net.string()) +
                      ": não há espaço no dispositivo. O arquivo não foi alterado.";
  EXPECT_EQ(seen.front(), why);
  EXPECT_EQ(editor->StatusBar1->currentMessage(), why);
  EXPECT_EQ(ReadFile(net), old);
  EXPECT_TRUE(editor->HasUnsavedEdits());
  EXPECT_TRUE(editor->FileLabel->text().endsWith("(modificado)"));

  fs::remove(disk.Path("filler"));
  ASSERT_EQ(::chmod(net.c_str(), 0444), 0);
  Press(Qt::Key_S, Qt::ControlModifier);
  if (::geteuid() == 0) {
    EXPECT_TRUE(editor->StatusBar1->currentMessage().startsWith("Salvo em "));
    EXPECT_NE(ReadFile(net).find("* uma linha nova\n"), std::string::npos);
    EXPECT_FALSE(editor->HasUnsavedEdits());
    EXPECT_EQ(fs::status(net).permissions() & fs::perms::all, fs::perms(0444));
  }
}

// "Salvar e analisar" runs as Reanalisar does: the editor shows the progress, and Esc in the
// editor stops the run with whole rows, as "Interromper análise" of the main window does.
TEST_F(EditorWindow, F5RunsWithTheProgressShownAndEscInTheEditorStopsIt) {
  std::string ladder = "Escada de diodos\nVs 1 0 SIN(0 5 1000 0 0 0 1e9)\n";
  for (int k = 1; k <= 40; ++k) {
    char line[120];
    std::snprintf(line, sizeof line, "R%d %d %d 100\nD%d %d 0 3.7751345e-14 0.025\nC%d %d 0 1e-9\n",
                  k, k, k + 1, k, k + 1, k, k + 1);
    ladder += line;
  }
  ladder += ".TRAN 2 1e-6 BE 1\n";  // 2,000,000 points: far longer than the test waits
  Netlist("escada.net", ladder);
  OpenEditor();
  QAction* stop = Item(editor, "Interromper1");
  EXPECT_EQ(stop->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(stop->isEnabled());

  bool sawRun = false;
  auto* poll = new QTimer(editor);
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    if (!host.Monitor().Running() || host.Monitor().Progress().done < 1000) return;
    poll->stop();
    sawRun = true;
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(editor->ProgressBar1->isVisible());
    EXPECT_TRUE(editor->StatusBar1->currentMessage().startsWith("t = "))
        << editor->StatusBar1->currentMessage().toStdString();
    // Another F5 meanwhile starts nothing.
    QTest::keyClick(editor->Memo1, Qt::Key_F5);
    EXPECT_EQ(Count("Uma análise está em andamento; nenhuma outra análise foi iniciada."), 1);
    QTest::keyClick(editor->Memo1, Qt::Key_Escape);
  });
  poll->start(10);
  Press(Qt::Key_F5);
  ASSERT_TRUE(sawRun);
  EXPECT_EQ(Count("Lendo netlist"), 1);
  EXPECT_TRUE(app->log.Lines().back().starts_with("Análise interrompida pelo usuário em t="))
      << app->log.Lines().back();
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_FALSE(editor->ProgressBar1->isVisible());
  EXPECT_TRUE(editor->StatusBar1->currentMessage().startsWith("Análise interrompida"));
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 0);
}

TEST_F(EditorWindow, AnUnknownElementOnLine3IsMarkedAndHoldsTheCursor) {
  Netlist("erro.net", "Titulo\nR1 1 0 1\nZ1 1 0 5\n.TRAN 1e-3 1e-5 BE\n");
  OpenEditor();
  Press(Qt::Key_F5);
  EXPECT_TRUE(Logged("Elemento desconhecido: Z1 1 0 5"));
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 3);
  EXPECT_EQ(editor->Memo1->textCursor().blockNumber(), 2);
  EXPECT_EQ(editor->StatusBar1->currentMessage(), "Linha 3: Elemento desconhecido: Z1 1 0 5");
  const QList<QTextEdit::ExtraSelection> marks = editor->Memo1->extraSelections();
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks.front().cursor.blockNumber(), 2);
  // The colouring already said so: the reader refuses the line.
  const LineData* data =
      NetlistHighlighter::DataOf(editor->Memo1->document()->findBlockByNumber(2));
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->valid);

  // An edit ends the mark; a good run leaves none.
  CursorToEndOf(3);
  QTest::keyClick(editor->Memo1, Qt::Key_Home);
  QTest::keyClick(editor->Memo1, Qt::Key_Delete);
  QTest::keyClicks(editor->Memo1, "R");
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 0);
  Press(Qt::Key_F5);
  EXPECT_TRUE(Logged("R1 1 0 5"));
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 0);

  // A run from the main window that stops at a line: opening the editor then shows it.
  editor->close();
  Netlist("outro.net", "Titulo\nR1 1 0 1\nC1 1 0 1e-6\n.xyz 1e3 v(1)\n");
  Item(form1.get(), "Reanalisar2")->trigger();
  OpenEditor();
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 4);
  EXPECT_EQ(editor->StatusBar1->currentMessage(), "Linha 4: Comando desconhecido: .xyz");
}

// Each error that ends a run at a line of the netlist marks that line with its own message:
// refusals of the reader, a node beyond the table (the reading goes on after it), and the
// values of the .TRAN line refused once the whole netlist has been read.
TEST_F(EditorWindow, ReaderAndCommandErrorsMarkTheirLineWithTheirMessage) {
  std::string manyNodes = "Muitos nos\n";
  char line[40];
  for (int i = 1; i <= 151; ++i) {
    std::snprintf(line, sizeof line, "R%d n%d 0 1\n", i, i);
    manyNodes += line;
  }
  manyNodes += "R200 1 0 1\n.TRAN 1e-3 1e-5 BE\n";
  struct ErrorCase {
    std::string text;
    int line;
    QString message;
  };
  const ErrorCase cases[] = {
      {"T\nR1 1 0 1\nC1 1 0 1e-6\n.xyz 1e3 v(1)\n", 4, "Comando desconhecido: .xyz"},
      {"T\nR1 1 0 1\n.TRAN 1e-3 1e-5 XYZ\nC1 1 0 1e-6\n", 3, "Método inválido: XYZ"},
      {"T\nR1 1 0 1\n.TRAN 0 1e-5 BE\nC1 1 0 1e-6\n", 3,
       "Parâmetro inválido: Etempo (\"Tempo final:\") = 0; deve ser um número maior que 0."},
      {"T\n.TRAN 1e-3 1e-5 BE\nR1 1 0 1\n.TRAN 1e-3 0 BE\n", 4,
       "Parâmetro inválido: Epasso (\"Passo (fixo):\") = 0; deve ser um número maior que 0."},
      {manyNodes, 152, "O programa so aceita até 150 nós."},
      // Found after the reading: the .AC line is what to change.
      {"T\n.AC V9 DEC 10 1 1e3\nV1 1 0 DC 1\nR1 1 0 1\n", 2,
       "Fonte V9 do comando .AC não encontrada."},
      {"T\nV1 1 0 DC 1\nR1 1 2 1\nX1 2 0 1e-3\n.TRAN 1e-3 1e-5 BE\n.AC V1 LIN 3 0 10\n", 6,
       "O indutor X1 não tem admitância finita em f=0: use f inicial maior que 0."},
      // Measures that cannot be made, after a run that succeeded: the first one marked,
      // with the run's closing list.
      {"T\nV1 1 0 DC 1\nR1 1 0 1\n.TRAN 1e-3 1e-5 BE\n.MEAS TRAN ok MAX v(1)\n"
       ".MEAS TRAN x WHEN v(1)=2\n.MEAS TRAN y MEDIANA v(1)\n",
       6, "Medidas não feitas: x (linha 6), y (linha 7)."},
  };
  OpenEditor();
  int n = 0;
  for (const ErrorCase& c : cases) {
    Netlist("erro" + std::to_string(++n) + ".net", c.text);
    Item(form1.get(), "Editarnetlist1")->trigger();
    Press(Qt::Key_F5);
    EXPECT_EQ(editor->Memo1->RunErrorLine(), c.line) << c.text.substr(0, 60);
    EXPECT_EQ(editor->Memo1->textCursor().blockNumber(), c.line - 1) << c.text.substr(0, 60);
    EXPECT_EQ(editor->StatusBar1->currentMessage(),
              QString("Linha %1: %2").arg(c.line).arg(c.message));
  }
  // The same values from "Análise" (the netlist's command ignored) are no line's fault.
  Netlist("erro3.net", cases[2].text);
  Item(form1.get(), "Editarnetlist1")->trigger();
  app->form1.CBignorar.SetChecked(true);
  app->form2.Etempo.SetText("0");
  QTimer::singleShot(0, [&] { app->form2.Button1Click(); });
  Press(Qt::Key_F5);
  const auto& lines = app->log.Lines();
  EXPECT_EQ(lines[lines.size() - 2], "Parâmetros inválidos ou número muito grande de análises.");
  EXPECT_EQ(lines.back(),
            "Parâmetro inválido: Etempo (\"Tempo final:\") = 0; deve ser um número maior que 0.");
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 0);
}

TEST_F(EditorWindow, ClosingWithUnsavedEditsAsksAndCancelarKeepsTheEdits) {
  const fs::path net = Netlist("rc.net", kRc);
  OpenEditor();
  CursorToEndOf(2);
  QTest::keyClicks(editor->Memo1, "0");  // V1 1 0 DC 10
  const QString edited = editor->Memo1->toPlainText();

  QStringList seen;
  Answer("Cancelar", &seen);
  editor->close();
  ASSERT_GE(seen.size(), 4);
  EXPECT_TRUE(seen[0].contains("alterações que não foram salvas"));
  EXPECT_TRUE(seen.contains("Salvar") && seen.contains("Descartar") && seen.contains("Cancelar"));
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Memo1->toPlainText(), edited);
  EXPECT_TRUE(editor->HasUnsavedEdits());

  // Ending the program asks too: "Cancelar" keeps it running with the edits.
  seen.clear();
  Answer("Cancelar", &seen);
  form1->close();
  EXPECT_FALSE(seen.isEmpty());
  EXPECT_TRUE(form1->isVisible());
  EXPECT_FALSE(host.EndRequested());
  EXPECT_EQ(editor->Memo1->toPlainText(), edited);

  // Opening another netlist asks; "Salvar" writes the edits first.
  seen.clear();
  Answer("Salvar", &seen);
  Netlist("b.net", "B\nR1 1 0 1\n");
  Item(form1.get(), "Editarnetlist1")->trigger();
  EXPECT_FALSE(seen.isEmpty());
  EXPECT_EQ(ReadFile(net), edited.toStdString());
  EXPECT_EQ(editor->Memo1->toPlainText(), "B\nR1 1 0 1\n");

  // "Descartar" on closing: the window goes and the file keeps its text.
  QTest::keyClicks(editor->Memo1, "x");
  seen.clear();
  Answer("Descartar", &seen);
  editor->close();
  EXPECT_FALSE(seen.isEmpty());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(ReadFile(folder / "b.net"), "B\nR1 1 0 1\n");
  EXPECT_FALSE(editor->HasUnsavedEdits());
}

// Issue 30: every route that ends the program after the question about unsaved edits.
// "Cancelar" keeps the program and the edits, also with a run ending meanwhile and with the
// re-run watch told of a save while the question is open; a second end asked for while the
// question is open is no answer to it.
TEST_F(EditorWindow, CancelarKeepsTheProgramOnEveryRouteThatWouldEndIt) {
  const fs::path net = Netlist("rc.net", kRc);
  OpenEditor();
  CursorToEndOf(2);
  QTest::keyClicks(editor->Memo1, "0");
  const QString edited = editor->Memo1->toPlainText();
  const auto stays = [&](const char* route) {
    EXPECT_TRUE(form1->isVisible()) << route;
    EXPECT_FALSE(host.EndRequested()) << route;
    EXPECT_EQ(editor->Memo1->toPlainText(), edited) << route;
    EXPECT_TRUE(editor->HasUnsavedEdits()) << route;
  };

  // "Sair".
  QStringList seen;
  Answer("Cancelar", &seen);
  Item(form1.get(), "Sair1")->trigger();
  EXPECT_FALSE(seen.isEmpty());
  stays("Sair");

  // "Sair" during a run: the run goes on to its end, the program stays.
  app->form1.CBignorar.SetChecked(true);
  app->form2.Etempo.SetText("0.05");
  app->form2.Epasso.SetText("1e-6");
  int asked = 0;
  WhileTheRunRuns(host.Monitor(), form1.get(), [&] {
    QStringList answered;
    Answer("Cancelar", &answered);
    Item(form1.get(), "Sair1")->trigger();
    asked = int(answered.size());
  });
  QTimer::singleShot(0, [&] { app->form2.Button1Click(); });
  Item(form1.get(), "Reanalisar2")->trigger();
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(app->log.Lines().back().starts_with("Terminado com sucesso")) << app->log.Lines().back();
  stays("Sair during a run");
  app->form1.CBignorar.SetChecked(false);

  // The re-run watch told of a save while the question is open: no run under the question;
  // the run follows its answer. Nor does a second close end the program meanwhile.
  Item(form1.get(), "Reanalisarquandooarquivomudar1")->trigger();
  const int runs = Count("Lendo netlist");
  int runsWhileAsked = -1;
  QStringList reload;
  auto* poll = new QTimer(form1.get());
  QElapsedTimer clock;
  QObject::connect(poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (!clock.isValid()) {
      clock.start();
      std::ofstream(net, std::ios::binary | std::ios::trunc) << kRc << "* outra\n";
      form1->close();  // a second end, under the question
      return;
    }
    if (clock.elapsed() < 8 * FileWatch::kSettleMs) return;
    poll->stop();
    runsWhileAsked = Count("Lendo netlist") - runs;
    // The editor's own look at the change waited too: it asks about it after this answer.
    Answer("Manter edições", &reload);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "Cancelar") b->click();
  });
  poll->start(10);
  form1->close();
  EXPECT_EQ(runsWhileAsked, 0);
  stays("closing, with the re-run watch");
  ASSERT_TRUE(WaitUntil([&] { return !reload.isEmpty(); }, 5000));
  EXPECT_TRUE(reload[0].contains("alterado por outro programa"));
  ASSERT_TRUE(WaitUntil([&] { return Count("Lendo netlist") == runs + 1; }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return !app->runInProgress; }, 5000));
  stays("closing, after the re-run");
  Item(form1.get(), "Reanalisarquandooarquivomudar1")->trigger();
}

// "vorn rc.net t": "Cancelar" on "Sair" during the run keeps the program open for good; the
// edits saved afterwards do not let the end of the run's "t" end it after all.
TEST(EditorAndCommandLine, CancelarOnSairDuringTheRunDropsTheEndOfT) {
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });  // see EditorWindow::SetUp
  QCoreApplication::exec();
  char pattern[] = "/tmp/vorn_editor_t2_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const std::string net = (folder / "rc.net").string();
  std::ofstream(net) << "Filtro RC\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6 IC=0\n"
                        ".TRAN 0.05 1e-6 TRAP 1 UIC\n";
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  auto* editor = form1->findChild<NetlistEditorForm*>();
  ASSERT_NE(editor, nullptr);
  app->form1.OpenDialog1.SetFileName(net);
  form1->findChild<QAction*>("Editarnetlist1")->trigger();
  editor->Memo1->moveCursor(QTextCursor::End);
  editor->Memo1->insertPlainText("* nota\n");
  int asked = 0;
  WhileTheRunRuns(host.Monitor(), form1.get(), [&] {
    QStringList answered;
    Answer("Cancelar", &answered);
    form1->findChild<QAction*>("Sair1")->trigger();
    asked = int(answered.size());
    EXPECT_TRUE(editor->Save());  // no edits left to ask about when the run ends
  });
  form1->SetStartupCommand(net, true);
  form1->show();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 5000 && (asked == 0 || app->runInProgress))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QTest::qWait(50);
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(app->log.Lines().back().starts_with("Terminado com sucesso"));
  EXPECT_EQ(form1->StartupExitStatus(), -1);  // the program stays
  EXPECT_FALSE(host.EndRequested());
  fs::remove_all(folder);
}

// Issue 30: the editor's status bar kept a message after it stopped being true (a line's
// verdict once the line was mended, a run's message on its line once edited, another run's
// progress after it ended), and its texts ran into each other.
TEST_F(EditorWindow, EachStatusMessageLastsWhileItIsTrueAndNothingOverlaps) {
  Netlist("erro.net", "Titulo\nR1 1 0 1\nZ1 1 0 5\n.TRAN 1e-3 1e-5 BE\n");
  OpenEditor();
  const auto message = [&] { return editor->StatusBar1->currentMessage().toStdString(); };
  const auto settle = [] { QTest::qWait(30); };

  // The verdict on the cursor's line goes when the line is mended, and when the cursor
  // leaves it.
  CursorToEndOf(3);
  settle();
  EXPECT_TRUE(message().starts_with("Linha 3: ")) << message();
  CursorToEndOf(2);
  settle();
  EXPECT_EQ(message(), "");
  CursorToEndOf(3);
  settle();
  EXPECT_TRUE(message().starts_with("Linha 3: ")) << message();
  QTest::keyClick(editor->Memo1, Qt::Key_Home);
  QTest::keyClick(editor->Memo1, Qt::Key_Delete);
  QTest::keyClicks(editor->Memo1, "R");
  settle();
  EXPECT_EQ(message(), "");

  // The run's message on its line goes when that line is edited.
  QTest::keyClick(editor->Memo1, Qt::Key_Home);
  QTest::keyClick(editor->Memo1, Qt::Key_Delete);
  QTest::keyClicks(editor->Memo1, "Z");
  Press(Qt::Key_S, Qt::ControlModifier);
  Press(Qt::Key_F5);
  EXPECT_EQ(message(), "Linha 3: Elemento desconhecido: Z1 1 0 5");
  CursorToEndOf(3);
  QTest::keyClicks(editor->Memo1, "0");  // still refused: the verdict of the edited line
  settle();
  EXPECT_TRUE(message().starts_with("Linha 3: ")) << message();
  EXPECT_NE(message(), "Linha 3: Elemento desconhecido: Z1 1 0 5");
  editor->Memo1->undo();
  editor->Memo1->document()->setModified(false);

  // Another netlist's run: its progress does not stay once it has ended.
  Netlist("rc.net", kRc);
  std::string shownDuring;
  WhileTheRunRuns(host.Monitor(), editor, [&] {
    shownDuring = message();
    // While a run goes on the progress text has its room left of the progress bar (placed
    // once the status bar has laid out the bar it shows).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int room = editor->ProgressBar1->x() - 12;
    EXPECT_LE(editor->StatusBar1->fontMetrics().horizontalAdvance(
                  QString::fromStdString(RunStatusText(host.Monitor().Progress()))),
              room);
    EXPECT_GT(editor->FileLabel->x(), editor->ProgressBar1->x());
  }, 1);
  app->form2.Etempo.SetText("0.2");
  app->form1.CBignorar.SetChecked(true);
  QTimer::singleShot(0, [&] { app->form2.Button1Click(); });
  Item(form1.get(), "Reanalisar2")->trigger();
  EXPECT_TRUE(shownDuring.starts_with("t = ")) << shownDuring;
  EXPECT_FALSE(message().starts_with("t = ")) << message();
  EXPECT_EQ(message(), RunStatusText(host.Monitor().Progress()));

  // A long path keeps its end beside the message, whole in the tooltip.
  const fs::path deep = folder / std::string(120, 'p') / "longo.net";
  fs::create_directories(deep.parent_path());
  std::ofstream(deep) << kRc;
  editor->OpenNetlist(QString::fromStdString(deep.string()));
  EXPECT_TRUE(editor->FileLabel->text().endsWith("longo.net"));
  EXPECT_TRUE(editor->FileLabel->text().startsWith(QString::fromUtf8("…")));
  EXPECT_EQ(editor->FileLabel->toolTip().toStdString(), deep.string());
  EXPECT_LE(editor->FileLabel->fontMetrics().horizontalAdvance(editor->FileLabel->text()), 260);
}

// Issue 30: "Novo netlist" then "Salvar" offered the program's start folder; it offers the
// folder of the netlist it follows.
TEST_F(EditorWindow, NovoNetlistIsSavedBesideTheCurrentNetlist) {
  fs::create_directories(folder / "lab");
  Netlist("lab/atual.net", kRc);
  OpenEditor();
  Press(Qt::Key_N, Qt::ControlModifier);
  QString offered;
  auto* poll = new QTimer(editor);
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll->stop();
    offered = dialog->selectedFiles().value(0);
    dialog->reject();
  });
  poll->start(10);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(offered.toStdString(), (folder / "lab" / "novo.net").string());
}

// One line of each kind, coloured by the highlighter: E name, n node, # number, t type
// word and parentheses, k IC=/L=/W=, c command, * comment, x not read.
TEST_F(EditorWindow, ColoursOneLineOfEachElementKindThroughItsFormats) {
  struct Line {
    const char* text;
    const char* mask;
    bool valid;
  };
  const Line lines[] = {
      {"R1 1 2 1k", "EE n n ##", true},
      {"N1 1 0 0 0 1 1 2 1 3 0", "EE n n # # # # # # # #", true},
      {"B1 1 0 2 0 1e-12 IC=1", "EE n n n n ##### kkk#", true},
      {"C1 2 0 1e-6 IC=0", "EE n n #### kkk#", true},
      {"L1 1 0 1e-3", "EE n n ####", true},
      {"L2 2 0 1e-3", "EE n n ####", true},
      {"K1 L1 L2 0.9", "EE EE EE ###", true},
      {"K2 1 0 2 0 10", "EE n n n n ##", true},
      {"X1 1 0 1e-3", "EE n n ####", true},
      {"I1 0 1 DC 1e-3", "EE n n tt ####", true},
      {"V1 1 0 SIN(0 1 1000 0 0 0 10)", "EE n n tttt# # #### # # # ##t", true},
      {"G1 1 0 2 0 1e-3", "EE n n n n ####", true},
      {"E1 1 0 2 0 10", "EE n n n n ##", true},
      {"F1 1 0 2 0 2", "EE n n n n #", true},
      {"H1 1 0 2 0 2", "EE n n n n #", true},
      {"O1 1 2 3 4", "EE n n n n", true},
      {"D1 1 0 1e-14 0.025", "EE n n ##### #####", true},
      {"M1 d g s 0 NMOS L=1e-6 W=1e-5", "EE n n n n tttt kk#### kk####", true},
      {"Q1 c b e PNP", "EE n n n ttt", true},
      {"S1 1 2 3 0 2.5", "EE n n n n ###", true},
      {"P1 1 2 3 0 1 0.001", "EE n n n n # #####", true},
      {"&1 1 0 2 3", "EE n n n n", true},
      {"/1 1 0 2 3 2", "EE n n n n #", true},
      {"Y1 1 0 2 0 1000", "EE n n n n ####", true},
      {">1 a b 5 1 1e-12 10", "EE n n # # ##### ##", true},
      {")1 a b c 5 1 1e-12 10", "EE n n n # # ##### ##", true},
      {"* comentario", "************", true},
      {".TRAN 1e-3 1e-6 GEAR3", "ccccc #### #### ccccc", true},
      {"V2 1 0 5", "EE n n #", true},
      {"V3 1 0 X 5", "EE n n t #", false},
      {"Z1 1 0", "      ", false},
  };
  QString text = "Titulo\n";
  for (const Line& l : lines) text += QString(l.text) + "\n";
  editor->Memo1->setPlainText(text);
  const QString letters = "TEn#tkc*x";

  QTextBlock block = editor->Memo1->document()->firstBlock();
  EXPECT_EQ(block.layout()->formats().size(), 1);  // the title
  for (const Line& l : lines) {
    block = block.next();
    ASSERT_EQ(block.text(), l.text);
    QString mask(block.length() - 1, ' ');
    bool underlined = block.length() > 1;
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
      for (int kind = 0; kind < kSyntaxKindCount; ++kind) {
        const QTextCharFormat f = NetlistHighlighter::FormatOf(SyntaxKind(kind));
        if (r.format.foreground() == f.foreground() && r.format.fontWeight() == f.fontWeight() &&
            r.format.fontItalic() == f.fontItalic() &&
            r.format.fontStrikeOut() == f.fontStrikeOut())
          for (int i = r.start; i < r.start + r.length; ++i) mask[i] = letters[kind];
      }
      underlined &= r.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                    r.format.underlineColor() == NetlistHighlighter::InvalidUnderline();
    }
    if (!l.valid && block.length() > 1) {
      // Every character of a refused line carries the red wave.
      int covered = 0;
      for (const QTextLayout::FormatRange& r : block.layout()->formats()) covered += r.length;
      EXPECT_EQ(covered, block.length() - 1) << l.text;
    }
    EXPECT_EQ(mask.toStdString(), l.mask) << l.text;
    EXPECT_EQ(underlined, !l.valid) << l.text;
  }
}

// A statement continued by "+" lines is judged with them, and again when one of them is
// edited; the "+" lines themselves carry no verdict of their own.
TEST_F(EditorWindow, AStatementIsJudgedWithItsContinuationLines) {
  Netlist("mais.net", "Titulo\nR1 1 0\n+ 10k\nC1 1 0\n+\n.TRAN 1m 1u BE\n");
  OpenEditor();
  QTextDocument* document = editor->Memo1->document();
  const auto valid = [&](int line) {
    const LineData* data = NetlistHighlighter::DataOf(document->findBlockByNumber(line - 1));
    return data != nullptr && data->valid;
  };
  EXPECT_TRUE(valid(2));   // R1 1 0 10k
  EXPECT_TRUE(valid(3));
  EXPECT_FALSE(valid(4));  // C1 1 0 and an empty continuation
  EXPECT_TRUE(valid(5));
  // A value typed on the continuation line makes the capacitor whole.
  CursorToEndOf(5);
  QTest::keyClicks(editor->Memo1, " 1u");
  EXPECT_TRUE(valid(4));
  // Taking the "+" away leaves the resistor without its value.
  QTextCursor c(document->findBlockByNumber(2));
  editor->Memo1->setTextCursor(c);
  QTest::keyClick(editor->Memo1, Qt::Key_Delete);
  EXPECT_FALSE(valid(2));
}

// Lines below ".END" are not read: they are drawn as text not read, never as refused, and
// come back when the ".END" goes.
TEST_F(EditorWindow, LinesBelowEndAreNotRead) {
  Netlist("fim.net", "Titulo\nR1 1 0 1\n.TRAN 1m 1u BE\n.end\nisto nao e lido\n");
  OpenEditor();
  QTextDocument* document = editor->Memo1->document();
  const QTextBlock below = document->findBlockByNumber(4);
  const LineData* data = NetlistHighlighter::DataOf(below);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->valid);
  const QList<QTextLayout::FormatRange> formats = below.layout()->formats();
  ASSERT_FALSE(formats.isEmpty());
  EXPECT_TRUE(formats.front().format.fontStrikeOut());
  // Without the .END the line is read, and refused.
  QTextCursor c(document->findBlockByNumber(3));
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  editor->Memo1->setTextCursor(c);
  QTest::keyClicks(editor->Memo1, "* fim");
  data = NetlistHighlighter::DataOf(document->findBlockByNumber(4));
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->valid);
}

TEST_F(EditorWindow, ASaveByAnotherProgramWithTheWatchOnRunsTheNetlistOnce) {
  const fs::path net = Netlist("rc.net", kRc);
  QAction* watch = Item(form1.get(), "Reanalisarquandooarquivomudar1");
  watch->trigger();
  ASSERT_TRUE(watch->isChecked());
  QTest::qWait(50);
  EXPECT_EQ(Count("Lendo netlist"), 0);

  // Another editor saves by writing a new file and renaming it over the old one.
  {
    std::ofstream(folder / "rc.net.tmp", std::ios::binary)
        << std::string(kRc).replace(std::string(kRc).find("1000"), 4, "2000");
    fs::rename(folder / "rc.net.tmp", net);
  }
  ASSERT_TRUE(WaitUntil([&] { return Count("Lendo netlist") == 1; }, 5000));
  QTest::qWait(4 * FileWatch::kSettleMs);  // the run's own table, in the same folder, runs nothing
  EXPECT_EQ(Count("Lendo netlist"), 1);
  EXPECT_TRUE(Logged("R1 1 2 2000"));

  // The renamed file is watched again: a save in place runs it once more.
  std::ofstream(net, std::ios::binary | std::ios::trunc) << kRc;
  ASSERT_TRUE(WaitUntil([&] { return Count("Lendo netlist") == 2; }, 5000));
  QTest::qWait(4 * FileWatch::kSettleMs);
  EXPECT_EQ(Count("Lendo netlist"), 2);

  // "Salvar e analisar" in the editor: one run, not a second one for the save.
  OpenEditor();
  CursorToEndOf(3);
  QTest::keyClicks(editor->Memo1, "0");
  Press(Qt::Key_F5);
  QTest::qWait(6 * FileWatch::kSettleMs);
  EXPECT_EQ(Count("Lendo netlist"), 3);

  // Off: saves run nothing.
  watch->trigger();
  std::ofstream(net, std::ios::binary | std::ios::trunc) << kRc;
  QTest::qWait(6 * FileWatch::kSettleMs);
  EXPECT_EQ(Count("Lendo netlist"), 3);
}

TEST_F(EditorWindow, AFileChangedOnDiskIsReloadedOrAskedAbout) {
  const fs::path net = Netlist("rc.net", kRc);
  OpenEditor();
  std::ofstream(net, std::ios::binary | std::ios::trunc) << "Outro\nR1 1 0 5\n";
  ASSERT_TRUE(WaitUntil([&] { return editor->Memo1->toPlainText() == "Outro\nR1 1 0 5\n"; }, 5000));
  EXPECT_FALSE(editor->HasUnsavedEdits());

  CursorToEndOf(2);
  QTest::keyClicks(editor->Memo1, "0");
  QStringList seen;
  Answer("Manter edições", &seen);
  std::ofstream(net, std::ios::binary | std::ios::trunc) << "Terceiro\n";
  ASSERT_TRUE(WaitUntil([&] { return !seen.isEmpty(); }, 5000));
  EXPECT_TRUE(seen[0].contains("alterado por outro programa"));
  EXPECT_EQ(editor->Memo1->toPlainText(), "Outro\nR1 1 0 50\n");
  EXPECT_TRUE(editor->HasUnsavedEdits());
}

TEST_F(EditorWindow, NovoNetlistStartsFromTheTemplateAndSavingKeepsCrLfLineEnds) {
  // A current netlist that does not exist yet opens as the template, which is no edit: the
  // next netlist asks nothing.
  app->form1.OpenDialog1.SetFileName((folder / "ainda_nao").string());
  OpenEditor();
  EXPECT_EQ(editor->Memo1->toPlainText().toStdString(), kNewNetlistTemplate);
  EXPECT_EQ(editor->FilePath().toStdString(), (folder / "ainda_nao.net").string());
  EXPECT_FALSE(editor->HasUnsavedEdits());
  Item(editor, "Novonetlist1")->trigger();
  EXPECT_EQ(editor->Memo1->toPlainText().toStdString(), kNewNetlistTemplate);
  EXPECT_FALSE(editor->HasUnsavedEdits());
  EXPECT_TRUE(editor->FilePath().isEmpty());
  EXPECT_TRUE(editor->FileLabel->text().startsWith("(sem nome)"));

  const fs::path net = Netlist("dos.net", "Titulo\r\nR1 1 0 1\r\n");
  Item(form1.get(), "Editarnetlist1")->trigger();
  EXPECT_EQ(editor->Memo1->toPlainText(), "Titulo\nR1 1 0 1\n");
  CursorToEndOf(2);
  QTest::keyClicks(editor->Memo1, "0");
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(net), "Titulo\r\nR1 1 0 10\r\n");
}

TEST_F(EditorWindow, ReplotarAposAAnaliseShowsTheGraphAgainWithTheNewCurves) {
  const fs::path net = Netlist("rc.net", kRc);
  auto* form3 = static_cast<TForm3*>(host.Form(FormId::TForm3));
  auto* form4 = static_cast<TForm4*>(host.Form(FormId::TForm4));
  EXPECT_EQ(form3->CBreplotar->text(), "Replotar após a análise");
  EXPECT_FALSE(form3->CBreplotar->isChecked());
  OpenEditor();
  Press(Qt::Key_F5);
  form3->Ecoly->setText("2");
  form3->Button5->click();  // "Copiar": the table of the run
  form3->Button2->click();  // "Plotar"
  ASSERT_TRUE(form4->isVisible());
  const CurveTable& curves = *app->plot.table;
  EXPECT_NEAR(curves.curves[1].yMax, 1.0, 0.01);  // the capacitor charges to the 1 V step

  // Unchecked: a run closes the graph, as always.
  Press(Qt::Key_F5);
  EXPECT_FALSE(form4->isVisible());

  form3->CBreplotar->setChecked(true);
  EXPECT_TRUE(app->plot.CBreplotar.Checked());
  form3->CBescalas->setChecked(true);  // the same scales choice is kept
  CursorToEndOf(2);                    // V1 1 0 DC 1 -> DC 2
  QTest::keyClick(editor->Memo1, Qt::Key_Backspace);
  QTest::keyClicks(editor->Memo1, "2");
  Press(Qt::Key_F5);
  EXPECT_TRUE(Logged("V1 1 0 DC (2 0 0 0 0 0 0 0)"));
  EXPECT_TRUE(form4->isVisible());
  EXPECT_NEAR(curves.curves[1].yMax, 2.0, 0.02);
  EXPECT_TRUE(app->plot.CBescalas.Checked());

  // A run that fails plots nothing.
  form4->hide();
  CursorToEndOf(3);
  QTest::keyClicks(editor->Memo1, "x");
  QTest::keyClick(editor->Memo1, Qt::Key_Home);
  QTest::keyClicks(editor->Memo1, "Z");
  Press(Qt::Key_F5);
  EXPECT_EQ(editor->Memo1->RunErrorLine(), 3);
  EXPECT_FALSE(form4->isVisible());
}

TEST_F(EditorWindow, CtrlFFindsTextAndWrapsAround) {
  Netlist("rc.net", kRc);
  OpenEditor();
  QTest::keyClick(editor->Memo1, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(editor->FindBar->isVisible());
  QTest::keyClicks(editor->EFind, "1e-");
  QTest::keyClick(editor->EFind, Qt::Key_Return);
  EXPECT_EQ(editor->Memo1->textCursor().blockNumber(), 3);  // C1 2 0 1e-6
  QTest::keyClick(editor->EFind, Qt::Key_Return);
  EXPECT_EQ(editor->Memo1->textCursor().blockNumber(), 4);  // .TRAN 5e-3 1e-5
  QTest::keyClick(editor->EFind, Qt::Key_Return);
  EXPECT_EQ(editor->Memo1->textCursor().blockNumber(), 3);  // from the top again
  EXPECT_EQ(editor->Memo1->textCursor().selectedText(), "1e-");
  editor->EFind->setText("nada disso");
  QTest::keyClick(editor->EFind, Qt::Key_Return);
  EXPECT_EQ(editor->StatusBar1->currentMessage(), "Texto não encontrado: nada disso");
  QTest::keyClick(editor->EFind, Qt::Key_Escape);
  EXPECT_FALSE(editor->FindBar->isVisible());
}

// The manual's section "Editor de netlist" names every item of the editor's menus with its
// keys, and the items it adds elsewhere.
TEST_F(EditorWindow, TheManualSectionNamesEveryItemOfTheEditorsMenus) {
  const std::vector<std::string> lines = ManualLines();
  const auto begin = std::find(lines.begin(), lines.end(), "Editor de netlist:");
  ASSERT_NE(begin, lines.end());
  const auto end = std::find(begin, lines.end(), "Métodos de integração numérica:");
  std::string section;
  for (auto l = begin; l != end; ++l) section += *l + "\n";
  // Captions and keys may be broken across lines of the manual: compare words.
  std::string flat;
  for (const char c : section) {  // line ends as blanks, and one blank for a run of them
    const char d = c == '\n' ? ' ' : c;
    if (d != ' ' || flat.empty() || flat.back() != ' ') flat += d;
  }
  int items = 0;
  for (QMenu* menu : editor->menuBar()->findChildren<QMenu*>())
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      ++items;
      const std::string caption = a->text().toStdString();
      EXPECT_NE(flat.find(caption), std::string::npos) << caption;
      for (const QKeySequence& key : a->shortcuts())
        EXPECT_NE(flat.find(key.toString(QKeySequence::PortableText).toStdString()),
                  std::string::npos)
            << caption << " " << key.toString().toStdString();
    }
  EXPECT_EQ(items, 11);
  for (const char* item :
       {"Arquivo/Editar netlist (Ctrl+E)", "Arquivo/Reanalisar quando o arquivo mudar",
        "\"Replotar após a análise\"", "\"Salvar\", \"Descartar\" ou \"Cancelar\""})
    EXPECT_NE(flat.find(item), std::string::npos) << item;
}

}  // namespace

namespace {

// "vorn rc.net t" with edits made in the editor meanwhile: the end of the command line's run
// asks about them first. "Cancelar" keeps the program open with the edits; "Salvar" writes
// them and the program ends with the run's status.
TEST(EditorAndCommandLine, TheEndOfACommandLineRunAsksAboutUnsavedEdits) {
  for (const char* choice : {"Cancelar", "Salvar"}) {
    const QString answer = choice;
    SCOPED_TRACE(answer.toStdString());
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });  // see EditorWindow::SetUp
    QCoreApplication::exec();
    char pattern[] = "/tmp/vorn_editor_t_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const std::string net = (folder / "rc.net").string();
    std::ofstream(net) << kRc;
    QtWindowHost host;
    std::unique_ptr<App> app = MakeApp(host);
    std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
    auto* editor = form1->findChild<NetlistEditorForm*>();
    ASSERT_NE(editor, nullptr);
    app->form1.OpenDialog1.SetFileName(net);
    form1->findChild<QAction*>("Editarnetlist1")->trigger();
    editor->Memo1->moveCursor(QTextCursor::End);
    editor->Memo1->insertPlainText("* nota\n");
    ASSERT_TRUE(editor->HasUnsavedEdits());

    QStringList seen;
    Answer(answer, &seen);
    form1->SetStartupCommand(net, true);
    form1->show();  // the command line's run starts from the message loop
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && (seen.isEmpty() || app->runInProgress))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(seen.isEmpty());  // asked
    EXPECT_TRUE(app->log.Lines().back().starts_with("Terminado com sucesso"));
    if (answer == "Cancelar") {
      EXPECT_EQ(form1->StartupExitStatus(), -1);  // the program stays
      EXPECT_TRUE(editor->HasUnsavedEdits());
    } else {
      EXPECT_EQ(form1->StartupExitStatus(), 0);
      std::ifstream in(net);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(text.ends_with("* nota\n")) << text;
    }
    editor->Memo1->document()->setModified(false);
    fs::remove_all(folder);
  }
}

}  // namespace
