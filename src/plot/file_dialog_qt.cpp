/*
 * Points a file dialog at the folder and file of a given name.
 */
#include "plot/file_dialog_qt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void StartDialogAt(QFileDialog& dialog, const std::string& name) {
  const QString text = QString::fromStdString(name);
  const QFileInfo file(text);
  const QDir folder = file.absoluteDir();
  if (text.isEmpty() || !folder.exists()) {
    dialog.selectFile(text);
    return;
  }
  // The folder goes first, so the bare file name is selected inside it.
  dialog.setDirectory(folder.absolutePath());
  dialog.selectFile(file.fileName());
}
