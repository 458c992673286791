#pragma once

// The window host of the windowed program: maps each FormId to its window and runs the wait
// for "Aplicar" as a loop that processes window messages.

#include <QPointer>
#include <QWidget>
#include <array>

#include "foundation/window_host.h"

// The windowed program's run monitor: while a run is in its time loop (or "Plotar" reads its
// tables), each service processes the pending window messages (menus, repaints, the log as
// it grows).
class QtRunMonitor : public RunMonitor {
 protected:
  void Service() override;
};

class QtWindowHost : public WindowHost {
 public:
  void Register(FormId id, QWidget* form);
  QWidget* Form(FormId id) const;

  void Show(FormId id) override;
  void Hide(FormId id) override;
  void Invalidate(FormId id) override;
  // Clears controls.parametersApplied, shows TForm2 and processes window messages until
  // "Aplicar" sets it (true) or the program is asked to end (false).
  bool WaitForParameters(ParametersControls& controls) override;
  bool WaitsForTheUser() const override { return true; }

  // The program is ending (main window closed, "Sair"): a waiting run gives up, a running
  // one stops at its next time point.
  void RequestEnd() override {
    endRequested_ = true;
    monitor_.RequestStop(StopReason::kProgramEnding);
  }
  bool EndRequested() const { return endRequested_; }
  // While a run started from `window` lasts (nullptr: none), the windows it shows (the graph
  // of "Replotar após a análise") come up and are raised without taking the keyboard focus;
  // only the wait for "Aplicar" brings "Análise" to the front with the focus.
  void KeepFocus(QWidget* window) { keepFocus_ = window; }
  RunMonitor& Monitor() override { return monitor_; }

 private:
  QtRunMonitor monitor_;
  std::array<QPointer<QWidget>, 10> forms_{};
  bool endRequested_ = false;
  QPointer<QWidget> keepFocus_;
};
