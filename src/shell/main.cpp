#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/batch.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/app.h"
#include "shell/window_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine cl = ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "vorn: %s\nUso: vorn [netlist [t]]\n"
                 "     vorn --batch NETLIST [--set CONTROLE=VALOR]... [--ignore-command] [--png ARQUIVO]\n",
                 cl.error.c_str());
    return kExitUsage;
  }
  if (cl.batch) return RunBatch(cl);

  QApplication application(argc, argv);
  BatchHost host;  // replaced by the Qt host
  std::unique_ptr<App> app = MakeApp(host);
  TForm1 form1(*app);
  form1.show();
  return application.exec();
}
