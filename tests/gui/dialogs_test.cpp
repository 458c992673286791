// The file dialogs as the user meets them: Qt's own texts in Portuguese, and each dialog
// opened in the folder of the name it holds (#15).

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "plot/table_selection_form.h"
#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "support/scratch_folder.h"

namespace {

struct SeenInDialog {
  std::string accept, cancel;
  bool acceptEnabled = false;
  std::string folder;
  std::string selected;  // the selected files, one a line
};

// Runs `open` (which runs the dialog modally) and looks at the dialog once it is up; then
// closes it without choosing anything.
SeenInDialog Inspect(QFileDialog* dialog, const std::function<void()>& open) {
  SeenInDialog seen;
  QTimer::singleShot(0, dialog, [&] {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons != nullptr) {
      if (QPushButton* b = buttons->button(QDialogButtonBox::Open)) {
        seen.accept = b->text().toStdString();
        seen.acceptEnabled = b->isEnabled();
      }
      if (QPushButton* b = buttons->button(QDialogButtonBox::Cancel)) seen.cancel = b->text().toStdString();
    }
    seen.folder = dialog->directory().absolutePath().toStdString();
    seen.selected = dialog->selectedFiles().join('\n').toStdString();
    dialog->reject();
  });
  open();
  return seen;
}

struct DialogsFixture : ::testing::Test {
  ScratchFolder scratch{"vorn_gui_dialogs"};
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  TForm3* form3 = static_cast<TForm3*>(host.Form(FormId::TForm3));

  std::string Path(const char* relative) const {
    return (std::filesystem::current_path() / relative).string();
  }
};

TEST_F(DialogsFixture, QtOwnTextsArePortuguese) {
  const SeenInDialog seen = Inspect(form1->OpenDialog1, [&] {
    form1->findChild<QAction*>("Abrir1")->trigger();
  });
  EXPECT_FALSE(seen.accept.empty());
  EXPECT_NE(seen.accept, "&Open");
  EXPECT_NE(seen.cancel, "Cancel");
}

// After a run of examples/amp.net its table is examples/amp.tab: "Procurar..." opens in
// examples/ with amp.tab chosen, ready to confirm.
TEST_F(DialogsFixture, ProcurarOpensInTheFolderOfTheFreshTable) {
  std::filesystem::create_directory("examples");
  std::ofstream("examples/amp.tab") << "t 1\n0 1\n";
  app->plot.OpenDialog1.SetFileName("examples/amp.tab");
  const SeenInDialog seen = Inspect(form3->OpenDialog1, [&] { form3->Button1->click(); });
  EXPECT_EQ(seen.folder, Path("examples"));
  EXPECT_EQ(seen.selected, Path("examples/amp.tab"));
  EXPECT_TRUE(seen.acceptEnabled);
}

// The main window's "Abrir" likewise, for a netlist named with its folder on the command line.
TEST_F(DialogsFixture, AbrirOpensInTheFolderOfTheCurrentNetlist) {
  std::filesystem::create_directory("lab");
  std::ofstream("lab/rc.net") << "RC\nR1 1 0 1\n";
  app->form1.OpenDialog1.SetFileName("lab/rc.net");
  const SeenInDialog seen = Inspect(form1->OpenDialog1, [&] {
    form1->findChild<QAction*>("Abrir1")->trigger();
  });
  EXPECT_EQ(seen.folder, Path("lab"));
  EXPECT_EQ(seen.selected, Path("lab/rc.net"));
}

}  // namespace
