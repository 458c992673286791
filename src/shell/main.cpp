#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "shell/batch.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "shell/window_module.h"

namespace {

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

// Opens the Qt module (window_module.h) and finds one of its entry points: from the
// executable's folder, in ../lib/vorn/modules (installed) or beside it (the build tree).
// Null, after a line on standard error that says why, when it cannot.
void* WindowModuleEntry(const char* symbol) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : exe.parent_path();
  const std::filesystem::path installed = folder / ".." / kWindowModuleFolder / kWindowModuleFile;
  const std::filesystem::path beside = folder / kWindowModuleFile;
  const std::filesystem::path& file = std::filesystem::exists(installed, error) ? installed : beside;
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module != nullptr ? dlsym(module, symbol) : nullptr;
  if (entry == nullptr) {
    const char* reason = dlerror();
    std::fprintf(stderr, "vorn: o módulo das janelas (%s) não pôde ser carregado: %s\n",
                 file.c_str(), reason != nullptr ? reason : "?");
  }
  return entry;
}

// Batch mode; with --png the graph (or the comparison's pictures) is drawn after a
// successful run (or one whose measures alone failed), on the offscreen platform unless
// another one is asked for, by the Qt module, which also draws the stability regions of
// --stability.
int RunBatchMode(const CommandLine& cl, int& argc, char** argv) {
  if (!cl.stability.empty()) {
    const auto draw = reinterpret_cast<StabilityEntry>(WindowModuleEntry(kStabilitySymbol));
    return draw != nullptr ? draw(cl, argc, argv) : kExitRunFailed;
  }
  if (cl.png.empty()) return RunBatch(cl);
  // The module is opened before the run, so that a run whose picture could not be drawn is
  // not made at all.
  const auto save = reinterpret_cast<SaveGraphEntry>(WindowModuleEntry(kSaveGraphSymbol));
  if (save == nullptr) return kExitRunFailed;
  return RunBatch(cl, [&](App& app, const std::string& table) {
    return save(app, table, cl, argc, argv);
  });
}

int RunWindowMode(const CommandLine& cl, int& argc, char** argv) {
  const auto run = reinterpret_cast<RunWindowsEntry>(WindowModuleEntry(kRunWindowsSymbol));
  return run != nullptr ? run(cl, argc, argv) : kExitRunFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write fails (EFBIG) and is reported like any failed write,
  // instead of the signal ending the program in the middle of a row.
  std::signal(SIGXFSZ, SIG_IGN);
  UseSmallThreadStacks();
  std::set_new_handler(EndOnExhaustedMemory);
  std::set_terminate(EndOnUncaughtException);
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
    return cl.batch ? RunBatchMode(cl, argc, argv) : RunWindowMode(cl, argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn: erro inesperado: %s\n", e.what());
    return kExitRunFailed;
  }
}
