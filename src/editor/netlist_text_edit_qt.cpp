/*
 * Draws the line numbers beside the text and marks the line where a run stopped. The numbers live
 * in a child widget placed over the left viewport margin, which hands its painting back to the
 * editor. Signals of the text box keep that widget's width and scrolling in step, and
 * runErrorLine_ feeds both the mark in the text and the one in the margin.
 */
#include "editor/netlist_text_edit_qt.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>

#include "editor/netlist_highlighter_qt.h"

namespace {

// Paints through the editor because firstVisibleBlock() and the block geometry functions are
// protected in QPlainTextEdit. The editor, as Qt parent, owns it.
class NumberArea : public QWidget {
 public:
  explicit NumberArea(NetlistTextEdit* editor) : QWidget(editor), editor_(editor) {
    setObjectName("LineNumbers");
  }
  QSize sizeHint() const override { return {editor_->LineNumberAreaWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

 private:
  NetlistTextEdit* editor_;
};

const QColor kRunErrorBackground(0xFF, 0xD0, 0xD0);

}  // namespace

NetlistTextEdit::NetlistTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setStyleHint(QFont::Monospace);
  setFont(mono);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Measured after setFont, so that tab stops fall every 8 columns of the monospace font.
  setTabStopDistance(8 * fontMetrics().horizontalAdvance(' '));
  // Has to exist before the handlers below and resizeEvent run: they use it without a null test.
  numbers_ = new NumberArea(this);
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
  // A nonzero dy is a scroll in pixels, which the numbers follow; otherwise only the strip beside
  // the changed rectangle is repainted.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0)
      numbers_->scroll(0, dy);
    else
      numbers_->update(0, rect.y(), numbers_->width(), rect.height());
  });
  // Any edit may move the line the run stopped at: the mark goes until the next run.
  connect(document(), &QTextDocument::undoCommandAdded, this, [this] {
    if (runErrorLine_ != 0) SetRunErrorLine(0);
  });
  setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

int NetlistTextEdit::LineNumberAreaWidth() const {
  int digits = 1;
  // 9 lines give 1 digit, 10 give 2, 1234 give 4. The extra digit's width in the result leaves
  // room for the "!" of a refused line.
  for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digits;
  return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * (digits + 1);
}

void NetlistTextEdit::SetRunErrorLine(int number) {
  runErrorLine_ = number;
  UpdateSelections();
  numbers_->update();
}

void NetlistTextEdit::UpdateSelections() {
  QList<QTextEdit::ExtraSelection> selections;
  const QTextBlock block = document()->findBlockByNumber(runErrorLine_ - 1);
  if (runErrorLine_ > 0 && block.isValid()) {
    QTextEdit::ExtraSelection mark;
    mark.format.setBackground(kRunErrorBackground);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.cursor = QTextCursor(block);
    selections.append(mark);
  }
  // Replaces the previous list, so an empty one removes the old mark.
  setExtraSelections(selections);
}

void NetlistTextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  numbers_->setGeometry(QRect(r.left(), r.top(), LineNumberAreaWidth(), r.height()));
}

void NetlistTextEdit::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(numbers_);
  painter.fillRect(event->rect(), QColor(0xEE, 0xEE, 0xEE));
  QTextBlock block = firstVisibleBlock();
  // From document to viewport coordinates, so the numbers scroll with their lines.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  const int width = numbers_->width() - 5;
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      const int number = block.blockNumber() + 1;
      const LineData* data = NetlistHighlighter::DataOf(block);
      // A block without data is drawn as an accepted line.
      const bool refused = data != nullptr && !data->valid;
      if (number == runErrorLine_)
        painter.fillRect(0, top, numbers_->width(), bottom - top, kRunErrorBackground);
      QFont f = font();
      f.setBold(refused || number == runErrorLine_);
      painter.setFont(f);
      painter.setPen(refused ? NetlistHighlighter::InvalidUnderline() : QColor(0x70, 0x70, 0x70));
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                       refused ? QString("!%1").arg(number) : QString::number(number));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}
