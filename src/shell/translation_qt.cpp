/*
 * Loads the translator as a child of the application, which then owns it, and deletes it at once
 * when loading fails.
 */
#include "shell/translation_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void LoadQtTranslation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load("qtbase_pt_BR", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}
