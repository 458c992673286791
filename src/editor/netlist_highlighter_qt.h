#pragma once

// Colours a netlist in a QTextDocument by the classifier's spans (netlist_syntax.h), and
// underlines with a red wave every line the reader would refuse. Each block keeps what the
// classifier said in its LineData.

#include <QString>
#include <QSyntaxHighlighter>
#include <QTextBlockUserData>
#include <QTextCharFormat>

#include "editor/netlist_syntax.h"

struct LineData : QTextBlockUserData {
  bool valid = true;
  bool inductor = false;
  QString message;  // the reader's message for a refused line
};

class NetlistHighlighter : public QSyntaxHighlighter {
 public:
  explicit NetlistHighlighter(QTextDocument* document);

  // The format of each kind; a refused line adds InvalidUnderline() over its formats.
  static QTextCharFormat FormatOf(SyntaxKind kind);
  static QColor InvalidUnderline();
  // Offsets are counted in the bytes of the file's encoding.
  void SetLatin1(bool latin1);
  static const LineData* DataOf(const QTextBlock& block);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QByteArray Bytes(const QString& text) const;
  NetlistSyntax syntax_;
  bool latin1_ = false;
};
