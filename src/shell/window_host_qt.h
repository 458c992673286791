#pragma once

// The window host of the windowed program: maps each FormId to its window and runs the wait
// for "Aplicar" as a loop that processes window messages.

#include <QPointer>
#include <QWidget>
#include <array>

#include "foundation/window_host.h"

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

  // The program is ending (main window closed, "Sair"): a waiting run gives up.
  void RequestEnd() override { endRequested_ = true; }
  bool EndRequested() const { return endRequested_; }

 private:
  std::array<QPointer<QWidget>, 10> forms_{};
  bool endRequested_ = false;
};
