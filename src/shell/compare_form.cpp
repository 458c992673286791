/*
 * Lets the user enter a method comparison, runs it and shows its two plots. The four line edits
 * are tied both ways to the models in app_.compare, and Button1Click takes the request from those
 * models, not from the widgets. CompareNetlist has finished when it returns; its result moves into
 * app_.comparison, from which both plots are built. The run monitor's listener switches the two
 * buttons, and Button2Click only asks that monitor for a stop. The models and the monitor are
 * reached through app_ and hold callbacks into this window, so the destructor has to detach them.
 */
#include "shell/compare_form.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include "compare/comparison_plots.h"
#include "compare/comparison_png_qt.h"
#include "foundation/run_monitor.h"
#include "foundation/window_host.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"
#include "shell/app.h"
#include "shell/compare_netlist.h"

// One of the two pictures, painted by PaintLinePlot at its own size.
class LinePlotBox : public QWidget {
 public:
  LinePlotBox(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // Assigning a new plot does not repaint the widget; the caller follows it with update().
  LinePlot plot;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QtCanvas canvas(painter);
    PaintLinePlot(canvas, plot);
  }
};

namespace {

// Ties a field and its model both ways, starting from the model's text. The lambdas keep the model
// by reference and the edit by pointer, so the model must outlive the edit's signals and the
// listener must be cleared before the edit is gone.
void Bind(QLineEdit* edit, EditModel& model) {
  edit->setText(QString::fromStdString(model.Text()));
  QObject::connect(edit, &QLineEdit::textChanged,
                   [&model](const QString& text) { model.SetText(text.toStdString()); });
  model.SetListener([edit, &model] {
    const QString text = QString::fromStdString(model.Text());
    // Equal text is left alone: this ends the round trip from textChanged through SetText back to
    // here, and spares the user's typing, since setText moves the cursor to the end.
    if (edit->text() != text) edit->setText(text);
  });
}

}  // namespace

CompareMethodsForm::CompareMethodsForm(App& app, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("CompareMethodsForm");
  setWindowTitle(QString::fromUtf8("Comparar métodos"));
  resize(980, 620);
  // Makes one labelled row; field is a reference to the member pointer, so the call itself sets
  // Emetodos and the others, which hold no valid pointer before it.
  const auto edit = [this](const char* name, const QString& caption, QLineEdit*& field,
                           QGridLayout* layout, int row) {
    auto* label = new QLabel(caption, this);
    field = new QLineEdit(this);
    field->setObjectName(name);
    label->setBuddy(field);
    layout->addWidget(label, row, 0);
    layout->addWidget(field, row, 1);
  };
  auto* layout = new QGridLayout(this);
  edit("Emetodos", QString::fromUtf8("Métodos (BE, FE, TRAP, GEAR1–8, ADMO1–5):"), Emetodos,
       layout, 0);
  edit("Epassos", QString::fromUtf8("Passos (h do netlist, h/2, ... ou números):"), Epassos,
       layout, 1);
  edit("Ecoluna", QString::fromUtf8("Coluna (vazia: a primeira incógnita):"), Ecoluna, layout, 2);
  edit("Ereferencia", QString::fromUtf8("Referência (vazia: GEAR6 ou TRAP em h/16):"),
       Ereferencia, layout, 3);
  Button1 = new QPushButton("Comparar", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Interromper", this);
  Button2->setObjectName("Button2");
  Button2->setEnabled(false);
  layout->addWidget(Button1, 0, 2);
  layout->addWidget(Button2, 1, 2);
  PaintBox1 = new LinePlotBox("PaintBox1", this);
  PaintBox2 = new LinePlotBox("PaintBox2", this);
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(PaintBox1);
  pictures->addWidget(PaintBox2);
  layout->addLayout(pictures, 4, 0, 1, 3);
  Label5 = new QLabel(QString::fromUtf8(
                          "A tabela de erros vai para as mensagens e para NOME.cmp; Ctrl+S "
                          "salva os dois gráficos."),
                      this);
  Label5->setObjectName("Label5");
  Label5->setWordWrap(true);
  layout->addWidget(Label5, 5, 0, 1, 3);
  // Row 4, the pictures, takes the spare height, and column 1, the fields, the spare width.
  layout->setRowStretch(4, 1);
  layout->setColumnStretch(1, 1);

  // Only after the edit calls above do these pointers lead to widgets.
  Bind(Emetodos, app_.compare.Emetodos);
  Bind(Epassos, app_.compare.Epassos);
  Bind(Ecoluna, app_.compare.Ecoluna);
  Bind(Ereferencia, app_.compare.Ereferencia);
  connect(Button1, &QPushButton::clicked, this, &CompareMethodsForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &CompareMethodsForm::Button2Click);
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, &CompareMethodsForm::SavePictures);
  // The monitor reports ordinary analyses too, so a comparison cannot be started from here during
  // one, and "Interromper" can stop it. The id is kept for the destructor.
  listener_ = app_.host.Monitor().AddListener([this](const RunProgress& progress) {
    Button1->setEnabled(!progress.Running());
    Button2->setEnabled(progress.Running());
  });
}

// This body runs before QWidget deletes the children, so the callbacks are gone while the buttons
// and edits they point to still exist.
CompareMethodsForm::~CompareMethodsForm() {
  app_.host.Monitor().RemoveListener(listener_);
  app_.compare.Emetodos.SetListener(nullptr);
  app_.compare.Epassos.SetListener(nullptr);
  app_.compare.Ecoluna.SetListener(nullptr);
  app_.compare.Ereferencia.SetListener(nullptr);
}

void CompareMethodsForm::Button1Click() {
  const CompareControls& c = app_.compare;
  // The request holds its own strings, so typing in the fields during the run does not alter it.
  const CompareRequest request{c.Emetodos.Text(), c.Epassos.Text(), c.Ecoluna.Text(),
                               c.Ereferencia.Text()};
  ComparisonResult result;
  const RunOutcome outcome = CompareNetlist(app_, request, result);
  // Nothing was computed: the earlier comparison and its pictures stay. An unsuccessful outcome
  // that did leave runs goes on and shows them.
  if (outcome == RunOutcome::kNotStarted && result.runs.empty()) {
    Label5->setText(QString::fromUtf8("Comparação não iniciada: veja as mensagens."));
    return;
  }
  // result is moved from here; what follows reads app_.comparison.
  app_.comparison = std::move(result);
  PaintBox1->plot = ComparedCurvesPlot(app_.comparison);
  PaintBox2->plot = ErrorOrderPlot(app_.comparison);
  PaintBox1->update();
  PaintBox2->update();
  Label5->setText(QString::fromStdString(
      outcome == RunOutcome::kSucceeded     ? "Comparação terminada. Resultados em " + app_.comparison.cmpFile + "."
      : outcome == RunOutcome::kInterrupted ? "Comparação interrompida; resultados parciais em " + app_.comparison.cmpFile + "."
                                            : "Comparação sem sucesso: veja as mensagens."));
}

void CompareMethodsForm::Button2Click() { app_.host.Monitor().RequestStop(StopReason::kUser); }

void CompareMethodsForm::SavePictures() {
  QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("Salvar gráficos"),
                                              "comparacao.png", "Imagens PNG (*.png)");
  if (name.isEmpty()) return;
  // "curvas" becomes "curvas.png", while "curvas.PNG" stays as typed.
  if (!name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
  const std::string first = name.toStdString();
  const std::string second = OrdersPictureName(first);
  std::string why;
  // grab() renders the widget through paintEvent, so the picture has the box's present size and
  // enlarging the window enlarges the file's image. The second file is tried only after the first
  // succeeds, which keeps the first failure's reason in why.
  bool ok = WritePngFile(PaintBox1->grab().toImage(), name, why);
  if (ok) ok = WritePngFile(PaintBox2->grab().toImage(), QString::fromStdString(second), why);
  if (ok) {
    app_.log.log_message("Gráficos salvos em %s e %s.", first.c_str(), second.c_str());
    Label5->setText(QString::fromStdString("Gráficos salvos em " + first + " e " + second + "."));
  } else {
    app_.log.log_message("Não foi possível gravar os gráficos em %s (%s).", first.c_str(),
                         why.c_str());
    Label5->setText(QString::fromStdString("Não foi possível salvar: " + why + "."));
  }
}
