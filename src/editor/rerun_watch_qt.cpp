#include "editor/rerun_watch_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {
QString Absolute(const std::string& name) {
  return QFileInfo(QString::fromStdString(name)).absoluteFilePath();
}
}  // namespace

RerunWatch::RerunWatch(EditorLinks links, QObject* parent)
    : QObject(parent), links_(std::move(links)), watch_(this) {
  connect(&watch_, &FileWatch::Changed, this, &RerunWatch::FileChanged);
}

void RerunWatch::SetEnabled(bool on) {
  enabled_ = on;
  pending_ = false;
  watch_.Watch(on ? Absolute(links_.currentNetlist()) : QString());
}

void RerunWatch::Retarget() {
  if (enabled_ && watch_.Path() != Absolute(links_.currentNetlist()))
    watch_.Watch(Absolute(links_.currentNetlist()));
}

void RerunWatch::RunStarting() {
  if (!enabled_) return;
  if (watch_.Path() != Absolute(links_.currentNetlist())) {
    watch_.Watch(Absolute(links_.currentNetlist()));
  } else {
    watch_.NoteCurrent();
  }
  // The run now starting covers any change noted earlier.
  pending_ = false;
}

void RerunWatch::RunEnded() {
  if (!enabled_ || !pending_) return;
  // Back in the message loop first: the run that ended is still on the stack here.
  QTimer::singleShot(0, this, &RerunWatch::RunPending);
}

void RerunWatch::RunPending() {
  if (!pending_ || !enabled_ || links_.runInProgress()) return;
  pending_ = false;
  FileChanged();
}

void RerunWatch::FileChanged() {
  if (!enabled_) return;
  if (links_.runInProgress()) {
    pending_ = true;
    return;
  }
  // A question is open (the unsaved edits before the program ends, a file dialog): the run
  // would go on under it, and the question could not be answered until the run ended. It
  // waits for the answer.
  if (QApplication::activeModalWidget() != nullptr) {
    pending_ = true;
    QTimer::singleShot(100, this, &RerunWatch::RunPending);
    return;
  }
  links_.reanalyse();
}
