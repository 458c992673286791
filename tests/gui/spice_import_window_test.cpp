/*
 * Drives the main window with real Qt widgets and checks that a SPICE deck is imported,
 * translated, run and shown in the editor. The fixture builds host, application and forms, and
 * gives each test its own temporary folder. A test writes a deck there and hands it over either as
 * the startup command or through ImportSpice. Both ways end in the same helper, which reads the
 * shared log, the editor text and the open dialog's file name.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/netlist_editor_form.h"
#include "editor/netlist_text_edit_qt.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"

namespace {

namespace fs = std::filesystem;

// A divider whose answer is known: 10 V * 1k / (3k + 1k) = 2.5 V at node out, the result line the
// tests look for in the log.
constexpr const char* kDeck = "Divisor\nv1 in 0 10\nr1 in out 3k\nr2 out 0 1k\n.op\n";

// Members are built in the order declared and destroyed in reverse, so host must stay before app,
// and both before form1, which is created from them. editor is a plain pointer found inside form1,
// so it comes last.
struct SpiceWindow : ::testing::Test {
  fs::path folder;
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  NetlistEditorForm* editor = form1->findChild<NetlistEditorForm*>();

  void SetUp() override {
    // The zero timer is set before exec(), since it is what ends that loop; without it SetUp would
    // never return.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vorn_spice_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override { fs::remove_all(folder); }
  bool Logged(const std::string& line) const {
    for (const auto& l : app->log.Lines())
      if (l == line) return true;
    return false;
  }
  // The editor shows the translation, read from the file beside the deck.
  void ExpectTranslationInEditor(const fs::path& translated) {
    EXPECT_TRUE(Logged("Netlist traduzido salvo em " + translated.string() + "."));
    ASSERT_TRUE(editor->isVisible());
    const std::string text = editor->Memo1->toPlainText().toStdString();
    // rfind with position 0 matches at the start alone, so the title must be the first line and
    // the translator's note the second.
    EXPECT_EQ(text.rfind("Divisor\n* Traduzido pelo VORN de ", 0), 0u) << text;
    // The deck says "r1 in out 3k"; finding "R1" with 3000 shows that the editor holds the
    // translation and not the source.
    EXPECT_NE(text.find("\nR1 in out 3000\n"), std::string::npos) << text;
    EXPECT_EQ(app->form1.OpenDialog1.FileName(), translated.string());
    EXPECT_TRUE(Logged("Netlist traduzido salvo em " + translated.string() + "."));
    EXPECT_TRUE(Logged("out = 2.5 V"));
  }
};

TEST_F(SpiceWindow, ADeckOpenedByNameRunsItsTranslationShownInTheEditor) {
  const fs::path deck = folder / "divisor.cir";
  std::ofstream(deck) << kDeck;
  form1->SetStartupCommand(deck.string(), false);
  form1->show();
  // qWait keeps events running while the startup command does its work. The loop stops once the
  // result is logged, or after 200 waits of 10 ms, about 2 s, and then the checks below fail.
  for (int i = 0; i < 200 && !Logged("out = 2.5 V"); ++i) QTest::qWait(10);
  ExpectTranslationInEditor(folder / "divisor.vorn.net");
}

TEST_F(SpiceWindow, ImportarNetlistSpiceOffersTheDecksAndTakesAnyExtension) {
  const fs::path deck = folder / "livro.txt";
  std::ofstream(deck) << kDeck;
  form1->show();
  QStringList filters;
  // Queued before trigger(), because the dialog has to be read and rejected while trigger() is
  // still running: filters is examined right after it returns. The ASSERT here leaves just the
  // lambda, not the test.
  QTimer::singleShot(0, form1.get(), [&] {
    auto* dialog = form1->findChild<QFileDialog*>("ImportarSPICEDialog");
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    dialog->reject();
  });
  auto* item = form1->findChild<QAction*>("ImportarnetlistSPICE1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(filters.value(0), "netlists SPICE (*.sp *.spice *.cir *.ckt *.SP *.CIR *.CKT)");
  EXPECT_EQ(filters.value(1), "todos os arquivos (*)");
  EXPECT_FALSE(fs::exists(folder / "livro.vorn.net"));  // "Cancelar": nothing imported
  form1->ImportSpice(deck.string());  // the file the dialog gives
  ExpectTranslationInEditor(folder / "livro.vorn.net");
}

}  // namespace
