#pragma once

// What core asks of the window system. The Qt application implements it with real
// windows (shell/window_host_qt.h); batch mode without any (shell/batch_host.h).

#include "foundation/run_monitor.h"

struct ParametersControls;  // circuit/parameters_model.h: the host only hands it on

enum class FormId { TForm1, TForm2, TForm3, TForm4, TForm5, TForm6, TForm7, TForm8, TForm9, TForm10 };

class WindowHost {
 public:
  WindowHost() = default;
  // A copy gets a monitor of its own: no run and no listeners go with it.
  WindowHost(const WindowHost&) {}
  WindowHost& operator=(const WindowHost&) { return *this; }
  virtual ~WindowHost() = default;
  virtual void Show(FormId form) = 0;
  virtual void Hide(FormId form) = 0;
  // Repaint request for a form whose picture depends on core state.
  virtual void Invalidate(FormId form) = 0;
  // The run's wait for "Aplicar": returns true once controls.parametersApplied is set, or
  // false when the program is ending and the run must give up.
  [[nodiscard]] virtual bool WaitForParameters(ParametersControls& controls) = 0;
  // Whether that wait is for a person at the window (false where "Aplicar" is pressed at once).
  virtual bool WaitsForTheUser() const { return false; }
  // The program is ending (main window closed, "Sair"): a waiting run must give up.
  virtual void RequestEnd() {}
  // What the time loop ticks and asks whether to stop. The base one never stops a run and
  // services nothing.
  virtual RunMonitor& Monitor() { return monitor_; }

 private:
  RunMonitor monitor_;
};
