#pragma once

// Arquivo → "Reanalisar quando o arquivo mudar": while on, every save of the current netlist,
// by any program, runs it again through Arquivo → Reanalisar. One run per save; a save made
// while a run is in progress runs once that run has ended.

#include <QObject>

#include "editor/editor_links.h"
#include "editor/file_watch_qt.h"

class RerunWatch : public QObject {
 public:
  RerunWatch(EditorLinks links, QObject* parent = nullptr);

  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  // Follows the current netlist when it changes without a run (the editor's "Salvar como").
  void Retarget();
  // Told by every run: the version that starts counts as run; a save during the run is
  // run afterwards.
  void RunStarting();
  void RunEnded();
  const FileWatch& Watch() const { return watch_; }

 private:
  void FileChanged();
  void RunPending();
  EditorLinks links_;
  FileWatch watch_;
  bool enabled_ = false;
  bool pending_ = false;
};
