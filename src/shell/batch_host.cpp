/*
 * Ends a run's wait for parameters on the spot: it calls the controls' own Button1Click and
 * returns true, with no event loop in between.
 */
#include "shell/batch_host.h"

#include "circuit/parameters_model.h"

bool BatchHost::WaitForParameters(ParametersControls& controls) {
  controls.Button1Click();
  return true;
}
