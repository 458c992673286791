/*
 * Builds the parameters window in two columns and ties its input widgets to control models that
 * live outside it. What the user types or clicks goes into the model at once through a signal, and
 * a change made to the model comes back through the model's listener. The constructor records each
 * model given a listener in bound_, and the destructor clears those listeners, so the models must
 * outlive the window. The button's handler therefore gathers no values: it closes the window and
 * passes the click on to the controls.
 */
#include "circuit/parameters_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "circuit/parameters_model.h"
#include "foundation/run_monitor.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A caption longer than `longest` characters breaks at the blank nearest its middle, so that
// the two columns fit the window's width.
QString Wrapped(const char* utf8, int longest) {
  QString caption = Text(utf8);
  // The size counts decoded UTF-16 units, not UTF-8 bytes, so a letter such as ç counts once.
  if (caption.size() <= longest) return caption;
  const int middle = int(caption.size()) / 2;
  int at = -1;
  // The strict comparison lets the earlier of two equally near blanks win. "Aproximação inicial
  // para Newton-Raphson:" has 40 characters and blanks at 11, 19 and 24; its middle is 20, so the
  // blank at 19 is taken and the second line starts with "para".
  for (int i = 0; i < caption.size(); ++i)
    if (caption[i] == ' ' && (at < 0 || std::abs(i - middle) < std::abs(at - middle))) at = i;
  // Without a blank, at is still -1 and the caption stays on one line, however long.
  if (at > 0) caption[at] = '\n';
  return caption;
}

QFrame* Bevel() {
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  return frame;
}

QFormLayout* Form() {
  auto* form = new QFormLayout;
  // A field stays beside its label, so a long caption would widen the whole column; AddEditRow
  // breaks it into two lines first.
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setContentsMargins(4, 2, 4, 2);
  form->setVerticalSpacing(2);
  return form;
}

// A check box followed on its row by the edit box that goes with it.
QHBoxLayout* Pair(QWidget* first, QWidget* second) {
  // The stretch at the end takes the spare width, which keeps the second widget next to the first.
  auto* row = new QHBoxLayout;
  row->addWidget(first);
  row->addWidget(second);
  row->addStretch();
  return row;
}

}  // namespace

QLineEdit* TForm2::MakeEdit(const char* name, EditModel& model) {
  auto* edit = new QLineEdit(QString::fromStdString(model.Text()));
  edit->setObjectName(name);
  edit->setFixedWidth(72);
  // textEdited is emitted for the user's typing but not for setText, so text that the listener
  // below puts into the edit is not sent back to the model.
  connect(edit, &QLineEdit::textEdited, this,
          [&model](const QString& text) { model.SetText(text.toStdString()); });
  model.SetListener([edit, &model] {
    const QString text = QString::fromStdString(model.Text());
    // setText moves the cursor to the end, so it is skipped when the edit already shows the
    // model's text.
    if (edit->text() != text) edit->setText(text);
  });
  // The listener holds a raw pointer to the edit; the destructor finds the model through this
  // entry and detaches it.
  bound_.push_back(&model);
  return edit;
}

// Returns the edit so that a caller can adjust it, as the row for Etabela does with its width.
QLineEdit* TForm2::AddEditRow(QFormLayout* form, const char* label, const char* name,
                              EditModel& model) {
  QLineEdit* edit = MakeEdit(name, model);
  auto* caption = new QLabel(Wrapped(label, 34));
  caption->setBuddy(edit);
  form->addRow(caption, edit);
  return edit;
}

QCheckBox* TForm2::MakeCheck(const char* caption, const char* name, CheckModel& model,
                             bool besideEdit) {
  // A box that shares its row with an edit has less room, so its caption breaks beyond 20
  // characters instead of 40.
  auto* check = new QCheckBox(Wrapped(caption, besideEdit ? 20 : 40));
  check->setObjectName(name);
  check->setChecked(model.Checked());
  // Connected after the first setChecked, so building the window writes nothing to the model.
  // Unlike textEdited, toggled is also emitted for changes made by code; the comparison in the
  // listener stops the echo.
  connect(check, &QCheckBox::toggled, this, [&model](bool on) { model.SetChecked(on); });
  model.SetListener([check, &model] {
    if (check->isChecked() != model.Checked()) check->setChecked(model.Checked());
  });
  bound_.push_back(&model);
  return check;
}

TForm2::TForm2(ParametersControls& controls, QWidget* parent)
    : QWidget(parent, Qt::Window), controls_(controls) {
  setObjectName("TForm2");
  setWindowTitle(Text("Análise"));
  // The lambdas below that capture c by reference reach the ParametersControls object itself, not
  // a local, so they still work after the constructor returns.
  ParametersControls& c = controls_;

  // Left column: the analysis and the numerical options.
  auto* left = new QVBoxLayout;
  QFormLayout* run = Form();
  AddEditRow(run, "Tempo final:", "Etempo", c.Etempo);
  AddEditRow(run, "Passo (fixo):", "Epasso", c.Epasso);
  AddEditRow(run, "Passos internos:", "Einterno", c.Einterno);
  left->addLayout(run);

  auto* method = new QGroupBox(Text("Método"));
  method->setObjectName("RGmetodo");
  auto* methodLayout = new QVBoxLayout(method);
  methodLayout->setContentsMargins(6, 2, 6, 2);
  methodLayout->setSpacing(0);
  auto* methodButtons = new QButtonGroup(method);
  for (int i = 0; i < int(c.RGmetodo.Items().size()); ++i) {
    auto* item = new QRadioButton(QString::fromStdString(c.RGmetodo.Items()[size_t(i)]));
    // The button's id is its index in Items, so ids and ItemIndex are the same numbers.
    methodButtons->addButton(item, i);
    methodLayout->addWidget(item);
  }
  // button() gives null for an index that has no item, and then no button starts checked.
  if (QAbstractButton* chosen = methodButtons->button(c.RGmetodo.ItemIndex()))
    chosen->setChecked(true);
  // A change is signalled for both buttons involved: going from item 0 to item 3 gives id 0 with
  // on false and id 3 with on true. Only the one switched on is stored.
  connect(methodButtons, &QButtonGroup::idToggled, this, [&c](int id, bool on) {
    if (on) c.RGmetodo.SetItemIndex(id);
  });
  c.RGmetodo.SetListener([methodButtons, &c] {
    if (QAbstractButton* chosen = methodButtons->button(c.RGmetodo.ItemIndex()))
      chosen->setChecked(true);
  });
  // Entered by hand because the group is not made by MakeEdit or MakeCheck; without it the
  // destructor would leave this listener in place.
  bound_.push_back(&c.RGmetodo);
  left->addWidget(method);

  QFormLayout* order = Form();
  AddEditRow(order, "Ordem para Gear ou Adams:", "Eordem", c.Eordem);
  left->addLayout(order);
  left->addWidget(MakeCheck("Usar condições iniciais", "CBUIC", c.CBUIC));
  left->addWidget(MakeCheck("Capacitores B. E. em vez de F. E.", "CBBE", c.CBBE));
  left->addWidget(MakeCheck("Capacitor B sempre B. E.", "CBbbe", c.CBbbe));

  QFormLayout* numeric = Form();
  AddEditRow(numeric, "Mínimo pivot inicial:", "Etolg", c.Etolg);
  AddEditRow(numeric, "Tolerância:", "Etole", c.Etole);
  AddEditRow(numeric, "Fator multiplicando dt na análise com cond. iniciais (UIC):", "EG1", c.EG1);
  AddEditRow(numeric, "Gcapacitor e Rindutor no cálculo  do ponto de operação:", "EG0", c.EG0);
  AddEditRow(numeric, "Aproximação inicial para Newton-Raphson:", "Einicio", c.Einicio);
  left->addLayout(numeric);
  left->addLayout(Pair(MakeCheck("Montar condutor em // com diodos:", "CBgdiodo", c.CBgdiodo, true),
                       MakeEdit("EGdiodo", c.EGdiodo)));
  QFormLayout* files = Form();
  AddEditRow(files, "Faixa de valores a usar em randomizações:", "Efaixa", c.Efaixa);
  // Replaces the width of 72 set by MakeEdit, since a file name needs more room than a number.
  AddEditRow(files, "Salvar tabela no arquivo:", "Etabela", c.Etabela)->setFixedWidth(140);
  left->addLayout(files);
  left->addStretch();

  // Right column: what the reader reads at the next run, and gmin stepping.
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(Text("Válido na próxima análise:")));
  QFrame* nextRun = Bevel();
  auto* nextRunLayout = new QVBoxLayout(nextRun);
  nextRunLayout->setContentsMargins(6, 4, 6, 4);
  nextRunLayout->setSpacing(2);
  nextRunLayout->addWidget(
      MakeCheck("Montar Cbe e Cbc em transistores bipolares:", "CBcbecbc", c.CBcbecbc));
  auto* junctions = new QHBoxLayout;
  junctions->addWidget(new QLabel(Text("Cbc")));
  junctions->addWidget(MakeEdit("Ecbc0", c.Ecbc0));
  junctions->addWidget(new QLabel(Text("Cbe")));
  junctions->addWidget(MakeEdit("Ecbe0", c.Ecbe0));
  junctions->addStretch();
  nextRunLayout->addLayout(junctions);
  nextRunLayout->addLayout(
      Pair(MakeCheck("Montar capacitor em // com diodos:", "CBcdiodo", c.CBcdiodo, true),
           MakeEdit("Ecdiodo", c.Ecdiodo)));
  nextRunLayout->addWidget(MakeCheck("Montar Cgs e Cgd em transistores MOS", "CBcmos", c.CBcmos));
  QCheckBox* saturated = MakeCheck("Considerar transistores MOS na saturação para capacitâncias",
                                   "CBsaturado", c.CBsaturado);
  nextRunLayout->addWidget(saturated);
  right->addWidget(nextRun);

  QFrame* gmin = Bevel();
  gmin->setObjectName("gminStepping");
  auto* gminLayout = new QVBoxLayout(gmin);
  gminLayout->setContentsMargins(6, 4, 6, 4);
  gminLayout->setSpacing(2);
  gminLayout->addWidget(MakeCheck("Usar \"gmin stepping\"", "CBusargmin", c.CBusargmin));
  QFormLayout* gminValues = Form();
  AddEditRow(gminValues, "Valor inicial de gmin:", "Egmininicial", c.Egmininicial);
  AddEditRow(gminValues, "Valor final de gmin:", "Egminfinal", c.Egminfinal);
  AddEditRow(gminValues, "Fator dividindo gmin:", "Efatorgmin", c.Efatorgmin);
  AddEditRow(gminValues, "Fator divisor mínimo:", "Efatorgminmin", c.Efatorgminmin);
  gminLayout->addLayout(gminValues);
  gminLayout->addWidget(MakeCheck("Colocar gmin em // com não lineares", "CBgminpar", c.CBgminpar));
  gminLayout->addWidget(
      MakeCheck("Colocar também fonte -vmédia.gmin no N", "CBfontegmin", c.CBfontegmin));
  gminLayout->addWidget(
      MakeCheck("Colocar gmin de todos os nós para terra", "CBgminnos", c.CBgminnos));
  gminLayout->addWidget(MakeCheck("Colocar também em nós que convergiram", "CBtodos", c.CBtodos));
  gminLayout->addWidget(new QLabel(Text("(Pode causar perdas de memória)")));
  gminLayout->addWidget(MakeCheck("Listar operações", "CBdetalhes", c.CBdetalhes));
  right->addWidget(gmin);
  right->addWidget(MakeCheck("Tentar outros auxílios quando estes falharem", "CBoutrosauxilios",
                             c.CBoutrosauxilios));

  right->addLayout(
      Pair(MakeCheck("Listar soluções da análise #", "CBlistarprimeira", c.CBlistarprimeira),
           MakeEdit("Eanalise", c.Eanalise)));
  right->addStretch();
  auto* apply = new QPushButton(Text("Aplicar"));
  apply->setObjectName("Button1");
  connect(apply, &QPushButton::clicked, this, &TForm2::Button1Click);
  right->addWidget(apply, 0, Qt::AlignRight);

  // Installing this layout on the window and adding both columns makes the widgets descendants of
  // TForm2. Until then they have no link to it; from here on they are destroyed with it and
  // findChild can reach them.
  auto* columns = new QHBoxLayout(this);
  columns->setContentsMargins(8, 8, 8, 8);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  resize(632, 609);
}

void TForm2::ShowRunInProgress(bool running) {
  // The lookup goes by objectName through all descendants, so a renamed widget is silently
  // skipped. Disabling a group box also disables the buttons inside it.
  for (const char* name : kControlsReadWhileRunning)
    if (auto* control = findChild<QWidget*>(name)) control->setEnabled(!running);
}

TForm2::~TForm2() {
  // This runs before QWidget's destructor deletes the child widgets. A listener left behind would
  // write to a deleted widget at the model's next change.
  for (ControlModel* model : bound_) model->SetListener(nullptr);
}

void TForm2::Button1Click() {
  // Closing the window in another way does not come through here, so parametersApplied then stays
  // as it was.
  close();
  controls_.Button1Click();
}
