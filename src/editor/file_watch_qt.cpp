#include "editor/file_watch_qt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &FileWatch::Settled);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
  // A save by rename shows in the folder: the new file is watched again once it is there.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
}

void FileWatch::Watch(const QString& path) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  settle_.stop();
  path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  noted_.clear();
  if (path_.isEmpty()) return;
  Rewatch();
  NoteCurrent();
}

void FileWatch::Rewatch() {
  if (path_.isEmpty()) return;
  const QString folder = QFileInfo(path_).absolutePath();
  if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
    watcher_.addPath(folder);
  if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
}

QByteArray FileWatch::Signature() const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QFileInfo info(path_);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(&file);
  return QByteArray::number(info.size()) + ':' +
         QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ':' + hash.result();
}

void FileWatch::NoteCurrent() { noted_ = Signature(); }

bool FileWatch::ChangedSinceNoted() const {
  const QByteArray now = Signature();
  return !now.isEmpty() && now != noted_;
}

void FileWatch::Settled() {
  Rewatch();
  // A file that is gone (deleted, or between the two steps of a rename) is no change yet.
  if (!ChangedSinceNoted()) return;
  NoteCurrent();
  emit Changed();
}
