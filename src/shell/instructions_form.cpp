/*
 * Shows the built-in manual in a window of its own. The constructor does all the work once: it
 * creates the text box, fills it from ManualText, lets a layout stretch it over the whole window
 * and then places the window in the middle of the screen. Nothing is reloaded afterwards, so the
 * host can show and hide the window repeatedly with the same text.
 */
#include "shell/instructions_form.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/app.h"
#include "shell/manual.h"

// Qt::Window makes this a separate top-level window even though it has a parent; without the flag
// it would be drawn inside the main window. The parent still owns it and deletes it.
TForm5::TForm5(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm5");
  setWindowTitle(QString::fromUtf8("Instruções"));
  // The size has to be set before the centring at the end, which works from the geometry in force
  // at that moment.
  resize(720, 560);

  // The text box belongs to this window through its parent argument, so the public pointer is for
  // access and must not be deleted by whoever uses it.
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  // The manual lines up its columns with spaces. Wrapping would break those columns in a narrow
  // window, so a line that does not fit is reached with the horizontal scroll bar.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font("Courier New");
  // The families are tried in order, so a system without Courier New falls to the next name it
  // has. The list takes precedence over the single name given to the constructor.
  font.setFamilies({"Courier New", "DejaVu Sans Mono", "Liberation Mono", "monospace"});
  // If none of the families is installed, the style hint and the fixed-pitch request steer Qt's
  // substitute towards a monospaced font, which the column layout depends on.
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  Memo1->setFont(font);
  const std::string_view text = ManualText();
  // The length is passed along with the pointer because a string_view does not promise a
  // terminating zero. The decoding has to be UTF-8 to match the accented letters in the manual;
  // the box keeps its own copy of the result.
  Memo1->setPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  // The cursor is put at the first character so that the window opens at the top of the manual.
  Memo1->moveCursor(QTextCursor::Start);

  // Passing this window to the layout installs it, and from then on the text box follows each
  // resize. The zero margins let it reach the window's edges.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);

  // The window stays where Qt puts it when there is no screen to ask. The available geometry
  // leaves out areas such as panels and docks, so the centre is that of the usable space.
  if (const QScreen* s = screen()) {
    QRect frame = geometry();
    // Only the position of this rectangle changes, not its size. With a usable area of 1920 x 1080
    // at the origin the centre is (959, 539), and the 720 x 560 rectangle gets its top left corner
    // at (600, 260).
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
}
