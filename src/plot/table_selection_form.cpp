/*
 * Builds the table-selection window and ties each of its controls to a model in PlotState. The
 * Bind functions make the widget, copy its edits into the model and give the model a listener that
 * copies changes back, so commands work on the models alone and the window follows. The buttons
 * call the functions of table_selection.h and LoadCurves. The models outlive the window, so the
 * destructor has to take the listeners away again.
 */
#include "plot/table_selection_form.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/window_host.h"
#include "plot/curve_loader.h"
#include "plot/graph_input.h"
#include "plot/file_dialog_qt.h"
#include "plot/table_selection.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The edit box starts with the model's text, and the connection is made afterwards, so building it
// writes nothing to the model. Both lambdas hold bare references: the model must outlive the box,
// and the listener must be removed before the box is gone.
QLineEdit* BindEdit(QWidget* parent, const char* name, EditModel& model) {
  auto* edit = new QLineEdit(Q(model.Text()), parent);
  edit->setObjectName(name);
  QObject::connect(edit, &QLineEdit::textChanged,
                   [&model](const QString& text) { model.SetText(text.toStdString()); });
  model.SetListener([edit, &model] {
    // Text typed by the user already matches the model here and is left alone; setText would move
    // the cursor to the end in the middle of typing.
    if (edit->text().toStdString() != model.Text()) edit->setText(Q(model.Text()));
  });
  return edit;
}

// Works as BindEdit does, for a box that is on or off. The caption is converted from UTF-8 because
// the captions contain accented letters.
QCheckBox* BindCheck(QWidget* parent, const char* name, const char* caption, CheckModel& model) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  box->setChecked(model.Checked());
  QObject::connect(box, &QCheckBox::toggled, [&model](bool on) { model.SetChecked(on); });
  model.SetListener([box, &model] {
    if (box->isChecked() != model.Checked()) box->setChecked(model.Checked());
  });
  return box;
}

// "a\nb\n" and "a\nb" both give the lines "a" and "b", an empty line in the middle is kept, and an
// empty text gives no lines at all.
std::vector<std::string> LinesOf(const QString& text) {
  std::vector<std::string> lines;
  if (text.isEmpty()) return lines;
  QStringList parts = text.split('\n');
  if (parts.back().isEmpty()) parts.removeLast();  // a final line end starts no line
  for (const QString& part : parts) lines.push_back(part.toStdString());
  return lines;
}

// Puts line ends only between the lines, so the last one is left without.
QString TextOf(const std::vector<std::string>& lines) {
  QStringList parts;
  for (const std::string& line : lines) parts << Q(line);
  return parts.join('\n');
}

QPlainTextEdit* BindMemo(QWidget* parent, const char* name, MemoModel& model) {
  auto* memo = new QPlainTextEdit(TextOf(model.Lines()), parent);
  memo->setObjectName(name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QObject::connect(memo, &QPlainTextEdit::textChanged, [memo, &model] {
    std::vector<std::string> lines = LinesOf(memo->toPlainText());
    // Lines are compared, not raw text: a line end typed after the last line changes nothing in
    // the model yet.
    if (lines != model.Lines()) model.SetLines(std::move(lines));
  });
  model.SetListener([memo, &model] {
    // For the same reason an equal list must not be written back, as that would remove the line
    // end just typed and move the cursor.
    if (LinesOf(memo->toPlainText()) == model.Lines()) return;
    memo->setPlainText(TextOf(model.Lines()));
    // setPlainText puts the cursor at the start; moving it to the end brings a newly appended line
    // into view.
    memo->moveCursor(QTextCursor::End);
  });
  return memo;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent. The widgets are created as
// its children or its frames' children, so Qt deletes them with it. The state behind app must
// outlive the window, since the bindings and the button handlers refer to it.
TForm3::TForm3(PlotContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm3");
  setWindowTitle(QString::fromUtf8("Seleção de tabelas"));
  PlotState& plot = app.plot;

  Memo1 = BindMemo(this, "Memo1", plot.Memo1);
  Button1 = Button(this, "Button1", "Procurar...");
  Button5 = Button(this, "Button5", "Copiar");
  Button3 = Button(this, "Button3", "Limpar");
  Button7 = Button(this, "Button7", "Curvas dos passos");
  Button7->setToolTip(QString::fromUtf8(
      "A coluna de Variável Y de cada passo da última análise com .STEP, uma curva por passo"));
  Ecolx = BindEdit(this, "Ecolx", plot.Ecolx);
  Ecoly = BindEdit(this, "Ecoly", plot.Ecoly);
  CBnomes = BindCheck(this, "CBnomes", "Usar os nomes (e não as colunas)", plot.CBnomes);
  CBauto = BindCheck(this, "CBauto", "Escalar cada curva separadamente", plot.CBauto);
  Button6 = Button(this, "Button6", "Copiar escalas");
  auto* scalesFrame = new QGroupBox(this);
  // The scale controls have the frame as parent because the grid layout installed on that frame
  // below manages them.
  CBescalas = BindCheck(scalesFrame, "CBescalas", "Usar estas escalas", plot.CBescalas);
  Exmin = BindEdit(scalesFrame, "Exmin", plot.Exmin);
  Exmax = BindEdit(scalesFrame, "Exmax", plot.Exmax);
  Eymin = BindEdit(scalesFrame, "Eymin", plot.Eymin);
  Eymax = BindEdit(scalesFrame, "Eymax", plot.Eymax);
  Efatori = BindEdit(this, "Efatori", plot.Efatori);
  CBmarcar = BindCheck(this, "CBmarcar", "Marcar pontos", plot.CBmarcar);
  CBlogf = BindCheck(this, "CBlogf", "Frequência em escala logarítmica", plot.CBlogf);
  CBrotulos = BindCheck(this, "CBrotulos", "Rótulos em todas as linhas da grade", plot.CBrotulos);
  Button2 = Button(this, "Button2", "Plotar");
  CBreplotar = BindCheck(this, "CBreplotar", "Replotar após a análise", plot.CBreplotar);
  auto* spectrumFrame = new QGroupBox(this);
  Button4 = Button(spectrumFrame, "Button4", "Calcular espectro");
  Eespectro = BindEdit(spectrumFrame, "Eespectro", plot.Eespectro);

  // One dialog is made here and used for every "Procurar...", and Button1Click sets where it
  // starts each time.
  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName("OpenDialog1");
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setDefaultSuffix("tab");
  OpenDialog1->setNameFilter("Tabelas (*.tab)");

  // Layout: the list on top, the commands below it.
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(Button1);
  listButtons->addWidget(Button5);
  listButtons->addWidget(Button3);
  listButtons->addWidget(Button7);
  listButtons->addStretch();

  auto* columns = new QFormLayout;
  columns->addRow(QString::fromUtf8("Variável X"), Ecolx);
  columns->addRow(QString::fromUtf8("Variável Y"), Ecoly);

  auto* scales = new QGridLayout(scalesFrame);
  // Spans the four columns that the label and box pairs of the next two rows use.
  scales->addWidget(CBescalas, 0, 0, 1, 4);
  scales->addWidget(new QLabel("Xmin", scalesFrame), 1, 0);
  scales->addWidget(Exmin, 1, 1);
  scales->addWidget(new QLabel("Xmax", scalesFrame), 1, 2);
  scales->addWidget(Exmax, 1, 3);
  scales->addWidget(new QLabel("Ymin", scalesFrame), 2, 0);
  scales->addWidget(Eymin, 2, 1);
  scales->addWidget(new QLabel("Ymax", scalesFrame), 2, 2);
  scales->addWidget(Eymax, 2, 3);

  auto* factor = new QFormLayout;
  factor->addRow(QString::fromUtf8("Multiplicar correntes por"), Efatori);

  auto* spectrum = new QHBoxLayout(spectrumFrame);
  spectrum->addWidget(Button4);
  spectrum->addWidget(new QLabel("Curva #", spectrumFrame));
  spectrum->addWidget(Eespectro);

  auto* left = new QVBoxLayout;
  left->addLayout(columns);
  left->addWidget(CBnomes);
  left->addWidget(CBauto);
  left->addLayout(factor);
  left->addWidget(CBmarcar);
  left->addWidget(CBlogf);
  left->addWidget(CBrotulos);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(Button6);
  right->addWidget(scalesFrame);
  right->addWidget(spectrumFrame);
  right->addWidget(Button2);
  right->addWidget(CBreplotar);
  right->addStretch();
  auto* controls = new QHBoxLayout;
  controls->addLayout(left);
  controls->addLayout(right);

  // The layouts made without a parent are taken over as they are added, directly or through
  // controls, and so are freed with the window.
  auto* whole = new QVBoxLayout(this);
  // The stretch of 1 gives the list the extra height when the window grows.
  whole->addWidget(Memo1, 1);
  whole->addLayout(listButtons);
  whole->addLayout(controls);
  resize(600, 480);

  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(Button5, &QPushButton::clicked, this, [this] { CopyCurveLine(app_.plot); });
  connect(Button3, &QPushButton::clicked, this, [this] { ClearCurveList(app_.plot); });
  connect(Button7, &QPushButton::clicked, this, [this] { FillStepCurves(app_.plot, app_.log); });
  connect(Button6, &QPushButton::clicked, this, [this] { CopyScales(app_.plot); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { LoadCurves(app_.plot, app_.log, app_.host); });
  // The graph drawn with the other axis, or the other labels, is stale.
  for (QCheckBox* box : {CBlogf, CBrotulos})
    connect(box, &QCheckBox::toggled, this, [this] {
      // BindCheck connected its own slot to toggled first, and Qt calls slots in the order of
      // connection, so the model already holds the new state here. The cache is dropped before the
      // repaint is asked for, or the old picture could be shown again.
      InvalidateCache(app_.plot.graph);
      app_.host.Invalidate(FormId::TForm4);
    });
  connect(Button4, &QPushButton::clicked, this,
          [this] {
            // The segments box belongs to the spectral window; its model comes in through the
            // context, so this window needs no access to that one.
            SelectSpectralCurve(app_.plot, app_.log, app_.host, app_.spectralSegments);
          });
}

// The listeners hold pointers to widgets that the base class deletes after this body, while the
// models live on; a later change to a model would then reach a deleted widget. Each model bound in
// the constructor has to be in this list, so a new binding needs an entry here too.
TForm3::~TForm3() {
  PlotState& plot = app_.plot;
  for (ControlModel* m : std::initializer_list<ControlModel*>{
           &plot.Memo1, &plot.Ecolx, &plot.Ecoly, &plot.CBnomes, &plot.CBauto, &plot.CBescalas,
           &plot.Exmin, &plot.Exmax, &plot.Eymin, &plot.Eymax, &plot.Efatori, &plot.CBmarcar,
           &plot.Eespectro, &plot.CBlogf, &plot.CBreplotar, &plot.CBrotulos})
    m->SetListener(nullptr);
}

void TForm3::Button1Click() {
  // The dialog opens from the name in the model, which a run or an earlier choice may have changed
  // since it was last shown.
  StartDialogAt(*OpenDialog1, app_.plot.OpenDialog1.FileName());
  // A cancelled dialog leaves both the file name and the list as they were.
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  const QStringList chosen = OpenDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  // ExistingFile mode lets the user choose one file, so the first is the whole choice. It also
  // becomes the name that "Copiar" uses next.
  ChooseTableFile(app_.plot, chosen.front().toStdString());
}
