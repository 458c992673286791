/*
 * Builds the Gear calculator's window and ties its order field and two check boxes to models that
 * live outside it. Each control is loaded from its model and then linked both ways, so the
 * calculation reads the models, not the widgets. A click hands them to the free calculator
 * function, which writes its results to the message log.
 */
#include "tools/gear_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tools/gear_calculator.h"
#include "tools/stability_panel_qt.h"

namespace {

// Widget edits write the model; model writes refresh the widget.
void Bind(QLineEdit* edit, EditModel& model) {
  // Loaded before the signal is connected, so filling the field does not write back to the model.
  edit->setText(QString::fromStdString(model.Text()));
  QObject::connect(edit, &QLineEdit::textChanged,
                   [&model](const QString& text) { model.SetText(text.toStdString()); });
  model.SetListener([edit, &model] {
    const QString text = QString::fromStdString(model.Text());
    // QLineEdit::setText puts the cursor at the end even for equal text, so equal text is left
    // alone to keep the user's place.
    if (edit->text() != text) edit->setText(text);
  });
}

void Bind(QCheckBox* box, CheckModel& model) {
  box->setChecked(model.Checked());
  QObject::connect(box, &QCheckBox::toggled, [&model](bool checked) { model.SetChecked(checked); });
  // No comparison needed: setChecked with the current state emits no toggled signal, which ends
  // the round trip.
  model.SetListener([box, &model] { box->setChecked(model.Checked()); });
}

}  // namespace

TForm10::TForm10(GearContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm10");
  setWindowTitle(QString::fromUtf8("Método de Gear"));
  resize(560, 640);

  Label1 = new QLabel(QString::fromUtf8("Máxima ordem"), this);
  Label1->setObjectName("Label1");
  Eordem = new QLineEdit(this);
  Eordem->setObjectName("Eordem");
  Label1->setBuddy(Eordem);
  Button1 = new QPushButton("Calcular", this);
  Button1->setObjectName("Button1");
  CBsistemas = new QCheckBox("Mostrar sistemas", this);
  CBsistemas->setObjectName("CBsistemas");
  CBfracoes = new QCheckBox(QString::fromUtf8("Tentar achar frações"), this);
  CBfracoes->setObjectName("CBfracoes");

  LFormula = new QLabel(QString::fromUtf8(kGearFormulaText), this);
  LFormula->setObjectName("LFormula");
  LFormula->setWordWrap(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(Eordem, 0, 1);
  layout->addWidget(Button1, 0, 2);
  layout->addWidget(CBsistemas, 1, 0, 1, 3);
  layout->addWidget(CBfracoes, 2, 0, 1, 3);
  layout->addWidget(LFormula, 3, 0, 1, 3);
  layout->setRowStretch(4, 1);
  // The regions of absolute stability of the methods, below the coefficients.
  layout->addWidget(new StabilityPanel(app_, this), 20, 0, 1, 3);
  // Stretch 10 against row 4's 1 gives the stability panel most of the spare height.
  layout->setRowStretch(20, 10);

  GearControls& gear = app_.gear;
  Bind(Eordem, gear.Eordem);
  Bind(CBsistemas, gear.CBsistemas);
  Bind(CBfracoes, gear.CBfracoes);
  connect(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
}

TForm10::~TForm10() {
  // The models outlive the window: leave them no listener pointing at its widgets.
  app_.gear.Eordem.SetListener(nullptr);
  app_.gear.CBsistemas.SetListener(nullptr);
  app_.gear.CBfracoes.SetListener(nullptr);
}

// The leading :: is required: a bare Button1Click would find this member, which takes no
// arguments.
void TForm10::Button1Click() { ::Button1Click(app_.gear, app_.log); }
