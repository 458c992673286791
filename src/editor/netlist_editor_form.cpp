#include "editor/netlist_editor_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/file_watch_qt.h"
#include "editor/netlist_highlighter_qt.h"
#include "editor/netlist_text_edit_qt.h"
#include "foundation/checked_file.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"

namespace {

// Paths are compared as plain strings in this form, so both sides of a comparison have to pass
// through here.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }
QString Absolute(const std::string& path) { return Absolute(QString::fromStdString(path)); }

// Size and time of a file: a pending error line applies only to the version that ran.
QByteArray Stamp(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return {};
  return QByteArray::number(info.size()) + ':' +
         QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

// A netlist is text of a few kilobytes; anything this large is no netlist.
constexpr qint64 kLargestNetlist = 16 * 1024 * 1024;

// Enter and Shift+Enter in the find box: next and previous.
class FindKeys : public QObject {
 public:
  FindKeys(QObject* parent, std::function<void(bool)> find, std::function<void()> close)
      : QObject(parent), find_(std::move(find)), close_(std::move(close)) {}

 protected:
  // Returning true swallows the key before the line edit sees it; other events take the normal
  // route.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        find_((key->modifiers() & Qt::ShiftModifier) != 0);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        close_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(bool)> find_;
  std::function<void()> close_;
};

// The status bar's message is drawn in the room left of its permanent widgets (the progress
// and the file name), cut with "…" where it does not fit, never over them.
class EditorStatusBar : public QStatusBar {
 public:
  using QStatusBar::QStatusBar;
  std::vector<QWidget*> permanent;

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QString message = currentMessage();
    if (message.isEmpty()) {
      QStatusBar::paintEvent(event);
      return;
    }
    int right = width() - 12;
    for (QWidget* widget : permanent)
      if (widget->isVisible()) right = std::min(right, widget->x() - 6);
    const QRect room(6, 0, std::max(0, right - 6), height());
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawText(room, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(message, Qt::ElideRight, room.width()));
  }
};

// The file name's widest room: the whole window's width less the message's; less during a
// run, when the progress text needs its room.
constexpr int kFileLabelRoom = 260;
constexpr int kFileLabelRoomDuringRun = 130;

}  // namespace

NetlistEditorForm::NetlistEditorForm(MessageLog& log, RunMonitor& monitor, EditorLinks links,
                                     QWidget* parent)
    : QMainWindow(parent, Qt::Window), log_(log), monitor_(monitor), links_(std::move(links)) {
  setObjectName("FormNetlist");
  setWindowTitle("Netlist");
  resize(680, 560);

  Memo1 = new NetlistTextEdit(this);
  Memo1->setObjectName("Memo1");
  Highlighter = new NetlistHighlighter(Memo1->document());
  auto* statusBar = new EditorStatusBar(this);
  StatusBar1 = statusBar;
  StatusBar1->setObjectName("StatusBar1");
  FileLabel = new QLabel(this);
  FileLabel->setObjectName("FileLabel");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setMaximumWidth(120);
  ProgressBar1->hide();
  StatusBar1->addPermanentWidget(ProgressBar1);
  StatusBar1->addPermanentWidget(FileLabel);
  statusBar->permanent = {ProgressBar1, FileLabel};
  setStatusBar(StatusBar1);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Memo1, 1);
  BuildFindBar();
  layout->addWidget(FindBar);
  setCentralWidget(central);
  BuildMenu();

  watch_ = new FileWatch(this);
  connect(watch_, &FileWatch::Changed, this, &NetlistEditorForm::ChangedOnDisk);
  connect(Memo1->document(), &QTextDocument::modificationChanged, this,
          &NetlistEditorForm::UpdateFileLabel);
  connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &NetlistEditorForm::ShowLineMessage);
  // An edit re-colours its line first: its verdict is read once that is done.
  connect(Memo1->document(), &QTextDocument::contentsChanged, this,
          [this] { QTimer::singleShot(0, this, &NetlistEditorForm::ShowLineMessage); });

  // The messages of a run, each with the line the reader was reading when it was logged.
  logObserver_ = log_.AddObserver([this](const std::string& line) {
    if (!recording_ || line.empty()) return;
    const int reading = links_.readerLine ? links_.readerLine() : 0;
    lastMessage_ = {reading, line};
    if (reading > 0) runMessages_.emplace_back(reading, line);
  });
  // The progress of a run, whichever window started it.
  runListener_ = monitor_.AddListener([this](const RunProgress& p) { ShowProgress(p); });
  UpdateFileLabel();
}

NetlistEditorForm::~NetlistEditorForm() {
  // Both callbacks capture this, so they are withdrawn before the members they use are destroyed.
  monitor_.RemoveListener(runListener_);
  log_.RemoveObserver(logObserver_);
}

void NetlistEditorForm::ShowProgress(const RunProgress& progress) {
  Interromper1->setEnabled(progress.Running());
  const bool wasVisible = ProgressBar1->isVisible();
  ProgressBar1->setVisible(progress.Running());
  if (wasVisible != progress.Running()) UpdateFileLabel();
  if (!progress.Running()) {
    // The progress of a run that has ended is no longer true: its outcome replaces it (the
    // end of a run of this netlist then says more).
    if (!progressText_.isEmpty() && StatusBar1->currentMessage() == progressText_) {
      runEndText_ = QString::fromStdString(RunStatusText(progress));
      StatusBar1->showMessage(runEndText_);
    }
    progressText_.clear();
    return;
  }
  ProgressBar1->setValue(progress.Percent());
  progressText_ = QString::fromStdString(RunStatusText(progress));
  StatusBar1->showMessage(progressText_);
}

void NetlistEditorForm::BuildMenu() {
  // Builds one menu entry: the object name identifies the action, the caption is what the user
  // sees, and the slot is tied to the form's lifetime.
  auto item = [this](QMenu* menu, const char* name, const char* caption, QList<QKeySequence> keys,
                     auto slot) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* arquivo = menuBar()->addMenu("Arquivo");
  Novonetlist1 = item(arquivo, "Novonetlist1", "Novo netlist", {QKeySequence("Ctrl+N")},
                      [this] { NewNetlist(); });
  Abrirnetlist1 =
      item(arquivo, "Abrirnetlist1", "Abrir netlist...", {QKeySequence("Ctrl+O")}, [this] {
        const QString chosen =
            QFileDialog::getOpenFileName(this, "Abrir netlist", QFileInfo(path_).absolutePath(),
                                         "netlists (*.net);;Todos os arquivos (*)");
        // The program's current netlist follows only after a successful load. path_ is passed
        // rather than the chosen name because Load has stored the absolute form.
        if (!chosen.isEmpty() && OpenNetlist(chosen)) links_.setCurrentNetlist(path_.toStdString());
      });
  Salvar1 = item(arquivo, "Salvar1", "Salvar", {QKeySequence("Ctrl+S")}, [this] { Save(); });
  Salvarcomo1 = item(arquivo, "Salvarcomo1", "Salvar como...", {}, [this] { SaveAs(); });
  Salvareanalisar1 =
      item(arquivo, "Salvareanalisar1", "Salvar e analisar",
           {QKeySequence(Qt::Key_F5), QKeySequence("Ctrl+R")}, [this] { SaveAndAnalyse(); });
  // Esc stops the run; it is enabled only while a run is in its time loop, so that Esc
  // otherwise closes the find bar.
  Interromper1 =
      item(arquivo, "Interromper1", "Interromper análise", {QKeySequence(Qt::Key_Escape)},
           [this] { monitor_.RequestStop(StopReason::kUser); });
  // Disabled until ShowProgress reports a running analysis.
  Interromper1->setEnabled(false);
  arquivo->addSeparator();
  Fechar1 = item(arquivo, "Fechar1", "Fechar", {QKeySequence("Ctrl+W")}, [this] { close(); });

  QMenu* editar = menuBar()->addMenu("Editar");
  Desfazer1 =
      item(editar, "Desfazer1", "Desfazer", {QKeySequence::Undo}, [this] { Memo1->undo(); });
  Refazer1 = item(editar, "Refazer1", "Refazer", {QKeySequence::Redo, QKeySequence("Ctrl+Y")},
                  [this] { Memo1->redo(); });
  // Both start disabled because the signals connected below report changes of availability, not
  // the initial state.
  Desfazer1->setEnabled(false);
  Refazer1->setEnabled(false);
  connect(Memo1, &QPlainTextEdit::undoAvailable, Desfazer1, &QAction::setEnabled);
  connect(Memo1, &QPlainTextEdit::redoAvailable, Refazer1, &QAction::setEnabled);
  editar->addSeparator();
  Localizar1 = item(editar, "Localizar1", "Localizar...", {QKeySequence("Ctrl+F")}, [this] {
    FindBar->show();
    EFind->setFocus();
    // With the old term selected, typing replaces it.
    EFind->selectAll();
  });
  Localizarproximo1 = item(editar, "Localizarproximo1", "Localizar próximo",
                           {QKeySequence(Qt::Key_F3)}, [this] { Find(false); });
}

void NetlistEditorForm::BuildFindBar() {
  FindBar = new QWidget(this);
  FindBar->setObjectName("FindBar");
  auto* row = new QHBoxLayout(FindBar);
  row->setContentsMargins(4, 2, 4, 2);
  EFind = new QLineEdit(FindBar);
  EFind->setObjectName("EFind");
  auto* next = new QPushButton("Próximo", FindBar);
  next->setObjectName("FindNext");
  auto* previous = new QPushButton("Anterior", FindBar);
  previous->setObjectName("FindPrevious");
  auto* close = new QPushButton("Fechar", FindBar);
  close->setObjectName("FindClose");
  row->addWidget(new QLabel("Localizar:", FindBar));
  row->addWidget(EFind, 1);
  row->addWidget(next);
  row->addWidget(previous);
  row->addWidget(close);
  // Shared by Escape and the close button, so either way the focus returns to the text.
  const auto hide = [this] {
    FindBar->hide();
    Memo1->setFocus();
  };
  // Installing a filter does not transfer ownership; the form, passed as parent, deletes it.
  EFind->installEventFilter(new FindKeys(
      this, [this](bool back) { Find(back); }, hide));
  connect(next, &QPushButton::clicked, this, [this] { Find(false); });
  connect(previous, &QPushButton::clicked, this, [this] { Find(true); });
  connect(close, &QPushButton::clicked, this, hide);
  FindBar->hide();
}

void NetlistEditorForm::Find(bool backwards) {
  const QString text = EFind->text();
  // F3 without a search term opens the bar instead of searching.
  if (text.isEmpty()) {
    FindBar->show();
    EFind->setFocus();
    return;
  }
  const QTextDocument::FindFlags flags =
      backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (Memo1->find(text, flags)) return;
  // Once more from the other end of the text.
  const QTextCursor before = Memo1->textCursor();
  Memo1->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
  if (Memo1->find(text, flags)) return;
  // The failed second pass has left the cursor at one end of the text, so the user's place is put
  // back.
  Memo1->setTextCursor(before);
  StatusBar1->showMessage(QString("Texto não encontrado: %1").arg(text));
}

// The document's own flag is the only record of edits. It also clears when undo returns to the
// state last marked unmodified.
bool NetlistEditorForm::HasUnsavedEdits() const { return Memo1->document()->isModified(); }

void NetlistEditorForm::UpdateFileLabel() {
  const QString name = path_.isEmpty() ? QString("(sem nome)") : path_;
  const QString text = HasUnsavedEdits() ? name + " (modificado)" : name;
  // A long path keeps its end, the file's name; the whole path is in the tooltip.
  const int room = ProgressBar1->isVisible() ? kFileLabelRoomDuringRun : kFileLabelRoom;
  FileLabel->setText(FileLabel->fontMetrics().elidedText(text, Qt::ElideLeft, room));
  FileLabel->setToolTip(text);
}

void NetlistEditorForm::EditCurrentNetlist() {
  const QString current = Absolute(links_.currentNetlist());
  // A netlist that is already open is not loaded again, which keeps its edits, cursor and undo
  // history. If the user refuses to leave edits in another netlist, the window still comes up with
  // that one.
  if (path_ != current || (path_.isEmpty() && !HasUnsavedEdits())) OpenNetlist(current);
  show();
  raise();
  activateWindow();
  Memo1->setFocus();
}

// Load replaces the text without asking, so the question about unsaved edits is put here.
bool NetlistEditorForm::OpenNetlist(const QString& path) {
  if (!MayLeaveEdits()) return false;
  return Load(Absolute(path), false);
}

// Replaces the editor's contents with the file at path, which must already be absolute. A missing
// file counts as success and yields the template. With keepUndo the old text stays within reach of
// undo; without it the history is lost.
bool NetlistEditorForm::Load(const QString& path, bool keepUndo) {
  const QFileInfo info(path);
  QString text;
  if (!info.exists()) {
    file_ = NetlistText{};
    text = QString::fromUtf8(kNewNetlistTemplate);
  } else {
    QFile file(path);
    if (info.isDir() || info.size() > kLargestNetlist || !file.open(QIODevice::ReadOnly)) {
      StatusBar1->showMessage(
          info.isDir() ? QString("%1 é uma pasta, não um netlist.").arg(path)
          : info.size() > kLargestNetlist
              ? QString("%1 é grande demais para ser um netlist.").arg(path)
              : QString("Não foi possível ler %1: %2").arg(path, file.errorString()));
      // Nothing has been changed yet, so the netlist already open stays as it was, with its path
      // and encoding.
      return false;
    }
    const QByteArray bytes = file.readAll();
    file_ = DecodeNetlist(std::string_view(bytes.constData(), size_t(bytes.size())));
    text = QString::fromUtf8(file_.text.data(), qsizetype(file_.text.size()));
  }
  // Set before the text goes in, because inserting text sets off highlighting.
  Highlighter->SetLatin1(file_.latin1);
  if (keepUndo) {
    // A reload is one edit that "Desfazer" takes back.
    const int line = Memo1->textCursor().blockNumber();
    const int scroll = Memo1->verticalScrollBar()->value();
    QTextCursor all(Memo1->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
    const QTextBlock block = Memo1->document()->findBlockByNumber(line);
    if (block.isValid()) Memo1->setTextCursor(QTextCursor(block));
    // Restored last, since placing the cursor can scroll the view.
    Memo1->verticalScrollBar()->setValue(scroll);
  } else {
    // Setting plain text also clears the undo history.
    Memo1->setPlainText(text);
  }
  // The mark belonged to the previous text.
  Memo1->SetRunErrorLine(0);
  path_ = path;
  watch_->Watch(path_);
  // A netlist that does not exist yet holds only the template, which is no edit of the
  // user's: leaving it asks nothing, and "Salvar e analisar" writes it first.
  Memo1->document()->setModified(false);
  UpdateFileLabel();
  if (!info.exists())
    StatusBar1->showMessage(
        QString("Arquivo %1 inexistente: novo netlist a partir do modelo.").arg(path));
  else
    StatusBar1->clearMessage();
  // Comes last because it needs the new path_ and a clear modified flag, and its message has to
  // replace the one shown above.
  ApplyPendingError();
  return true;
}

bool NetlistEditorForm::WriteTo(const QString& path) {
  file_.text = Memo1->toPlainText().toStdString();
  const bool wasLatin1 = file_.latin1;
  const std::string bytes = EncodeNetlist(file_);
  std::string reason;
  if (!ReplaceFile(path.toStdString(), bytes, reason)) {
    // Nothing was written: the file is as it was, and the edits stay unsaved in the window.
    const QString why = QString("Não foi possível salvar %1: %2. O arquivo não foi alterado.")
                            .arg(path, QString::fromStdString(reason));
    StatusBar1->showMessage(why);
    QMessageBox::warning(this, "Netlist", why);
    file_.latin1 = wasLatin1;
    return false;
  }
  const bool samePath = path == path_;
  path_ = path;
  if (samePath)
    watch_->NoteCurrent();
  else
    watch_->Watch(path_);
  Highlighter->SetLatin1(file_.latin1);
  Memo1->document()->setModified(false);
  UpdateFileLabel();
  StatusBar1->showMessage(
      wasLatin1 && !file_.latin1
          ? QString("Salvo em %1 (em UTF-8: o texto tem caracteres fora do Latin-1).").arg(path)
          : QString("Salvo em %1.").arg(path));
  return true;
}

bool NetlistEditorForm::Save() {
  if (path_.isEmpty()) return SaveAs();
  return WriteTo(path_);
}

bool NetlistEditorForm::SaveAs() {
  QString chosen = QFileDialog::getSaveFileName(
      this, "Salvar netlist", path_.isEmpty() ? QDir(newFolder_).filePath("novo.net") : path_,
      "netlists (*.net)");
  if (chosen.isEmpty()) return false;
  // A run reads a name without "." as NAME.net: the file gets that name.
  if (!QFileInfo(chosen).fileName().contains('.')) chosen += ".net";
  if (!WriteTo(Absolute(chosen))) return false;
  links_.setCurrentNetlist(path_.toStdString());
  return true;
}

void NetlistEditorForm::SaveAndAnalyse() {
  // The run reads the disk, not the editor, so the text is also written when it is unedited but
  // has no file yet, as with a fresh template. A failed or cancelled save stops here.
  if ((HasUnsavedEdits() || path_.isEmpty() || !QFileInfo::exists(path_)) && !Save()) return;
  if (Absolute(links_.currentNetlist()) != path_) links_.setCurrentNetlist(path_.toStdString());
  // Asked again because the name can come back altered: a file opened as "amp" is read by a run as
  // "amp.net", and the analysis would then use a different file from the one shown.
  if (Absolute(links_.currentNetlist()) != path_) {
    StatusBar1->showMessage(
        QString("Uma análise leria outro arquivo que %1: salve-o com a extensão .net.").arg(path_));
    return;
  }
  links_.reanalyse();
}

void NetlistEditorForm::NewNetlist() {
  if (!MayLeaveEdits()) return;
  // Saved beside the netlist it follows: the one in the window, or the program's current one.
  const QString beside = !path_.isEmpty() ? path_ : Absolute(links_.currentNetlist());
  newFolder_ = QFileInfo(beside).absolutePath();
  file_ = NetlistText{};
  Highlighter->SetLatin1(false);
  Memo1->setPlainText(QString::fromUtf8(kNewNetlistTemplate));
  Memo1->SetRunErrorLine(0);
  path_.clear();
  watch_->Watch(QString());
  Memo1->document()->setModified(false);  // the template is no edit of the user's
  UpdateFileLabel();
  StatusBar1->showMessage("Novo netlist: \"Salvar\" pede o nome do arquivo.");
  show();
}

NetlistEditorForm::Choice NetlistEditorForm::AskAboutEdits() {
  QMessageBox box(QMessageBox::Warning, "Netlist",
                  QString("O netlist %1 tem alterações que não foram salvas.")
                      .arg(path_.isEmpty() ? QString("novo") : path_),
                  QMessageBox::NoButton, this);
  box.setObjectName("PerguntaSalvar");
  box.setInformativeText("Salvar as alterações?");
  QPushButton* save = box.addButton("Salvar", QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton("Descartar", QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton("Cancelar", QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Escape and the window's close button count as "Cancelar", the answer that loses nothing.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return Choice::kSave;
  if (box.clickedButton() == discard) return Choice::kDiscard;
  return Choice::kCancel;
}

// True means the caller may replace or close the text. After "Descartar" the document is still
// modified; getting rid of the edits is left to the caller.
bool NetlistEditorForm::MayLeaveEdits() {
  if (!HasUnsavedEdits()) return true;
  switch (AskAboutEdits()) {
    case Choice::kSave:
      // A save that fails or is cancelled returns false, so the edits are not lost.
      return Save();
    case Choice::kDiscard:
      return true;
    case Choice::kCancel:
      break;
  }
  return false;
}

void NetlistEditorForm::RevertToSaved() {
  if (!path_.isEmpty() && QFileInfo::exists(path_)) {
    Load(path_, false);
  } else {
    // There is no saved version to go back to, so the form is left empty and unnamed, and
    // EditCurrentNetlist loads the current netlist the next time.
    Memo1->clear();
    path_.clear();
    Memo1->document()->setModified(false);
    UpdateFileLabel();
  }
}

void NetlistEditorForm::closeEvent(QCloseEvent* event) {
  if (!MayLeaveEdits()) {
    event->ignore();
    return;
  }
  // A successful save has cleared the flag, so only discarded edits get here. Without the revert
  // they would still be in the form when it is shown again.
  if (HasUnsavedEdits()) RevertToSaved();  // "Descartar"
  event->accept();
}

void NetlistEditorForm::ChangedOnDisk() {
  // A question is open (about these edits, before the program ends): a second one would
  // stand over it. The change is looked at once it is answered.
  if (QApplication::activeModalWidget() != nullptr) {
    QTimer::singleShot(100, this, &NetlistEditorForm::ChangedOnDisk);
    return;
  }
  if (!HasUnsavedEdits()) {
    Load(path_, true);
    StatusBar1->showMessage("O arquivo foi alterado por outro programa e foi recarregado.");
    return;
  }
  QMessageBox box(QMessageBox::Question, "Netlist",
                  QString("O arquivo %1 foi alterado por outro programa.").arg(path_),
                  QMessageBox::NoButton, this);
  box.setObjectName("PerguntaRecarregar");
  box.setInformativeText(
      "Recarregar o arquivo (as edições podem ser recuperadas com \"Desfazer\") ou manter as "
      "edições (\"Salvar\" então substitui o arquivo)?");
  QPushButton* reload = box.addButton("Recarregar", QMessageBox::AcceptRole);
  QPushButton* keep = box.addButton("Manter edições", QMessageBox::RejectRole);
  box.setDefaultButton(keep);
  box.setEscapeButton(keep);
  box.exec();
  if (box.clickedButton() == reload) {
    Load(path_, true);
    StatusBar1->showMessage("O arquivo foi recarregado.");
  }
}

void NetlistEditorForm::ShowLineMessage() {
  const QTextBlock block = Memo1->textCursor().block();
  const LineData* data = NetlistHighlighter::DataOf(block);
  const QString shown = StatusBar1->currentMessage();
  if (data != nullptr && !data->valid) {
    lineText_ = QString("Linha %1: %2")
                    .arg(block.blockNumber() + 1)
                    .arg(data->message.isEmpty() ? QString("o programa não aceita esta linha.")
                                                 : data->message);
    if (shown != lineText_) StatusBar1->showMessage(lineText_);
    return;
  }
  // The verdict on a line the cursor has left, or that was mended, is no longer true; nor
  // is the run's message on its line once that line was edited (the mark went with it).
  if (!lineText_.isEmpty() && shown == lineText_) StatusBar1->clearMessage();
  if (!runLineText_.isEmpty() && Memo1->RunErrorLine() == 0 && shown == runLineText_)
    StatusBar1->clearMessage();
  lineText_.clear();
  if (Memo1->RunErrorLine() == 0) runLineText_.clear();
}

void NetlistEditorForm::RunStarting() {
  // The editor may open another netlist while the run is in its time loop.
  runNetlist_ = Absolute(links_.currentNetlist());
  runMessages_.clear();
  lastMessage_ = {};
  runEndText_.clear();
  recording_ = true;
}

void NetlistEditorForm::MarkRunError(int line, const QString& message) {
  const QTextBlock block = Memo1->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  Memo1->SetRunErrorLine(line);
  Memo1->setTextCursor(QTextCursor(block));
  Memo1->ensureCursorVisible();
  runLineText_ = QString("Linha %1: %2").arg(line).arg(message);
  StatusBar1->showMessage(runLineText_);
}

void NetlistEditorForm::RunEnded() {
  recording_ = false;
  const QString ran = runNetlist_;
  const int line = links_.readerLine ? links_.readerLine() : 0;
  QString message;
  // The message that goes with the line: the last one told while the reader read it (after
  // its echo; a node beyond the table lets the reading go on to the end), or the run's last
  // one for a command's values refused after the reading.
  if (line > 0 && lastMessage_.first == 0) {
    message = QString::fromStdString(lastMessage_.second);
  } else if (line > 0) {
    for (const auto& [at, text] : runMessages_)
      if (at == line) message = QString::fromStdString(text);
  }
  runMessages_.clear();
  if (ran != path_ || path_.isEmpty()) {
    // Kept for when the editor opens that netlist, unchanged since the run.
    pending_ = line > 0 ? PendingError{ran, Stamp(ran), line, message} : PendingError{};
    return;
  }
  pending_ = PendingError{};
  Memo1->SetRunErrorLine(0);
  if (line <= 0) {
    if (!log_.Lines().empty()) {
      runEndText_ = QString::fromStdString(log_.Lines().back());
      StatusBar1->showMessage(runEndText_);
    }
    return;
  }
  if (HasUnsavedEdits()) {
    StatusBar1->showMessage(QString("Linha %1 do arquivo salvo: %2").arg(line).arg(message));
    return;
  }
  MarkRunError(line, message);
}

void NetlistEditorForm::ShowRunEnd(const QString& text) {
  // Only in place of what the editor showed of the run's end (its last message, or the end
  // of the progress it showed): a marked line, or anything shown since, says more.
  if (runEndText_.isEmpty() || StatusBar1->currentMessage() != runEndText_) return;
  runEndText_.clear();
  StatusBar1->showMessage(text);
}

void NetlistEditorForm::ApplyPendingError() {
  // An error for some other netlist stays pending until that one is loaded.
  if (pending_.line <= 0 || pending_.path != path_) return;
  // If size or time differs from the stamp taken when the run ended, the line number may no longer
  // fit the text.
  if (pending_.stamp == Stamp(path_) && !HasUnsavedEdits())
    MarkRunError(pending_.line, pending_.message);
  // Dropped whether or not it was shown, so it applies to one load at most.
  pending_ = PendingError{};
}
