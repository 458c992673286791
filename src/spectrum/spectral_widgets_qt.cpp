/*
 * Ties Qt controls to the program's control models in both directions, and keeps a spectral
 * picture up to date in a widget. User input goes from widget to model through signals, and model
 * changes come back through a listener. The paint box draws into an image off screen: a paint
 * event shows the stored image and, if it is out of date, starts a timer whose handler renders a
 * new one when the monitor is free. Picture and the mouse press can also render at once. Saving
 * writes such an image as PNG and logs the outcome.
 */
#include "spectrum/spectral_widgets_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/message_log.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"

namespace {
QString FromStd(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The listeners hold raw widget pointers, so they are removed here before they can dangle. The
// models must outlive this object.
Bindings::~Bindings() {
  for (ControlModel* m : models_) m->SetListener({});
}

QLineEdit* Bindings::Edit(EditModel& model, QWidget* parent) {
  auto* edit = new QLineEdit(FromStd(model.Text()), parent);
  // textEdited reports typing but not setText, so an update coming from the model does not return
  // to it.
  QObject::connect(edit, &QLineEdit::textEdited,
                   [&model](const QString& text) { model.SetText(text.toStdString()); });
  model.SetListener([edit, &model] {
    const QString text = FromStd(model.Text());
    // Setting an equal text would still move the cursor to the end while the user types.
    if (edit->text() != text) edit->setText(text);
  });
  models_.push_back(&model);
  return edit;
}

QCheckBox* Bindings::Check(CheckModel& model, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  // Set before connecting, so the initial state is not written back to the model.
  box->setChecked(model.Checked());
  QObject::connect(box, &QCheckBox::toggled, [&model](bool on) { model.SetChecked(on); });
  model.SetListener([box, &model] {
    if (box->isChecked() != model.Checked()) box->setChecked(model.Checked());
  });
  models_.push_back(&model);
  return box;
}

QGroupBox* Bindings::Radio(RadioModel& model, const QString& title, QWidget* parent) {
  auto* frame = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(frame);
  auto* group = new QButtonGroup(frame);
  for (size_t i = 0; i < model.Items().size(); ++i) {
    // Item texts are shown as written ("P&B" keeps its ampersand).
    auto* button = new QRadioButton(FromStd(model.Items()[i]).replace("&", "&&"), frame);
    button->setChecked(int(i) == model.ItemIndex());
    // The button's id is its item index, which lets the two lambdas below pass ids and indices
    // straight across.
    group->addButton(button, int(i));
    layout->addWidget(button);
  }
  QObject::connect(group, &QButtonGroup::idToggled, [&model](int id, bool on) {
    // A change of choice toggles two buttons; the one going off is ignored.
    if (on) model.SetItemIndex(id);
  });
  model.SetListener([group, &model] {
    // An index without a button yields null and leaves the present choice as it is.
    if (QAbstractButton* b = group->button(model.ItemIndex())) b->setChecked(true);
  });
  models_.push_back(&model);
  return frame;
}

void Bindings::Status(EditModel& model, QStatusBar* bar) {
  // One way, and shown at the next change: the text the model holds now is not displayed here.
  model.SetListener([bar, &model] { bar->showMessage(FromStd(model.Text())); });
  models_.push_back(&model);
}

SpectralPaintBox::SpectralPaintBox(const char* work, RunMonitor& monitor, Render render,
                                   std::function<unsigned()> requests, QWidget* parent)
    : QWidget(parent),
      work_(work),
      monitor_(monitor),
      render_(std::move(render)),
      requests_(std::move(requests)),
      due_(new QTimer(this)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  due_->setSingleShot(true);
  connect(due_, &QTimer::timeout, this, &SpectralPaintBox::Due);
}

// An empty image cannot be painted on, hence at least one pixel.
QSize SpectralPaintBox::Wanted() const { return size().isEmpty() ? QSize(1, 1) : size(); }

bool SpectralPaintBox::Current() const {
  // Out of date after a resize or once the request number has moved on from the one drawn.
  return everDrawn_ && picture_.size() == Wanted() && drawn_ == requests_();
}

const QImage& SpectralPaintBox::Picture() {
  // While the monitor is busy the caller gets the previous picture, which may be stale or null.
  if (!Current() && !monitor_.Busy()) (void)Draw();
  return picture_;
}

void SpectralPaintBox::Due() {
  if (Current() || !isVisible() || monitor_.Reason() == StopReason::kProgramEnding) return;
  if (monitor_.Busy()) {  // a run, "Plotar" or the other picture: after it
    due_->start(kRetryMs);
    return;
  }
  (void)Draw();
}

bool SpectralPaintBox::Draw() {
  const LongWork work(monitor_, work_);
  // Restores the flag and the cursor on every way out, including a drawing given up halfway.
  struct Drawing {
    SpectralPaintBox& box;
    explicit Drawing(SpectralPaintBox& b) : box(b) {
      box.drawing_ = true;
      box.givenUp_ = false;
      box.setCursor(Qt::BusyCursor);
    }
    ~Drawing() {
      box.drawing_ = false;
      box.unsetCursor();
    }
  } drawing(*this);
  // Read before rendering: a request arriving meanwhile leaves drawn_ behind, so Current stays
  // false and the picture is drawn again.
  const unsigned request = requests_();
  QImage next(Wanted(), QImage::Format_RGB32);
  next.fill(Qt::black);
  QPainter painter(&next);
  QtCanvas canvas(painter);
  // The renderer calls this to learn whether to go on; false asks it to stop.
  const bool complete = render_(canvas, [this] {
    monitor_.Tick(0, 0);
    return !givenUp_ && monitor_.Reason() != StopReason::kProgramEnding;
  });
  // The painter must let go of the image before it is moved into picture_.
  painter.end();
  // An abandoned drawing leaves the former picture and its request number untouched.
  if (!complete) return false;
  picture_ = std::move(next);
  drawn_ = request;
  everDrawn_ = true;
  update();
  return true;
}

void SpectralPaintBox::paintEvent(QPaintEvent*) {
  // Rendering is left to the timer, outside the paint event. A timer already running is not
  // restarted, so a retry keeps its delay.
  if (!Current() && !due_->isActive()) due_->start(0);
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
  // Beyond an out-of-date picture (or before the first): the painters' black background.
  const QRegion rest = QRegion(rect()).subtracted(QRegion(picture_.rect()));
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

// The readouts and the click's mark use the painters' state, which a picture in progress
// is rewriting: they wait for it.
void SpectralPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (SpectralWorkInProgress(monitor_)) return;
  if (onMouseMove) onMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void SpectralPaintBox::mousePressEvent(QMouseEvent* event) {
  if (!onMouseDown || SpectralWorkInProgress(monitor_)) return;
  (void)Picture();
  // Paints on the stored picture rather than the widget, so the mark survives repaints until the
  // next drawing replaces it.
  QPainter painter(&picture_);
  QtCanvas canvas(painter);
  onMouseDown(canvas, event->position().toPoint().x(), event->position().toPoint().y());
  painter.end();
  update();
}

bool SavePicturePng(const QImage& picture, const QString& path, MessageLog& log) {
  const std::string name = path.toStdString();
  std::string why;
  if (!WritePngFile(picture, path, why)) {
    log.log_message("Não foi possível gravar a imagem em %s.", name.c_str());
    log.log_message("(%s.)", why.c_str());
    return false;
  }
  log.log_message("Imagem gravada em %s.", name.c_str());
  return true;
}

void AskAndSavePicture(QWidget* window, const QImage& picture, const QString& suggested,
                       MessageLog& log) {
  const QString path = QFileDialog::getSaveFileName(window, QString::fromUtf8("Salvar imagem"),
                                                    suggested, "Imagens PNG (*.png)");
  // A cancelled dialog gives an empty path. The result can be dropped because SavePicturePng has
  // already logged success or failure.
  if (!path.isEmpty()) (void)SavePicturePng(picture, path, log);
}
