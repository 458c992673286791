#pragma once

#include "foundation/window_host.h"

// No windows: the controls as they stand serve at once where a run would wait.
class BatchHost : public WindowHost {
 public:
  void Show(FormId) override {}
  void Hide(FormId) override {}
  void Invalidate(FormId) override {}
  bool WaitForParameters(ParametersControls& controls) override;
};
