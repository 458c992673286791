#include "shell/main_form.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <optional>

#include "editor/netlist_editor_form.h"
#include "editor/rerun_watch_qt.h"
#include "foundation/run_monitor.h"
#include "foundation/window_host.h"
#include "plot/file_dialog_qt.h"
#include "shell/analyze_netlist.h"
#include "spice/spice_import.h"
#include "shell/app.h"
#include "shell/compare_form.h"
#include "shell/command_line.h"
#include "shell/run_report.h"
#include "shell/window_host_qt.h"
#include "shell/startup.h"
#include "shell/text_encoding.h"

namespace {

// A log line in the memo: UTF-8 where it is valid, Latin-1 otherwise.
QString MemoLine(const std::string& line) { return QString::fromStdString(DisplayUtf8(line)); }

}  // namespace

TForm1::TForm1(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setObjectName("TForm1");
  setWindowTitle("VORN");
  resize(696, 628);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setCentralWidget(Memo1);
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setSingleShot(true);
  connect(repeatTimer_, &QTimer::timeout, this, [this] { ShowRepeatCount(); });
  for (const std::string& line : app_.log.Lines()) AddMemoLine(line);
  logObserver_ = app_.log.AddObserver([this](const std::string& line) { AddMemoLine(line); });

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName("OpenDialog1");
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setDefaultSuffix("net");
  OpenDialog1->setNameFilter("netlists (*.net)");

  BuildMenu();
  BuildStatusBar();
  runListener_ = app_.host.Monitor().AddListener(
      [this](const RunProgress& progress) { ShowProgress(progress); });
  StartMessageLog(app_.log);
}

void TForm1::AddMemoLine(const std::string& line) {
  // The same line again (a table of a million bad lines, say) is counted, and shown once
  // with its count: the count is written a little later, so that a long run of it costs one
  // edit of the window, not one per line.
  if (!line.empty() && memoLines_ > 0 && line == lastMemoLine_) {
    ++lastMemoRepeats_;
    if (!repeatTimer_->isActive()) repeatTimer_->start(100);
    return;
  }
  ShowRepeatCount();
  Memo1->appendPlainText(MemoLine(line));
  lastMemoLine_ = line;
  lastMemoRepeats_ = lastMemoRepeatsShown_ = 0;
  ++memoLines_;
  TrimMemo();
}

void TForm1::ShowRepeatCount() {
  repeatTimer_->stop();
  if (lastMemoRepeats_ == 0 || lastMemoRepeatsShown_ == lastMemoRepeats_) return;
  QTextCursor last(Memo1->document()->lastBlock());
  last.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  last.insertText(MemoLine(lastMemoLine_) +
                  QString(" (%1 vezes seguidas)").arg(lastMemoRepeats_ + 1));
  lastMemoRepeatsShown_ = lastMemoRepeats_;
}

void TForm1::TrimMemo() {
  // Past the limit by a batch, the oldest lines go at once; the first line says how many
  // have gone.
  if (memoLines_ <= kMemoLines + kMemoTrimBatch) return;
  const long drop = memoLines_ - kMemoLines;
  QTextDocument* document = Memo1->document();
  const int first = droppedMemoLines_ > 0 ? 1 : 0;  // the note line stays
  QTextCursor cut(document->findBlockByNumber(first));
  cut.setPosition(document->findBlockByNumber(first + int(drop)).position(),
                  QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  memoLines_ -= drop;
  droppedMemoLines_ += drop;
  const QString note = QString("(%1 linhas mais antigas foram retiradas desta janela; ela "
                               "mostra as últimas %2.)")
                           .arg(droppedMemoLines_)
                           .arg(kMemoLines);
  QTextCursor top(document->firstBlock());
  if (first == 1) {
    top.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    top.insertText(note);
  } else {
    top.insertText(note + "\n");
  }
  Memo1->moveCursor(QTextCursor::End);
}

TForm1::~TForm1() {
  app_.host.Monitor().RemoveListener(runListener_);
  app_.log.RemoveObserver(logObserver_);
  // The editor and the watch told by the runs go with this window.
  app_.runStarting = nullptr;
  app_.runEnded = nullptr;
}

void TForm1::BuildStatusBar() {
  QStatusBar* StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");
  ProgressBar1 = new QProgressBar;
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setMaximumWidth(160);
  StatusText1 = new QLabel;
  StatusText1->setObjectName("StatusText1");
  StatusText1->setWordWrap(false);
  // A long reason is cut at the window's edge, not laid out over two lines; it is whole in
  // the tooltip and in the log.
  StatusText1->setMinimumWidth(1);
  StatusText1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusBar1->addWidget(ProgressBar1);
  StatusBar1->addWidget(StatusText1, 1);
}

void TForm1::ShowProgress(const RunProgress& progress) {
  ProgressBar1->setValue(progress.Percent());
  StatusText1->setText(QString::fromStdString(RunStatusText(progress)));
  setWindowTitle(QString::fromStdString(RunTitle(progress)));
  Interromper1_->setEnabled(progress.Running());
}

void TForm1::BuildMenu() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  auto item = [this](auto* parent, const char* name, const QString& caption, auto slot) {
    QAction* action = parent->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };

  QMenu* arquivo = MainMenu1->addMenu("Arquivo");
  item(arquivo, "Abrir1", "Abrir", &TForm1::Abrir1Click);
  item(arquivo, "ImportarnetlistSPICE1", "Importar netlist SPICE...",
       &TForm1::ImportarnetlistSPICE1Click);
  item(arquivo, "Editarnetlist1", "Editar netlist", &TForm1::Editarnetlist1Click)
      ->setShortcut(QKeySequence("Ctrl+E"));
  Reanalisarquandooarquivomudar1_ =
      item(arquivo, "Reanalisarquandooarquivomudar1", "Reanalisar quando o arquivo mudar",
           &TForm1::Reanalisarquandooarquivomudar1Click);
  Reanalisarquandooarquivomudar1_->setCheckable(true);
  Interromper1_ = item(arquivo, "Interromper1", QString::fromUtf8("Interromper análise"),
                       &TForm1::Interromper1Click);
  Interromper1_->setShortcut(QKeySequence(Qt::Key_Escape));
  Interromper1_->setShortcutContext(Qt::WindowShortcut);
  Interromper1_->setEnabled(false);
  item(arquivo, "Sair1", "Sair", &TForm1::Sair1Click);
  item(MainMenu1, "Reanalisar2", "Reanalisar", &TForm1::Reanalisar2Click);
  item(MainMenu1, "Grficos1", QString::fromUtf8("Gráficos"), &TForm1::Grficos1Click);
  QMenu* opcoes = MainMenu1->addMenu(QString::fromUtf8("Opções"));
  CBignorar_ = item(opcoes, "CBignorar", "Ignorar linha de comando", &TForm1::CBignorarClick);
  CBignorar_->setCheckable(true);
  CBignorar_->setChecked(app_.form1.CBignorar.Checked());
  app_.form1.CBignorar.SetListener(
      [this] { CBignorar_->setChecked(app_.form1.CBignorar.Checked()); });
  item(opcoes, "Anlise1", QString::fromUtf8("Parâmetros de análise"), &TForm1::Anlise1Click);
  item(opcoes, "Grfico1", QString::fromUtf8("Gráfico"), &TForm1::Grfico1Click);
  // The graph's "Medidas" readout, also the key "m" of the graph window.
  QAction* medidas = item(opcoes, "CBmedidas", QString::fromUtf8("Medidas no gráfico"), [this] {
    app_.plot.CBmedidas.SetChecked(!app_.plot.CBmedidas.Checked());
  });
  medidas->setCheckable(true);
  app_.plot.CBmedidas.SetListener([this, medidas] {
    medidas->setChecked(app_.plot.CBmedidas.Checked());
    app_.host.Invalidate(FormId::TForm4);
  });
  item(opcoes, "Reanalisar1", "Reanalisar", &TForm1::Reanalisar1Click);
  item(opcoes, "MtodosdeGear1", QString::fromUtf8("Métodos de Gear"), &TForm1::MtodosdeGear1Click);
  item(opcoes, "Compararmtodos1", QString::fromUtf8("Comparar métodos"),
       &TForm1::Compararmtodos1Click);
  QMenu* ajuda = MainMenu1->addMenu("Ajuda");
  item(ajuda, "Instrues1", QString::fromUtf8("Instruções"), &TForm1::Instrues1Click);
}

void TForm1::SetStartupCommand(std::string netlist, bool terminate, bool spice) {
  hasStartupCommand_ = true;
  startupNetlist_ = std::move(netlist);
  startupTerminate_ = terminate;
  startupSpice_ = spice;
}

RunOutcome TForm1::AnalyzeAndShowTranslation() {
  const std::string before = app_.form1.OpenDialog1.FileName();
  const RunOutcome outcome = Run();
  if (app_.form1.OpenDialog1.FileName() != before && IsSpiceDeckName(before))
    Editarnetlist1Click();
  return outcome;
}

void TForm1::ImportarnetlistSPICE1Click() {
  if (RefuseWhileRunWaits(app_)) return;
  QFileDialog dialog(this, QString::fromUtf8("Importar netlist SPICE"));
  dialog.setObjectName("ImportarSPICEDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"netlists SPICE (*.sp *.spice *.cir *.ckt *.SP *.CIR *.CKT)",
                         "todos os arquivos (*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ImportSpice(dialog.selectedFiles().first().toStdString());
}

void TForm1::ImportSpice(const std::string& deck) {
  if (RefuseWhileRunWaits(app_)) return;
  if (!ImportSpiceForRun(app_, deck)) return;
  Editarnetlist1Click();
  (void)Run();
}

void TForm1::Abrir1Click() {
  if (RefuseWhileRunWaits(app_)) return;
  StartDialogAt(*OpenDialog1, app_.form1.OpenDialog1.FileName());
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  const QStringList files = OpenDialog1->selectedFiles();
  if (files.isEmpty()) return;
  app_.form1.OpenDialog1.SetFileName(files.first().toStdString());
  (void)AnalyzeAndShowTranslation();
}

RunOutcome TForm1::Run() {
  // A command refused while another run is in progress changes nothing shown.
  const bool refused = app_.runInProgress || app_.host.Monitor().Work() != nullptr;
  auto* host = dynamic_cast<QtWindowHost*>(&app_.host);
  QWidget* const focus = QApplication::activeWindow();
  if (host != nullptr && !refused) host->KeepFocus(focus);
  // Each analysis's end is kept as it comes, so that the status bar can name the one that
  // did not succeed, with its own reason, in a run of several.
  std::optional<RunAccount> account;
  if (!refused) account.emplace(app_.results, app_.log, app_.host.Monitor());
  const RunOutcome outcome = AnalyzeNetlist(app_);
  if (host != nullptr && !refused) host->KeepFocus(nullptr);
  if (refused) return outcome;
  if (outcome == RunOutcome::kSucceeded) {
    // The monitor's line is the last analysis's: a run of several took the time of all.
    StatusText1->setText(QString::fromStdString(DisplayUtf8(account->StatusText(outcome))));
    return outcome;
  }
  const QString text = QString::fromStdString(DisplayUtf8(account->StatusText(outcome)));
  StatusText1->setText(text);
  StatusText1->setToolTip(text);
  if (editor_ != nullptr) editor_->ShowRunEnd(text);  // the same account in the editor
  // The progress bar, too, is of that analysis, not of one that succeeded before it.
  if (const int share = account->UnsuccessfulShare(); share >= 0) ProgressBar1->setValue(share);
  Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
  return outcome;
}

bool TForm1::MayEnd() {
  if (editsSettled_) return true;
  if (askingToEnd_) return false;  // answered by the question already open
  if (editor_ == nullptr) return true;
  askingToEnd_ = true;
  const bool settled = editor_->MayLeaveEdits();
  askingToEnd_ = false;
  if (!settled) {
    endCancelled_ = true;
    return false;
  }
  editsSettled_ = true;
  return true;
}

void TForm1::AttachEditor(NetlistEditorForm* editor, RerunWatch* rerun) {
  editor_ = editor;
  rerun_ = rerun;
}

void TForm1::Editarnetlist1Click() {
  if (editor_ != nullptr) editor_->EditCurrentNetlist();
}

void TForm1::Reanalisarquandooarquivomudar1Click() {
  if (rerun_ != nullptr) rerun_->SetEnabled(Reanalisarquandooarquivomudar1_->isChecked());
}

void TForm1::Interromper1Click() { app_.host.Monitor().RequestStop(StopReason::kUser); }

void TForm1::Sair1Click() {
  // Unsaved edits of the netlist editor are saved or given up first; "Cancelar" stays.
  if (!MayEnd()) return;
  exitRequested_ = true;
  app_.host.RequestEnd();
  QCoreApplication::exit(runExitStatus_ >= 0 ? runExitStatus_ : kExitSuccess);
}

void TForm1::Reanalisar2Click() { (void)Run(); }
void TForm1::Reanalisar1Click() { (void)Run(); }
void TForm1::Grficos1Click() { app_.host.Show(FormId::TForm3); }
void TForm1::Grfico1Click() { app_.host.Show(FormId::TForm3); }
void TForm1::Anlise1Click() { app_.host.Show(FormId::TForm2); }
void TForm1::MtodosdeGear1Click() { app_.host.Show(FormId::TForm10); }

void TForm1::Compararmtodos1Click() {
  // Made at the first use, owned by the main window like the others.
  if (compareForm_ == nullptr) compareForm_ = new CompareMethodsForm(app_, this);
  compareForm_->show();
  compareForm_->raise();
  compareForm_->activateWindow();
}
void TForm1::Instrues1Click() { app_.host.Show(FormId::TForm5); }

void TForm1::CBignorarClick() { app_.form1.CBignorar.SetChecked(CBignorar_->isChecked()); }

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstShow_) return;
  firstShow_ = false;
  if (hasStartupCommand_) QTimer::singleShot(0, this, &TForm1::RunStartupCommand);
}

void TForm1::RunStartupCommand() {
  app_.form1.OpenDialog1.SetFileName(startupNetlist_);
  RunOutcome outcome = RunOutcome::kNotStarted;
  if (!startupSpice_ || IsSpiceDeckName(startupNetlist_)) {
    outcome = AnalyzeAndShowTranslation();
  } else if (ImportSpiceForRun(app_, startupNetlist_)) {
    Editarnetlist1Click();
    outcome = Run();
  }
  // "t": the program ends once control is back in the message loop, with the run's status,
  // also when "Sair" or closing the window cut the run short: a run stopped is no success.
  if (!startupTerminate_) return;
  // Edits made in the netlist editor meanwhile are saved or given up first. "Cancelar",
  // here or on "Sair" or closing during the run, keeps the program open: the end of "t" is
  // dropped, and the program ends when the user ends it, with the run's status. ("Sair" and
  // closing the window that went on have settled the edits already.)
  const int status = outcome == RunOutcome::kSucceeded ? kExitSuccess : kExitRunFailed;
  runExitStatus_ = status;
  if (endCancelled_ && !editsSettled_) return;
  if (!MayEnd()) return;
  startupExitStatus_ = status;
  QCoreApplication::exit(startupExitStatus_);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program, also while a run waits for "Aplicar" (that
  // run gives up) or is in its time loop (it stops at its next time point); a command-line
  // run with "t" then still sets the exit status. Unsaved edits of the netlist editor are
  // saved or given up first; "Cancelar" keeps the program.
  if (!MayEnd()) {
    event->ignore();
    return;
  }
  app_.host.RequestEnd();
  if (!exitRequested_) QCoreApplication::exit(runExitStatus_ >= 0 ? runExitStatus_ : kExitSuccess);
  event->accept();
}
