#pragma once

// Watches one file for changes made by any program, and reports each change once: the
// notifications of one save (an editor may truncate and write, or write a new file and
// rename it over the old one) settle for a moment, and Changed() is emitted only when the
// file's size, time or contents differ from what was last noted. A file replaced by a rename
// is watched again under its name.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class FileWatch : public QObject {
  Q_OBJECT
 public:
  explicit FileWatch(QObject* parent = nullptr);

  // Watches `path` as it is now (its present state counts as seen); empty stops watching.
  void Watch(const QString& path);
  const QString& Path() const { return path_; }
  // The file as it is now counts as seen (a save of our own, a run of this version).
  void NoteCurrent();
  // Whether the file now differs from what was last noted.
  bool ChangedSinceNoted() const;
  static constexpr int kSettleMs = 150;

 signals:
  void Changed();

 private:
  QByteArray Signature() const;
  void Rewatch();
  void Settled();

  QFileSystemWatcher watcher_;
  QTimer settle_;
  QString path_;
  QByteArray noted_;
};
