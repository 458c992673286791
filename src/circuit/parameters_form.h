#pragma once

#include <QWidget>
#include <vector>

#include "foundation/controls.h"

struct ParametersControls;
class QCheckBox;
class QFormLayout;
class QLineEdit;

// "Análise": the run settings and the engine's options. Every widget is bound to its
// control model in ParametersControls and named after it (objectName "Etempo", "CBUIC"…).
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(ParametersControls& controls, QWidget* parent = nullptr);
  ~TForm2() override;

  // "Aplicar": closes the window and lets a waiting run go on.
  void Button1Click();
  // While a run is in its time loop, the controls that the loop itself reads are disabled,
  // so that the run sees the values it started with.
  void ShowRunInProgress(bool running);

 private:
  QLineEdit* AddEditRow(QFormLayout* form, const char* label, const char* name, EditModel& model);
  QLineEdit* MakeEdit(const char* name, EditModel& model);
  QCheckBox* MakeCheck(const char* caption, const char* name, CheckModel& model,
                       bool besideEdit = false);

  ParametersControls& controls_;
  std::vector<ControlModel*> bound_;  // listeners to drop when the window goes
};
