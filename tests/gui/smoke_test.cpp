/*
 * Builds the whole set of windows as at start-up, without running the program, and checks their
 * order, captions, initial visibility and registration with the host.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"

namespace {

TEST(StartUp, CreatesTheTenWindowsInOrderWithTheirCaptions) {
  QtWindowHost host;
  auto app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);

  struct Window {
    const char* name;
    const char* caption;
  };
  const std::vector<Window> expected = {
      {"TForm2", "Análise"},
      {"TForm3", "Seleção de tabelas"},
      {"TForm4", "Gráfico"},
      {"TForm5", "Instruções"},
      {"TForm6", "Espectrograma/espectro"},
      {"TForm8", "Parâmetros do espectro"},
      {"TForm9", "Espectro"},
      {"TForm7", "Espectrograma"},
      {"TForm10", "Método de Gear"},
  };
  // The main window owns the others; its children keep their order of creation.
  std::vector<QWidget*> windows;
  // The order of children() is the order being tested, so the expected list puts TForm7 after
  // TForm9.
  for (QObject* child : form1->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w != nullptr && w->isWindow() && w->objectName().startsWith("TForm")) windows.push_back(w);
  }
  // The loop indexes both lists together, so unequal sizes must stop the test here.
  ASSERT_EQ(windows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(windows[i]->objectName().toStdString(), expected[i].name);
    EXPECT_EQ(windows[i]->windowTitle().toStdString(), expected[i].caption);
    EXPECT_FALSE(windows[i]->isVisible());
    EXPECT_EQ(windows[i]->windowModality(), Qt::NonModal);
    // Skipping the five letters of "TForm" leaves the number, and ids count from zero: "TForm10"
    // gives 10, then FormId 9.
    const FormId id = FormId(std::stoi(expected[i].name + 5) - 1);
    EXPECT_EQ(host.Form(id), windows[i]) << expected[i].name;
  }

  EXPECT_EQ(form1->windowTitle().toStdString(), "VORN");
  EXPECT_EQ(form1->size(), QSize(696, 628));
  EXPECT_EQ(host.Form(FormId::TForm1), form1.get());
}

}  // namespace
