// The module's entry points (window_module.h): everything of the program that needs Qt is
// reached from here.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "compare/comparison_png_qt.h"
#include "foundation/checked_file.h"
#include "foundation/run_monitor.h"
#include "plot/graph_png_qt.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/translation_qt.h"
#include "shell/window_host_qt.h"
#include "shell/window_module.h"
#include "tools/stability_png_qt.h"

namespace {

// Qt paints large areas with helper threads of its own and waits for them. Where the system
// refuses a new thread (a tight limit of virtual memory, ulimit -v), the wait would never
// end: the refusal, which Qt reports as a warning, ends the program instead, with a line
// that says why and status 1. The tables keep their whole rows (they are written in blocks
// of whole lines).
QtMessageHandler previousQtHandler = nullptr;
bool threadFailureHandled = false;

void EndOnThreadFailure(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) &&
      text.startsWith("QThread::start: Thread creation error")) {
    std::fflush(stdout);
    const char* line =
        "Erro: o sistema não criou uma linha de execução (thread) pedida para desenhar as "
        "janelas (memória virtual insuficiente?). O programa termina.\n";
    std::fputs(line, stdout);
    std::fflush(stdout);
    std::fputs(line, stderr);
    std::_Exit(kExitRunFailed);
  }
  if (previousQtHandler != nullptr) previousQtHandler(type, context, text);
}

void HandleThreadFailure() {
  if (threadFailureHandled) return;
  threadFailureHandled = true;
  previousQtHandler = qInstallMessageHandler(EndOnThreadFailure);
}

// One log line on standard output; the error number of a line it did not take is kept in
// `error` (the first one).
void PrintLine(const std::string& line, int& error) {
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
                       std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
  if (!written && error == 0) error = errno != 0 ? errno : EIO;
  std::clearerr(stdout);
}

// Qt's application object takes the user's locale for the whole process; numbers in the log,
// the netlists and the tables are always written and read with a decimal point.
void KeepNumbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

// SIGINT and SIGTERM in window mode: the handler only writes the signal's number into a
// pipe (all a handler may safely do), and the message loop reads it, also while a run or the
// reading of a netlist from a pipe services the windows. The pipe's ends are the only state
// a handler can reach, so they live here, set once before the handler is installed.
int stopSignalPipe[2] = {-1, -1};

void OnStopSignal(int signal) {
  const char number = char(signal);
  (void)!::write(stopSignalPipe[1], &number, 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool VornSaveGraphPng(
    App& app, const std::string& table, const CommandLine& cl, int& argc, char** argv) {
  HandleThreadFailure();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication gui(argc, argv);
  KeepNumbersInCLocale();
  if (!cl.compare.empty()) return SaveComparisonPngs(app.comparison, cl.png, app.log);
  // A DC family's table has its outer sweep as a second column.
  const bool family = app.results.count > 0 &&
                      app.results.results[size_t(app.results.count - 1)].kind ==
                          AnalysisKind::kDcSweep &&
                      app.command.dc.sweeps == 2;
  return SaveGraphPng(app, table, cl.png, family ? 2 : 1);
}

extern "C" __attribute__((visibility("default"))) int VornStabilityBatch(const CommandLine& cl,
                                                                          int& argc, char** argv) {
  HandleThreadFailure();
  StabilityPicture picture;
  std::string bad;
  if (!ParseMethodList(cl.stability, picture.methods, bad)) {
    std::fprintf(stderr,
                 "vorn: método desconhecido em --stability: %s (BE, FE, TRAP, GEAR1 a GEAR8, "
                 "ADMO1 a ADMO5; no máximo %d)\n",
                 bad.c_str(), kMaxRegions);
    return kExitUsage;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication gui(argc, argv);
  KeepNumbersInCLocale();
  MessageLog log;
  log.SetKeepLines(false);
  int outputError = 0;
  log.AddObserver([&outputError](const std::string& line) { PrintLine(line, outputError); });
  const bool saved = SaveStabilityPng(picture, cl.png, log);
  if (outputError != 0) {
    std::fprintf(stderr, "vorn: as mensagens não puderam ser escritas na saída padrão: %s.\n",
                 SystemReason(outputError).c_str());
    return kExitRunFailed;
  }
  return saved ? kExitSuccess : kExitRunFailed;
}

extern "C" __attribute__((visibility("default"))) int VornRunWindows(const CommandLine& cl,
                                                                      int& argc, char** argv) {
  HandleThreadFailure();
  QApplication application(argc, argv);
  KeepNumbersInCLocale();
  LoadQtTranslation(application);
  QtWindowHost host;
  std::unique_ptr<App> app = MakeApp(host);
  // A command-line run that ends the program ("t") is meant for scripts: its log also goes
  // to standard output.
  int outputError = 0;
  if (cl.terminate)
    app->log.AddObserver([&outputError](const std::string& line) { PrintLine(line, outputError); });
  // The signal stops the run (its rows kept, the table closed) and ends the program with
  // 128 + its number, after a line that says so; no question is asked.
  int takenSignal = 0;
  if (::pipe2(stopSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    auto* notifier = new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&] {
      char number = 0;
      if (::read(stopSignalPipe[0], &number, 1) != 1 || takenSignal != 0) return;
      takenSignal = number;
      app->log.log_message("Programa terminado por %s.", number == SIGINT ? "SIGINT" : "SIGTERM");
      app->host.Monitor().RequestStop(number == SIGINT ? StopReason::kInterruptSignal
                                                       : StopReason::kTerminateSignal);
      QCoreApplication::exit(128 + number);
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  }
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  if (cl.netlistGiven) form1->SetStartupCommand(cl.netlist, cl.terminate, cl.spice);
  form1->show();
  const int status = application.exec();
  if (outputError != 0)
    std::fprintf(stderr, "vorn: as mensagens não puderam ser escritas na saída padrão: %s.\n",
                 SystemReason(outputError).c_str());
  if (takenSignal != 0) return 128 + takenSignal;
  return status == kExitSuccess && outputError != 0 ? kExitRunFailed : status;
}

// The executable checks that the module's entry points have the types it calls them with.
static_assert(std::is_same_v<decltype(&VornRunWindows), RunWindowsEntry>);
static_assert(std::is_same_v<decltype(&VornSaveGraphPng), SaveGraphEntry>);
static_assert(std::is_same_v<decltype(&VornStabilityBatch), StabilityEntry>);
