#include "editor/netlist_highlighter_qt.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Index in `text` of every byte of its encoding (and one past the end).
std::vector<int> CharOfByte(const QString& text, bool latin1) {
  // In UTF-8 "aé b" gives {0, 1, 1, 2, 3, 4}: the b is byte 4 but character 3, and the last entry
  // lets a span end at the end of the line.
  std::vector<int> map;
  if (latin1) {
    for (int i = 0; i <= text.size(); ++i) map.push_back(i);
    return map;
  }
  for (int i = 0; i < text.size();) {
    const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                           ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                           : text.at(i).unicode();
    const int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    for (int b = 0; b < bytes; ++b) map.push_back(i);
    // A surrogate pair is two QChars but one four-byte sequence, so its four entries all point to
    // the high half.
    i += c >= 0x10000 ? 2 : 1;
  }
  map.push_back(int(text.size()));
  return map;
}

// A running hash of the accepted inductor lines down to a block: when one of them changes,
// the state of every later block changes too, so their K lines are classified again.
// The hash keeps 30 bits; the state's bit 30 tells that a ".END" line is above.
constexpr int kEndedState = 1 << 30;

int NextState(int previous, const QByteArray& inductor) {
  unsigned h = previous < 0 ? 2166136261u : unsigned(previous);
  for (const char c : inductor) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h = (h ^ 0xFFu) * 16777619u;
  return int(h & 0x3FFFFFFF);
}

// A ".END" line, in any case: the reader reads nothing after it.
bool IsEndLine(const QString& text) {
  return text.size() >= 4 && text.left(4).compare(".END", Qt::CaseInsensitive) == 0 &&
         (text.size() == 4 || text.at(4).isSpace());
}

}  // namespace

NetlistHighlighter::NetlistHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  // An edit of a line that is, or was, a "+" line changes the verdict of the statement
  // above it, which the edit itself does not colour again.
  connect(document, &QTextDocument::contentsChange, this, [this, document](int at, int, int) {
    QTextBlock b = document->findBlock(at).previous();
    while (b.isValid() && b.blockNumber() > 0 && b.text().startsWith('+')) b = b.previous();
    if (b.isValid() && b.blockNumber() > 0) rehighlightBlock(b);
  });
}

QTextCharFormat NetlistHighlighter::FormatOf(SyntaxKind kind) {
  QTextCharFormat f;
  switch (kind) {
    case SyntaxKind::kTitle:
      f.setForeground(QColor(0x40, 0x40, 0x40));
      f.setFontWeight(QFont::Bold);
      break;
    case SyntaxKind::kElementName:
      f.setForeground(QColor(0x00, 0x00, 0xC0));
      f.setFontWeight(QFont::Bold);
      break;
    case SyntaxKind::kNode:
      f.setForeground(QColor(0x00, 0x70, 0x00));
      break;
    case SyntaxKind::kNumber:
      f.setForeground(QColor(0xA0, 0x50, 0x00));
      break;
    case SyntaxKind::kTypeWord:
      f.setForeground(QColor(0x80, 0x00, 0xA0));
      f.setFontWeight(QFont::Bold);
      break;
    case SyntaxKind::kKeyword:
      f.setForeground(QColor(0x00, 0x70, 0x90));
      break;
    case SyntaxKind::kCommand:
      f.setForeground(QColor(0xC0, 0x00, 0x60));
      f.setFontWeight(QFont::Bold);
      break;
    case SyntaxKind::kComment:
      f.setForeground(QColor(0x80, 0x80, 0x80));
      f.setFontItalic(true);
      break;
    case SyntaxKind::kIgnored:
      f.setForeground(QColor(0x90, 0x90, 0x90));
      f.setFontStrikeOut(true);
      break;
  }
  return f;
}

QColor NetlistHighlighter::InvalidUnderline() { return QColor(0xE0, 0x00, 0x00); }

void NetlistHighlighter::SetLatin1(bool latin1) {
  if (latin1 == latin1_) return;
  latin1_ = latin1;
  // Spans and verdicts depend on the encoded bytes, so every block has to be classified again.
  rehighlight();
}

const LineData* NetlistHighlighter::DataOf(const QTextBlock& block) {
  // Null until the block has been highlighted. The unchecked cast requires that nothing but
  // LineData is ever set as user data on this document.
  return static_cast<const LineData*>(block.userData());
}

QByteArray NetlistHighlighter::Bytes(const QString& text) const {
  return latin1_ ? text.toLatin1() : text.toUtf8();
}

void NetlistHighlighter::highlightBlock(const QString& text) {
  const QTextBlock block = currentBlock();
  const bool title = block.blockNumber() == 0;
  const bool lineEnd = block.next().isValid();
  auto* data = new LineData;
  // The empty block after the last line end is no line of the file.
  if (!title && !lineEnd && text.isEmpty()) {
    setCurrentBlockUserData(data);
    setCurrentBlockState(previousBlockState());
    return;
  }
  // Below a ".END" line nothing is read: no colour and no verdict but "not read".
  if (!title && previousBlockState() >= 0 && (previousBlockState() & kEndedState) != 0) {
    setFormat(0, int(text.size()), FormatOf(SyntaxKind::kIgnored));
    setCurrentBlockUserData(data);
    setCurrentBlockState(previousBlockState());
    return;
  }
  const QByteArray bytes = Bytes(text);
  std::vector<std::string> inductors;
  if (!title && !text.isEmpty() && (text.at(0) == 'K' || text.at(0) == 'k')) {
    for (QTextBlock b = block.previous(); b.isValid() && b.blockNumber() > 0; b = b.previous())
      if (const LineData* d = DataOf(b); d != nullptr && d->inductor)
        inductors.push_back(Bytes(b.text()).toStdString());
    std::reverse(inductors.begin(), inductors.end());
  }
  std::vector<std::string> continuation;  // the "+" lines below, read with this one
  for (QTextBlock b = block.next(); !title && b.isValid() && b.text().startsWith('+');
       b = b.next())
    continuation.push_back(Bytes(b.text()).toStdString());
  const LineSyntax syntax = syntax_.Classify(std::string_view(bytes.constData(), size_t(bytes.size())),
                                             title, lineEnd, inductors, continuation);
  const std::vector<int> charOf = CharOfByte(text, latin1_);
  for (const SyntaxSpan& span : syntax.spans) {
    const int begin = charOf[size_t(span.start)];
    const int end = charOf[size_t(std::min<int>(span.start + span.length, int(charOf.size()) - 1))];
    setFormat(begin, end - begin, FormatOf(span.kind));
  }
  if (!syntax.valid) {
    for (int i = 0; i < text.size(); ++i) {
      QTextCharFormat f = format(i);
      f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
      f.setUnderlineColor(InvalidUnderline());
      setFormat(i, 1, f);
    }
  }
  data->valid = syntax.valid;
  data->inductor = syntax.inductor;
  data->message = QString::fromStdString(syntax.message);
  setCurrentBlockUserData(data);
  setCurrentBlockState((syntax.inductor ? NextState(previousBlockState(), bytes)
                                        : std::max(previousBlockState(), 0)) |
                       (!title && IsEndLine(text) ? kEndedState : 0));
}
