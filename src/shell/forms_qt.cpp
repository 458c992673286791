/*
 * Builds the window objects and ties them to the host that shows and hides them by FormId. TForm1
 * is made first because it is the parent of the others, so one unique_ptr holds the whole tree.
 * TForm2 also gets a listener on the host's run monitor, by which it learns whether a run is in
 * progress. That link is undone when TForm2 is destroyed, so the host has to outlive the windows;
 * main declares it before them for that order.
 */
#include "shell/forms_qt.h"

#include <QPointer>

#include "circuit/parameters_form.h"
#include "plot/graph_form.h"
#include "plot/table_selection_form.h"
#include "shell/app.h"
#include "shell/instructions_form.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"
#include "spectrum/spectral_parameters_form.h"
#include "spectrum/spectrogram_form.h"
#include "spectrum/spectrum_form.h"
#include "spectrum/spectrum_parameters_form.h"
#include "tools/gear_form.h"

// The host is handed plain pointers, while ownership stays in the widget tree under TForm1. If a
// later constructor throws, form1 goes out of scope and takes the windows already parented to it
// along.
std::unique_ptr<TForm1> CreateForms(App& app, QtWindowHost& host) {
  auto form1 = std::make_unique<TForm1>(app);
  host.Register(FormId::TForm1, form1.get());
  // This plain pointer serves as the parent argument below. It stays valid after the return, since
  // moving the unique_ptr does not move the window itself.
  TForm1* owner = form1.get();
  // Unlike the other windows, this one is given app.form2 and not the whole App. The pointer is
  // kept in a variable because the listener and the destroyed connection need it too.
  auto* form2 = new TForm2(app.form2, owner);
  host.Register(FormId::TForm2, form2);
  // The returned number is the handle for removing the listener later, so it has to be kept for
  // the connection below.
  const int listener = host.Monitor().AddListener(
      [form2 = QPointer<TForm2>(form2)](const RunProgress& progress) {
        // QPointer turns null when the window is deleted, so a progress report that arrives after
        // that is dropped and does not reach a dead widget.
        if (form2) form2->ShowRunInProgress(progress.Running());
      });
  // The lambda copies the listener's number but refers to the host, which therefore must still
  // exist when TForm1 deletes its children. Without this removal the monitor would keep a callback
  // for a window that is gone.
  QObject::connect(form2, &QObject::destroyed,
                   [&host, listener] { host.Monitor().RemoveListener(listener); });
  // From here on no local pointer is kept: the parent owns each window and the host finds it by
  // its id. An id paired with the wrong class would compile and open the wrong window from the
  // menu, so both names on a line have to agree.
  host.Register(FormId::TForm3, new TForm3(app, owner));
  host.Register(FormId::TForm4, new TForm4(app, owner));
  host.Register(FormId::TForm5, new TForm5(app, owner));
  host.Register(FormId::TForm6, new TForm6(app, owner));
  host.Register(FormId::TForm8, new TForm8(app, owner));
  host.Register(FormId::TForm9, new TForm9(app, owner));
  // TForm7 follows TForm9 on purpose, to keep the start-up order given in the header; sorting
  // these lines by number would change it.
  host.Register(FormId::TForm7, new TForm7(app, owner));
  host.Register(FormId::TForm10, new TForm10(app, owner));
  // Handing over the main window hands over the others with it, and the caller decides when to
  // show it. Destroying the result deletes them all, which also triggers the removal of TForm2's
  // listener.
  return form1;
}
