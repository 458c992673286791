#include "shell/batch.h"

#include <cstdio>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"

int RunBatch(const CommandLine& cl, const AfterBatchRun& afterRun) {
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  app->log.SetKeepLines(false);
  app->log.AddObserver([](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  for (const auto& [name, value] : cl.sets) {
    if (!SetParameterControl(app->form2, name, value)) {
      std::fprintf(stderr, "vorn: controle desconhecido ou valor inválido em --set %s=%s\n",
                   name.c_str(), value.c_str());
      return kExitUsage;
    }
  }
  app->form1.CBignorar.SetChecked(cl.ignoreCommand);
  app->form1.OpenDialog1.SetFileName(cl.netlist);
  const RunOutcome outcome = AnalyzeNetlist(*app);
  bool ok = outcome == RunOutcome::kSucceeded;
  if (ok && afterRun) ok = afterRun(*app, app->settings.Etabela);
  std::fflush(stdout);
  return ok ? kExitSuccess : kExitRunFailed;
}
