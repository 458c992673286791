#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <clocale>
#include <cstdio>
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
  // Sizes and pixels are checked in DejaVu Sans at 9 points (the font the test dependencies
  // install, and the system's default where it is the only one), not in whatever other font
  // the machine's font configuration prefers: the parameters window, for one, fits its
  // 632 pixels by a margin of 12.
  QApplication::setFont(QFont("DejaVu Sans", 9));
  if (QFontInfo(QApplication::font()).family() != "DejaVu Sans")
    std::fprintf(stderr, "warning: DejaVu Sans is not installed: sizes and pixels may differ\n");
  return RUN_ALL_TESTS();
}
