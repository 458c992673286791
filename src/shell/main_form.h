#pragma once

#include <QMainWindow>
#include <string>

#include "engine/run_context.h"

class NetlistEditorForm;
class QAction;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class RerunWatch;
struct App;
struct RunProgress;
enum class RunOutcome;

// The main window "VORN": the menu MainMenu1, the message log Memo1 and the netlist dialog
// OpenDialog1, and a status bar with the progress of a run. Closing it ends the program (a
// run in progress stops at its next time point).
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(App& app, QWidget* parent = nullptr);
  ~TForm1() override;

  // The command line "vorn netlist [t]", handled when the window is first shown (an empty
  // netlist argument included: it reads ".net").
  // With `spice` the netlist is a SPICE deck whatever its extension (--spice).
  void SetStartupCommand(std::string netlist, bool terminate, bool spice = false);
  // Arquivo -> "Importar netlist SPICE..." once the deck is chosen: the translation becomes
  // the current netlist, opens in the editor and runs.
  void ImportSpice(const std::string& deck);
  // The netlist editor and the watch of the netlist behind the Arquivo items.
  void AttachEditor(NetlistEditorForm* editor, RerunWatch* rerun);
  // With "t", the exit status the run of the command line ended the program with; -1 before.
  int StartupExitStatus() const { return startupExitStatus_; }

  QPlainTextEdit* Memo1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;  // share of the time points done
  QLabel* StatusText1 = nullptr;         // simulated time, elapsed and left; then the outcome

 public slots:
  void Abrir1Click();
  void ImportarnetlistSPICE1Click();
  void Interromper1Click();
  void Sair1Click();
  void Reanalisar2Click();
  void Grficos1Click();
  void CBignorarClick();
  void Anlise1Click();
  void Grfico1Click();
  void Reanalisar1Click();
  void MtodosdeGear1Click();
  void Compararmtodos1Click();  // "Comparar métodos"
  void Instrues1Click();
  void Editarnetlist1Click();
  void Reanalisarquandooarquivomudar1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void BuildStatusBar();
  void ShowProgress(const RunProgress& progress);
  void RunStartupCommand();
  // AnalyzeNetlist; when the run imported a SPICE deck, its translation is opened in the
  // netlist editor.
  RunOutcome AnalyzeAndShowTranslation();
  // Every run the windows start: the window it was started from keeps the keyboard focus,
  // and a run that failed says so and why in the status bar, with the log at its end.
  RunOutcome Run();
  // Asks about the editor's unsaved edits before the program ends. False ("Cancelar", a save
  // that failed, or a question already open) keeps the program and the edits, and drops a
  // pending end of the command line's "t".
  bool MayEnd();

  // The log window: a line, a repeated line counted, the oldest lines dropped past
  // kMemoLines (and a note at the top saying how many).
  void AddMemoLine(const std::string& line);
  void ShowRepeatCount();
  void TrimMemo();

 public:
  static constexpr long kMemoLines = 100000;
  static constexpr long kMemoTrimBatch = 10000;

 private:
  App& app_;
  std::string lastMemoLine_;
  long lastMemoRepeats_ = 0;      // further times the last line came
  long lastMemoRepeatsShown_ = 0;
  long memoLines_ = 0;            // log lines in the window, the note not counted
  long droppedMemoLines_ = 0;
  QTimer* repeatTimer_ = nullptr;
  int logObserver_ = 0;
  int runListener_ = 0;
  QAction* CBignorar_ = nullptr;
  QAction* Interromper1_ = nullptr;
  bool hasStartupCommand_ = false;
  std::string startupNetlist_;
  bool startupTerminate_ = false;
  bool startupSpice_ = false;
  bool firstShow_ = true;
  bool exitRequested_ = false;  // "Sair" asked the program to end
  int startupExitStatus_ = -1;
  int runExitStatus_ = -1;  // the status of the command line's "t" run, once it has ended
  bool editsSettled_ = false;  // "Sair" or closing had the editor's edits saved or given up
  bool askingToEnd_ = false;   // the question about the edits is open
  bool endCancelled_ = false;  // "Cancelar" on ending: the program stays, "t" included
  NetlistEditorForm* editor_ = nullptr;
  RerunWatch* rerun_ = nullptr;
  QAction* Reanalisarquandooarquivomudar1_ = nullptr;
  QWidget* compareForm_ = nullptr;  // "Comparar métodos", made at its first use
};
