/*
 * Shows the stability regions of the methods typed by the user and reads hλ back from a click on
 * the drawing. Draw turns the control models into picture_ and asks for a repaint. The picture box
 * refers to that same picture_ and fits the view to its own size at each paint and each click, so
 * what is drawn and what is read use one mapping. Edits reach the models through Qt signals, and
 * model changes reach the widgets through listeners, which the panel removes when it is destroyed.
 */
#include "tools/stability_panel_qt.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <functional>

#include "foundation/message_log.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"

// The picture itself: painted by PaintStabilityRegions at its own size; a click reads hλ.
class StabilityPictureBox : public QWidget {
 public:
  StabilityPictureBox(const StabilityPicture& picture, QWidget* parent)
      : QWidget(parent), picture_(picture) {
    setObjectName("PaintBox1");
    setMinimumSize(360, 270);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  std::function<void(Complex)> clicked;

  // Works on a copy, so the panel's picture keeps its stored view while the fitted one follows the
  // current widget size.
  StabilityPicture Fitted() const {
    StabilityPicture p = picture_;
    p.view = FitStabilityView(p, width(), height());
    return p;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QtCanvas canvas(painter);
    PaintStabilityRegions(canvas, Fitted());
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The frame is built from the fitted view and size again rather than remembered from the last
    // paint, so a resize cannot leave a stale mapping. Any mouse button counts, and a click in the
    // margins gives a value beyond the view.
    const StabilityFrame frame = MakeStabilityFrame(Fitted().view, width(), height());
    const QPoint at = event->position().toPoint();
    if (clicked) clicked(frame.ToPlane(at.x(), at.y()));
  }

 private:
  // Belongs to the panel, so a change there shows at the next paint with nothing copied here.
  const StabilityPicture& picture_;
};

namespace {

// Ties field and model both ways. The listener writes only differing text: setting equal text
// again would still move the cursor to the end while the user types.
void Bind(QLineEdit* edit, EditModel& model) {
  edit->setText(QString::fromStdString(model.Text()));
  QObject::connect(edit, &QLineEdit::textChanged,
                   [&model](const QString& text) { model.SetText(text.toStdString()); });
  model.SetListener([edit, &model] {
    const QString text = QString::fromStdString(model.Text());
    if (edit->text() != text) edit->setText(text);
  });
}

void Bind(QCheckBox* box, CheckModel& model) {
  box->setChecked(model.Checked());
  QObject::connect(box, &QCheckBox::toggled, [&model](bool checked) { model.SetChecked(checked); });
  // setChecked emits toggled only on a real change, so the two directions cannot keep calling each
  // other.
  model.SetListener([box, &model] { box->setChecked(model.Checked()); });
}

}  // namespace

StabilityPanel::StabilityPanel(GearContext app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName("StabilityPanel");
  auto* label = new QLabel(QString::fromUtf8("Regiões de estabilidade — métodos:"), this);
  Emetodos = new QLineEdit(this);
  Emetodos->setObjectName("Emetodos");
  label->setBuddy(Emetodos);
  auto* draw = new QPushButton("Desenhar", this);
  draw->setObjectName("Button2");
  CBautovalores = new QCheckBox(QString::fromUtf8("h·λ do circuito (última análise)"), this);
  CBautovalores->setObjectName("CBautovalores");
  PaintBox1 = new StabilityPictureBox(picture_, this);
  Label2 = new QLabel(QString::fromUtf8("Clique no desenho para ler hλ; Ctrl+S salva a imagem."),
                      this);
  Label2->setObjectName("Label2");
  Label2->setWordWrap(true);
  Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label, 0, 0);
  layout->addWidget(Emetodos, 0, 1);
  layout->addWidget(draw, 0, 2);
  layout->addWidget(CBautovalores, 1, 0, 1, 3);
  layout->addWidget(PaintBox1, 2, 0, 1, 3);
  layout->addWidget(Label2, 3, 0, 1, 3);
  layout->setRowStretch(2, 1);

  StabilityControls& s = app_.gear.stability;
  Bind(Emetodos, s.Emetodos);
  Bind(CBautovalores, s.CBautovalores);
  connect(draw, &QPushButton::clicked, this, &StabilityPanel::Draw);
  connect(Emetodos, &QLineEdit::returnPressed, this, &StabilityPanel::Draw);
  // Connected after Bind, and Qt runs slots in connection order, so the model already has the new
  // state when Draw reads it.
  connect(CBautovalores, &QCheckBox::toggled, this, [this] { Draw(); });
  PaintBox1->clicked = [this](Complex z) {
    Label2->setText(QString::fromStdString(StabilityReadout(picture_, z)));
  };
  auto* save = new QShortcut(QKeySequence::Save, this);
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, this, &StabilityPanel::SavePicture);
  // Comes last because Draw uses Label2, PaintBox1 and the bound models.
  Draw();
}

StabilityPanel::~StabilityPanel() {
  // The listeners capture raw widget pointers; one left in place would use a deleted widget at the
  // next model change.
  app_.gear.stability.Emetodos.SetListener(nullptr);
  app_.gear.stability.CBautovalores.SetListener(nullptr);
}

void StabilityPanel::Draw() {
  StabilityControls& s = app_.gear.stability;
  std::string bad;
  // Parsed into a local list, so an unreadable entry leaves the previous picture on screen.
  std::vector<MethodChoice> methods;
  if (!ParseMethodList(s.Emetodos.Text(), methods, bad)) {
    app_.log.log_message("Método desconhecido: %s (use BE, FE, TRAP, GEAR1 a GEAR8, ADMO1 a "
                         "ADMO5; no máximo %d).",
                         bad.c_str(), kMaxRegions);
    Label2->setText(QString::fromUtf8("Método desconhecido: ") + QString::fromStdString(bad));
    return;
  }
  picture_.methods = methods;
  // Cleared even when the box is unchecked, otherwise the crosses of an earlier draw would stay.
  picture_.points.clear();
  picture_.pointsLabel.clear();
  if (s.CBautovalores.Checked()) {
    std::string why;
    if (!s.circuitPoints || !s.circuitPoints(picture_.points, picture_.pointsLabel, why)) {
      // Drops whatever a refused call may have put in the list; the regions are still drawn.
      picture_.points.clear();
      app_.log.log_message("h·λ do circuito: %s.", why.empty() ? "nenhuma análise" : why.c_str());
      Label2->setText(QString::fromUtf8("h·λ do circuito: ") + QString::fromStdString(why));
    }
  }
  PaintBox1->update();
}

void StabilityPanel::SavePicture() {
  QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("Salvar desenho"),
                                              "estabilidade.png", "Imagens PNG (*.png)");
  if (name.isEmpty()) return;
  if (!name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
  std::string why;
  // Grabs the widget as it stands, so the image follows the size of the window.
  if (WritePngFile(PaintBox1->grab().toImage(), name, why)) {
    app_.log.log_message("Gráfico salvo em %s.", name.toStdString().c_str());
    Label2->setText(QString::fromUtf8("Imagem salva em ") + name);
  } else {
    app_.log.log_message("Não foi possível gravar o gráfico em %s.", name.toStdString().c_str());
    app_.log.log_message("(%s.)", why.c_str());
    Label2->setText(QString::fromUtf8("Não foi possível salvar ") + name + ": " +
                    QString::fromStdString(why) + ".");
  }
}
