#include <malloc.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "compare/comparison_png_qt.h"
#include "plot/graph_png_qt.h"
#include "shell/app.h"
#include "shell/batch.h"
#include "foundation/checked_file.h"
#include "foundation/run_monitor.h"
#include "shell/command_line.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/startup.h"
#include "shell/translation_qt.h"
#include "shell/window_host_qt.h"
#include "tools/stability_png_qt.h"

namespace {

// Qt paints large areas with helper threads of its own and waits for them. Where the system
// refuses a new thread (a tight limit of virtual memory, ulimit -v), the wait would never
// end: the refusal, which Qt reports as a warning, ends the program instead, with a line
// that says why and status 1. The tables keep their whole rows (they are written in blocks
// of whole lines).
QtMessageHandler previousQtHandler = nullptr;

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

// Memory running out ends the program at once with the line and status of an unexpected
// error, wherever it runs out: in one of Qt's threads, inside a window's handler or while the
// windows are being made, an exception would end in an abort or a crash (a window half made)
// before the catch in main saw it. A failed operator new comes here before it throws; other
// exceptions that nothing catches (Qt's own std::bad_alloc) come through the terminate handler.
[[noreturn]] void EndUnexpectedly(const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "vorn: erro inesperado: %s\n", what);
  std::_Exit(kExitRunFailed);
}

[[noreturn]] void EndOnExhaustedMemory() { EndUnexpectedly("std::bad_alloc"); }

[[noreturn]] void EndOnUncaughtException() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      EndUnexpectedly(e.what());
    } catch (...) {
    }
    EndUnexpectedly("exceção desconhecida");
  }
  std::abort();
}

// Threads made by Qt take a small stack instead of the default 8 MiB of address space, and
// share the allocator's arenas instead of reserving 64 MiB of address space each, so that a
// limit of virtual memory leaves room for them. (The program's own work is on one thread.)
void UseSmallThreadStacks() {
  (void)mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  if (pthread_attr_setstacksize(&attributes, size_t(1) << 20) == 0)
    (void)pthread_setattr_default_np(&attributes);
  pthread_attr_destroy(&attributes);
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

// "vorn --batch --stability GEAR1,GEAR2 --png FILE": the regions drawn without windows.
int RunStabilityBatch(const CommandLine& cl, int& argc, char** argv) {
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

// Batch mode; with --png the graph is drawn after a successful run, on the offscreen
// platform unless another one is asked for.
int RunBatchMode(const CommandLine& cl, int& argc, char** argv) {
  if (!cl.stability.empty()) return RunStabilityBatch(cl, argc, argv);
  if (cl.png.empty()) return RunBatch(cl);
  return RunBatch(cl, [&](App& app, const std::string& table) {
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
  });
}

// SIGINT and SIGTERM in window mode: the handler only writes the signal's number into a
// pipe (all a handler may safely do), and the message loop reads it, also while a run or the
// reading of a netlist from a pipe services the windows. The pipe's ends are the only state
// a handler can reach, so they live here, set once before the handler is installed.
int stopSignalPipe[2] = {-1, -1};

void OnStopSignal(int signal) {
  const char number = char(signal);
  (void)!::write(stopSignalPipe[1], &number, 1);
}

int RunWindows(const CommandLine& cl, int& argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write fails (EFBIG) and is reported like any failed write,
  // instead of the signal ending the program in the middle of a row.
  std::signal(SIGXFSZ, SIG_IGN);
  UseSmallThreadStacks();
  std::set_new_handler(EndOnExhaustedMemory);
  std::set_terminate(EndOnUncaughtException);
  previousQtHandler = qInstallMessageHandler(EndOnThreadFailure);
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
