/*
 * Turns the Qt events of the graph window into calls to the plot functions, and repaints when
 * their results ask for it. The curves are painted into a cached image, and the overlays and the
 * measures readout are drawn over a copy of it at each paint. Mouse events arrive at the inner
 * paint box and are handed to the form, while keys go to the form itself. Both work on the shared
 * graph state in app_.plot, whose status text reaches the Qt status bar through a listener.
 */
#include "plot/graph_form.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "plot/graph_input.h"
#include "plot/graph_painter.h"
#include "plot/measures_readout.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"
#include "plot/table_selection.h"

namespace {

// The paint box: a plain area whose events the form handles.
class PaintBox : public QWidget {
 public:
  // Mouse tracking delivers moves with no button held. The opaque attribute stops Qt from clearing
  // the background, so PaintBox1Paint must cover the whole area, as its full-size image does.
  PaintBox(TForm4& form) : QWidget(&form), form_(form) {
    setObjectName("PaintBox1");
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override { form_.PaintBox1Paint(); }
  void mousePressEvent(QMouseEvent* e) override { form_.PaintBox1MouseDown(e); }
  void mouseMoveEvent(QMouseEvent* e) override { form_.PaintBox1MouseMove(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { form_.PaintBox1MouseUp(e); }

 private:
  TForm4& form_;
};

// Packs as 0xRRGGBB without alpha: red 255, green 128, blue 0 gives 0xFF8000.
Color ToColor(const QColor& c) { return Color(c.red() << 16 | c.green() << 8 | c.blue()); }
QColor ToQColor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

TForm4::TForm4(PlotContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm4");
  setWindowTitle(QString::fromUtf8("Gráfico"));
  setFocusPolicy(Qt::StrongFocus);
  PaintBox1 = new PaintBox(*this);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName("ColorDialog1");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PaintBox1, 1);
  layout->addWidget(StatusBar1);
  EditModel& status = app.plot.graph.StatusBar1;
  // The listener holds this form's pointer, so it must be removed before the form is gone.
  status.SetListener([this, &status] { StatusBar1->showMessage(QString::fromStdString(status.Text())); });
  resize(696, 480);
}

// The plot state must still exist here, because its status model is told to forget this form.
TForm4::~TForm4() { app_.plot.graph.StatusBar1.SetListener(nullptr); }

void TForm4::PaintBox1Paint() {
  GraphState& graph = app_.plot.graph;
  const QSize size = PaintBox1->size();
  if (size.isEmpty()) return;
  // The size test redoes the image after a resize even if the flag still says valid.
  if (!graph.imageCacheValid || imageCache_.size() != size) {
    imageCache_ = QImage(size, QImage::Format_RGB32);
    // This painter ends with the block, before the image is drawn on the widget.
    QPainter painter(&imageCache_);
    QtCanvas canvas(painter);
    PaintGraph(app_.plot, canvas);
  }
  QPainter painter(PaintBox1);
  painter.drawImage(0, 0, imageCache_);
  QtCanvas canvas(painter);
  // Drawn on the widget and not into the cache, so a moving overlay needs no new painting of the
  // curves.
  PaintGraphOverlays(graph, canvas);
  PaintMeasuresReadout(app_.plot, canvas);
}

void TForm4::PaintBox1MouseDown(QMouseEvent* event) {
  MouseButton button;
  switch (event->button()) {
    case Qt::LeftButton: button = MouseButton::kLeft; break;
    case Qt::MiddleButton: button = MouseButton::kMiddle; break;
    case Qt::RightButton: button = MouseButton::kRight; break;
    default: return;
  }
  const QPoint at = event->position().toPoint();
  const KeyModifiers modifiers{(event->modifiers() & Qt::ControlModifier) != 0,
                               (event->modifiers() & Qt::AltModifier) != 0};
  const MouseDownResult result = GraphMouseDown(app_.plot, button, at.x(), at.y(), modifiers);
  if (result.overlayChanged) PaintBox1->update();
  // Curves count from 1, so 0 means that no colour was asked for. exec() waits for the dialog, and
  // cancelling it keeps the old colour.
  if (result.colorDialogCurve > 0) {
    GraphState& graph = app_.plot.graph;
    ColorDialog1->setCurrentColor(ToQColor(graph.PlotColors.curveColor[size_t(result.colorDialogCurve)]));
    if (ColorDialog1->exec() == QDialog::Accepted) {
      SetCurveColor(graph, result.colorDialogCurve, ToColor(ColorDialog1->selectedColor()));
      PaintBox1->update();
    }
  }
}

void TForm4::PaintBox1MouseMove(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (GraphMouseMove(app_.plot, at.x(), at.y())) PaintBox1->update();
}

void TForm4::PaintBox1MouseUp(QMouseEvent*) {
  const MouseUpResult result = GraphMouseUp(app_.plot);
  if (result.overlayChanged || result.zoomed) PaintBox1->update();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
  // Tested first, since the key could otherwise reach GraphKeyPress as a control character.
  if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
    SavePicture();
    return;
  }
  GraphKeyResult result;
  switch (event->key()) {
    case Qt::Key_Left: result = GraphArrowKey(app_.plot, ArrowKey::kLeft); break;
    case Qt::Key_Right: result = GraphArrowKey(app_.plot, ArrowKey::kRight); break;
    case Qt::Key_Up: result = GraphArrowKey(app_.plot, ArrowKey::kUp); break;
    case Qt::Key_Down: result = GraphArrowKey(app_.plot, ArrowKey::kDown); break;
    default: {
      const QString text = event->text();
      // Keys with no text, such as Shift alone, go to the base class. A character outside ASCII,
      // such as "é" (233), is passed on as '\0'.
      if (text.size() != 1) {
        QWidget::keyPressEvent(event);
        return;
      }
      const char16_t ch = text.front().unicode();
      result = GraphKeyPress(app_.plot, ch < 128 ? char(ch) : '\0');
    }
  }
  // The difference of the sizes is what the status bar takes: a 696x480 window with a 696x456 box
  // becomes 640x424.
  if (result.resizeTo640x400) resize(size() - PaintBox1->size() + QSize(640, 400));
  if (result.repaint) PaintBox1->update();
}

void TForm4::resizeEvent(QResizeEvent* event) {
  GraphResize(app_.plot.graph);
  QWidget::resizeEvent(event);
}

void TForm4::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The paint box refuses focus, so the form takes it for keyPressEvent to receive the keys.
  setFocus();
}

void TForm4::SavePicture() {
  // In the folder of the table plotted.
  QString name = QFileDialog::getSaveFileName(
      this, QString::fromUtf8("Salvar gráfico"),
      QString::fromStdString(DefaultPictureName(app_.plot)), "Imagens PNG (*.png)");
  if (name.isEmpty()) return;
  // "amp" becomes "amp.png", while "amp.PNG" stays as it is.
  if (!name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
  EditModel& status = app_.plot.graph.StatusBar1;
  std::string why;
  // grab() renders the box through its paint event, so the picture includes the overlays and the
  // readout but not the status bar.
  if (WritePngFile(PaintBox1->grab().toImage(), name, why))
    status.SetText("Imagem salva em " + name.toStdString());
  else
    status.SetText("Não foi possível salvar " + name.toStdString() + ": " + why + ".");
}
