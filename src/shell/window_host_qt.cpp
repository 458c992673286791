/*
 * Shows, hides and repaints the registered windows, and keeps them responsive by processing Qt's
 * events during a run or a wait.
 */
#include "shell/window_host_qt.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "circuit/parameters_model.h"

namespace {
size_t Slot(FormId id) { return static_cast<size_t>(id); }
}  // namespace

void QtRunMonitor::Service() {
  // Event handlers run inside the caller's loop here, so they can act in the middle of a run.
  if (Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtWindowHost::Register(FormId id, QWidget* form) { forms_[Slot(id)] = form; }

// The slots are QPointers: a destroyed window reads as null, like one not registered.
QWidget* QtWindowHost::Form(FormId id) const { return forms_[Slot(id)]; }

void QtWindowHost::Show(FormId id) {
  QWidget* form = Form(id);
  if (form == nullptr) return;
  // The attribute is set only around show(), then restored for later calls.
  if (keepFocus_ != nullptr && id != FormId::TForm2) {
    const bool quiet = form->testAttribute(Qt::WA_ShowWithoutActivating);
    form->setAttribute(Qt::WA_ShowWithoutActivating, true);
    form->show();
    form->raise();
    form->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    return;
  }
  form->show();
  form->raise();
  form->activateWindow();
}

void QtWindowHost::Hide(FormId id) {
  if (QWidget* form = Form(id)) form->hide();
}

void QtWindowHost::Invalidate(FormId id) {
  QWidget* form = Form(id);
  if (form == nullptr) return;
  form->update();
  for (QWidget* child : form->findChildren<QWidget*>()) child->update();
}

bool QtWindowHost::WaitForParameters(ParametersControls& controls) {
  controls.parametersApplied = false;
  Show(FormId::TForm2);
  while (!controls.parametersApplied) {
    if (endRequested_) return false;
    // Sleeps until an event arrives; both flags are looked at again after each round.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}
