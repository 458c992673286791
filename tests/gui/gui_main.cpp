#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "shell/translation_qt.h"

// GUI tests share one QApplication on the platform given by QT_QPA_PLATFORM (offscreen
// under CTest, and by default, so that listing the tests needs no display).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // as the program does after creating its application
  LoadQtTranslation(application);   // likewise
  return RUN_ALL_TESTS();
}
