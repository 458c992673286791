#include <QApplication>
#include <clocale>
#include <csignal>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "plot/graph_png_qt.h"
#include "shell/app.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/startup.h"
#include "shell/translation_qt.h"
#include "shell/window_host_qt.h"

namespace {

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Qt's application object takes the user's locale for the whole process; numbers in the log,
// the netlists and the tables are always written and read with a decimal point.
void KeepNumbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

// Batch mode; with --png the graph is drawn after a successful run, on the offscreen
// platform unless another one is asked for.
int RunBatchMode(const CommandLine& cl, int& argc, char** argv) {
  if (cl.png.empty()) return RunBatch(cl);
  return RunBatch(cl, [&](App& app, const std::string& table) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication gui(argc, argv);
    KeepNumbersInCLocale();
    return SaveGraphPng(app, table, cl.png);
  });
}

int RunWindows(const CommandLine& cl, int& argc, char** argv) {
  QApplication application(argc, argv);
  KeepNumbersInCLocale();
  LoadQtTranslation(application);
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  // A command-line run that ends the program ("t") is meant for scripts: its log also goes
  // to standard output.
  if (cl.terminate) app->log.AddObserver(PrintLine);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  if (cl.netlistGiven) form1->SetStartupCommand(cl.netlist, cl.terminate);
  form1->show();
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write fails (EFBIG) and is reported like any failed write,
  // instead of the signal ending the program in the middle of a row.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine cl = ParseCommandLine(args);
  if (cl.help) {
    std::fputs(kUsageText, stdout);
    std::fputs(ControlsHelpText().c_str(), stdout);
    return kExitSuccess;
  }
  if (cl.version) {
    std::printf("vorn %s\n", kProgramVersion);
    return kExitSuccess;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "vorn: %s\n%s", cl.error.c_str(), kUsageText);
    return kExitUsage;
  }
  try {
    return cl.batch ? RunBatchMode(cl, argc, argv) : RunWindows(cl, argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn: erro inesperado: %s\n", e.what());
    return kExitRunFailed;
  }
}
