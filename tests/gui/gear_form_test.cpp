/*
 * Exercises the Gear form both on its own over a batch host and as the window opened from the main
 * window's menu. Typing into or ticking a widget changes the matching model in app->gear, and the
 * button's calculation follows those settings and writes its result to app->log, where the tests
 * read it back. That text is compared exactly, empty lines and column spacing included.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/app.h"
#include "shell/batch_host.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "tools/gear_form.h"

namespace {

class GearFormTest : public ::testing::Test {
 protected:
  template <typename W>
  W* Child(const char* name) {
    W* widget = form.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // The app is made from the host and the form from the app, so this order of declaration matters:
  // destruction runs in reverse and drops the form while the app it refers to still exists.
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  TForm10 form{*app};
};

TEST_F(GearFormTest, ControlsCarryTheirCaptionsAndDefaults) {
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Método de Gear"));
  EXPECT_EQ(Child<QLabel>("Label1")->text(), QString::fromUtf8("Máxima ordem"));
  EXPECT_EQ(Child<QLineEdit>("Eordem")->text(), "8");
  EXPECT_EQ(Child<QPushButton>("Button1")->text(), "Calcular");
  EXPECT_EQ(Child<QCheckBox>("CBsistemas")->text(), "Mostrar sistemas");
  EXPECT_FALSE(Child<QCheckBox>("CBsistemas")->isChecked());
  EXPECT_EQ(Child<QCheckBox>("CBfracoes")->text(), QString::fromUtf8("Tentar achar frações"));
  EXPECT_FALSE(Child<QCheckBox>("CBfracoes")->isChecked());
  // Issue 30: nothing said what a0…b are; the window names the formula they belong to.
  EXPECT_EQ(Child<QLabel>("LFormula")->text(),
            QString::fromUtf8("Fórmula de ordem k: x(n+1) = a0·x(n) + a1·x(n−1) + … + "
                              "a(k−1)·x(n−k+1) + b·h·x′(n+1)"));
}

TEST_F(GearFormTest, WidgetsAndModelsFollowEachOther) {
  Child<QLineEdit>("Eordem")->setText("3");
  EXPECT_EQ(app->gear.Eordem.Text(), "3");
  Child<QCheckBox>("CBfracoes")->setChecked(true);
  EXPECT_TRUE(app->gear.CBfracoes.Checked());
  // From here the direction turns: the model is set and the widget must follow, with a changed
  // value (5 after 3) so that a missed update shows.
  app->gear.CBsistemas.SetChecked(true);
  EXPECT_TRUE(Child<QCheckBox>("CBsistemas")->isChecked());
  app->gear.Eordem.SetText("5");
  EXPECT_EQ(Child<QLineEdit>("Eordem")->text(), "5");
}

TEST_F(GearFormTest, CalcularLogsTheCoefficients) {
  Child<QLineEdit>("Eordem")->setText("2");
  Child<QCheckBox>("CBfracoes")->setChecked(true);
  Child<QPushButton>("Button1")->click();
  // Order 2 can be checked by hand in the window's formula: a constant x needs a0 + a1 = 4/3 − 1/3
  // = 1, and x = t with h = 1 and n = 0 gives 0·4/3 + (−1)·(−1/3) + 2/3 = 1.
  EXPECT_EQ(app->log.Lines(),
            (std::vector<std::string>{"", "Ordem 1", "a0 =    1.000000000000000 (1/1)",
                                      "b =     1.000000000000000 (1/1)", "", "Ordem 2",
                                      "a0 =    1.333333333333333 (4/3)",
                                      "a1 =   -0.333333333333333 (-1/3)",
                                      "b =     0.666666666666667 (2/3)"}));
}

TEST(GearWindow, MenuEntryShowsTheWindowWhoseCalcularLogs) {
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  QWidget* form10 = host.Form(FormId::TForm10);
  ASSERT_NE(form10, nullptr);
  EXPECT_EQ(form10->objectName(), "TForm10");
  EXPECT_FALSE(form10->isVisible());

  QAction* entry = form1->findChild<QAction*>("MtodosdeGear1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QString::fromUtf8("Métodos de Gear"));
  entry->trigger();
  EXPECT_TRUE(form10->isVisible());
  EXPECT_FALSE(form10->isModal());

  const std::vector<std::string> before = app->log.Lines();  // the start-up banner
  form10->findChild<QLineEdit*>("Eordem")->setText("1");
  form10->findChild<QPushButton*>("Button1")->click();
  const std::vector<std::string>& lines = app->log.Lines();
  // Guards the iterator sum below, which would run past the end if the log had become shorter than
  // the copy taken before the click.
  ASSERT_GE(lines.size(), before.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + before.size(), lines.end()),
            (std::vector<std::string>{"", "Ordem 1", "a0 =    1.000000000000000",
                                      "b =     1.000000000000000"}));
}

}  // namespace
