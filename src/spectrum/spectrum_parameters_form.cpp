/*
 * Lays out five edit boxes, each bound to its model in form8, above an "Aplicar" button.
 */
#include "spectrum/spectrum_parameters_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>


TForm8::TForm8(SpectrumContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm8");
  setWindowTitle(QString::fromUtf8("Parâmetros do espectro"));
  SpectrumParametersControls& c = app_.spectrum.form8;
  auto* layout = new QFormLayout(this);
  // Binding goes through bindings_, so the models may outlive the form: its destructor unhooks
  // them. Labels pass through fromUtf8 because some hold accented letters.
  auto add = [&](EditModel& model, const char* name, const char* label) {
    QLineEdit* edit = bindings_.Edit(model, this);
    edit->setObjectName(name);
    layout->addRow(QString::fromUtf8(label), edit);
  };
  add(c.Efftsmin, "Efftsmin", "Primeira amostra");
  add(c.Efftamin, "Efftamin", "Menor amplitude");
  add(c.Efftamax, "Efftamax", "Maior amplitude");
  add(c.Efftfmin, "Efftfmin", "Menor freqüência");
  add(c.Efftfmax, "Efftfmax", "Maior frequência");
  auto* aplicar = new QPushButton(QString::fromUtf8("Aplicar"), this);
  aplicar->setObjectName("Baplicarfft");
  layout->addRow(aplicar);
}
