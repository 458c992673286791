#pragma once

// The netlist editor window "Netlist": the current netlist in a monospace text box with line
// numbers, colouring by the reader's rules, undo and redo, find, "Salvar" and "Salvar e
// analisar". Created once at start-up, shown and hidden, never recreated. During a run it
// shows the run's progress in its status bar, and "Interromper análise" (Esc) stops the run.

#include <QMainWindow>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_links.h"
#include "editor/netlist_text.h"

class FileWatch;
class MessageLog;
class NetlistHighlighter;
class NetlistTextEdit;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class RunMonitor;
struct RunProgress;

class NetlistEditorForm : public QMainWindow {
  Q_OBJECT
 public:
  NetlistEditorForm(MessageLog& log, RunMonitor& monitor, EditorLinks links,
                    QWidget* parent = nullptr);
  ~NetlistEditorForm() override;

  // Arquivo → "Editar netlist" of the main window: shows the window on the current netlist.
  void EditCurrentNetlist();
  // Opens `path` in the editor, asking first about unsaved edits. A file that does not exist
  // yet starts from the template, unsaved. False when nothing was opened.
  bool OpenNetlist(const QString& path);
  bool Save();
  bool SaveAs();
  // "Salvar e analisar": saves when needed, then runs as Arquivo → Reanalisar does.
  void SaveAndAnalyse();
  // "Novo netlist": the template in an unnamed netlist.
  void NewNetlist();
  // With unsaved edits, asks "Salvar", "Descartar" or "Cancelar". True when the caller may go
  // on (saved or discarded), false for "Cancelar" or a save that failed.
  bool MayLeaveEdits();
  bool HasUnsavedEdits() const;

  // Told by every run.
  void RunStarting();
  void RunEnded();
  // The main window's account of how a run that did not succeed ended (the text of its
  // status bar): it takes the place of what the editor showed of that run's end, the run's
  // last message (a run of this netlist that marked no line) or the end of its progress.
  void ShowRunEnd(const QString& text);

  const QString& FilePath() const { return path_; }

  NetlistTextEdit* Memo1 = nullptr;
  NetlistHighlighter* Highlighter = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* FileLabel = nullptr;
  QProgressBar* ProgressBar1 = nullptr;  // shown while a run is in its time loop
  QWidget* FindBar = nullptr;
  QLineEdit* EFind = nullptr;
  QAction *Novonetlist1 = nullptr, *Abrirnetlist1 = nullptr, *Salvar1 = nullptr,
          *Salvarcomo1 = nullptr, *Salvareanalisar1 = nullptr, *Interromper1 = nullptr,
          *Fechar1 = nullptr, *Desfazer1 = nullptr, *Refazer1 = nullptr, *Localizar1 = nullptr,
          *Localizarproximo1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Choice { kSave, kDiscard, kCancel };
  Choice AskAboutEdits();
  void BuildMenu();
  void BuildFindBar();
  bool Load(const QString& path, bool keepUndo);
  bool WriteTo(const QString& path);
  void RevertToSaved();
  void ChangedOnDisk();
  void ShowLineMessage();
  void UpdateFileLabel();
  void Find(bool backwards);
  void MarkRunError(int line, const QString& message);
  void ApplyPendingError();
  void ShowProgress(const RunProgress& progress);

  MessageLog& log_;
  RunMonitor& monitor_;
  int logObserver_ = 0;
  int runListener_ = 0;
  EditorLinks links_;
  FileWatch* watch_ = nullptr;
  QString path_;      // absolute; empty for a netlist not yet saved
  QString newFolder_;  // where "Salvar" puts a new netlist first: the folder of the one before
  // The status bar's texts that last only while they are true: the verdict on the cursor's
  // line, the run's message on its line, the progress of a run.
  QString lineText_, runLineText_, progressText_;
  QString runEndText_;  // what was shown of the run's end, until the account replaces it
  NetlistText file_;  // how the file writes its text (line ends, encoding)
  bool recording_ = false;
  QString runNetlist_;  // the netlist of the run in progress, absolute
  // The messages of the reading (line being read, message), and the run's last message
  // (line 0 when it came after the reading).
  std::vector<std::pair<int, std::string>> runMessages_;
  std::pair<int, std::string> lastMessage_;
  struct PendingError {
    QString path;
    QByteArray stamp;
    int line = 0;
    QString message;
  } pending_;
};
