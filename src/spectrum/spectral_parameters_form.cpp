/*
 * Builds the settings window of the spectral views and ties each control to its model through the
 * bindings, so edits reach the models without an apply step. The two buttons pass their clicks to
 * the spectrum code, which may put a click on a waiting list. A timer then retries the list until
 * it has been carried out.
 */
#include "spectrum/spectral_parameters_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "spectrum/spectrum_plot.h"

TForm6::TForm6(SpectrumContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm6");
  setWindowTitle(QString::fromUtf8("Espectrograma/espectro"));
  SpectralControls& c = app_.spectrum.form6;

  auto* edits = new QFormLayout;
  // Creates a field bound to its model and adds it as the next row, so the order of the calls
  // below is the order on screen. The bindings are a member and are destroyed before the base
  // class deletes the child widgets, so no listener is left pointing at a deleted field.
  auto add = [&](EditModel& model, const char* name, const char* label) {
    QLineEdit* edit = bindings_.Edit(model, this);
    edit->setObjectName(name);
    edit->setMinimumWidth(80);
    edits->addRow(QString::fromUtf8(label), edit);
  };
  add(c.EtamanhoFFT, "EtamanhoFFT", "Tamanho da FFT");
  add(c.Esuperposicao, "Esuperposicao", "Superposição");
  add(c.Efmin, "Efmin", "Frequência mínima");
  add(c.Efmax, "Efmax", "Frequência máxima");
  add(c.Eprimeira, "Eprimeira", "Primeira amostra");
  add(c.Esegmentos, "Esegmentos", "Segmentos na tela");
  add(c.Eamin, "Eamin", "Mínima amplitude");
  add(c.Eamax, "Eamax", "Máxima amplitude");
  add(c.Emedias, "Emedias", "Médias p/espectro");

  auto radio = [&](RadioModel& model, const char* name, const char* title) {
    QGroupBox* box = bindings_.Radio(model, QString::fromUtf8(title), this);
    box->setObjectName(name);
    return box;
  };
  auto* radios = new QGridLayout;
  radios->addWidget(radio(c.RGescala, "RGescala", "Escala"), 0, 0);
  // Spans rows 0 and 1 of the second column, which leaves rows 2 and 3 there for the buttons.
  radios->addWidget(radio(c.RGjanela, "RGjanela", "Janela"), 0, 1, 2, 1);
  radios->addWidget(radio(c.RGtempo, "RGtempo", "Tempo"), 1, 0);
  radios->addWidget(radio(c.RGpalette, "RGpalette", "Cores"), 2, 0);

  QCheckBox* marcar =
      bindings_.Check(c.CBmarcar, QString::fromUtf8("Ignorar espectros de sinal truncado"), this);
  marcar->setObjectName("CBmarcar");

  button1_ = new QPushButton(QString::fromUtf8("Espectro"), this);
  button1_->setObjectName("Button1");
  baplicar_ = new QPushButton(QString::fromUtf8("Espectrograma"), this);
  baplicar_->setObjectName("Baplicar");
  connect(button1_, &QPushButton::clicked, this, [this] {
    SpectrumButtonClick(app_);
    // The click may just have been deferred, so the count is looked at after the call, not before.
    WatchDeferredClicks();
  });
  connect(baplicar_, &QPushButton::clicked, this, [this] {
    SpectrogramButtonClick(app_);
    WatchDeferredClicks();
  });
  deferred_ = new QTimer(this);
  deferred_->setInterval(SpectralPaintBox::kRetryMs);
  connect(deferred_, &QTimer::timeout, this, [this] {
    // A true result ends the polling; until then the timer fires again after each interval.
    if (RunDeferredSpectralClicks(app_)) deferred_->stop();
  });
  radios->addWidget(button1_, 2, 1);
  radios->addWidget(baplicar_, 3, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(edits);
  auto* right = new QVBoxLayout;
  right->addLayout(radios);
  right->addWidget(marcar);
  right->addStretch();
  layout->addLayout(right);
  resize(347, 365);
}

void TForm6::WatchDeferredClicks() {
  // Starting a running timer would restart its interval, so further clicks leave it alone.
  if (app_.spectrum.deferredCount > 0 && !deferred_->isActive()) deferred_->start();
}
