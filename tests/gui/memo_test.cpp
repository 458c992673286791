// The main window's memo shows every log line legibly: UTF-8 where valid, Latin-1 (older
// netlists) otherwise, never U+FFFD (#15).

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "shell/app.h"
#include "shell/forms_qt.h"
#include "shell/main_form.h"
#include "shell/window_host_qt.h"

namespace {

TEST(MainWindowMemo, ShowsLatin1AndUtf8LinesAsWritten) {
  QtWindowHost host;
  auto app = MakeApp(host);
  app->log.log_message("antes: sa\xED" "da");  // logged before the window exists
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  app->log.log_message("R1 sa\xED" "da 0 1");
  app->log.log_message("R2 saída 0 1");
  const QTextDocument* memo = form1->Memo1->document();
  const int n = memo->blockCount();
  EXPECT_EQ(memo->findBlockByNumber(n - 2).text().toStdString(), "R1 saída 0 1");
  EXPECT_EQ(memo->findBlockByNumber(n - 1).text().toStdString(), "R2 saída 0 1");
  EXPECT_EQ(memo->firstBlock().text().toStdString(), "antes: saída");
  EXPECT_FALSE(form1->Memo1->toPlainText().contains(QChar(0xFFFD)));
}

// Mended: the log window is bounded. A run of one line repeated (a table of a million bad
// lines) is shown once with its count; past 100,000 lines by a batch the oldest go, and the
// first line says how many. The message log itself keeps a bounded tail as well.
TEST(MainWindowMemo, CountsRepeatedLinesAndKeepsTheLatestLines) {
  QtWindowHost host;
  auto app = MakeApp(host);
  std::unique_ptr<TForm1> form1 = CreateForms(*app, host);
  const QTextDocument* memo = form1->Memo1->document();
  app->log.log_message("antes");
  for (int k = 0; k < 5000; ++k) app->log.log_message("Linha que seria 1 ignorada: ");
  QTest::qWait(300);  // the count is written after a moment
  EXPECT_EQ(memo->lastBlock().text().toStdString(),
            "Linha que seria 1 ignorada:  (5000 vezes seguidas)");
  app->log.log_message("depois");
  app->log.log_message("%s", "");  // empty lines are never counted
  app->log.log_message("%s", "");
  const int n = memo->blockCount();
  EXPECT_EQ(memo->findBlockByNumber(n - 5).text().toStdString(), "antes");
  EXPECT_EQ(memo->findBlockByNumber(n - 4).text().toStdString(),
            "Linha que seria 1 ignorada:  (5000 vezes seguidas)");
  EXPECT_EQ(memo->findBlockByNumber(n - 3).text().toStdString(), "depois");
  EXPECT_EQ(memo->lastBlock().text().toStdString(), "");

  const long lines = TForm1::kMemoLines + TForm1::kMemoTrimBatch + 1;
  for (long k = 0; k < lines; ++k) app->log.log_message("linha %ld", k);
  EXPECT_LE(memo->blockCount(), TForm1::kMemoLines + TForm1::kMemoTrimBatch + 1);
  EXPECT_GE(memo->blockCount(), TForm1::kMemoLines);
  EXPECT_EQ(memo->lastBlock().text().toStdString(), "linha " + std::to_string(lines - 1));
  EXPECT_TRUE(memo->firstBlock().text().startsWith("("));
  EXPECT_TRUE(memo->firstBlock().text().contains("linhas mais antigas foram retiradas desta "
                                                 "janela; ela mostra as últimas 100000."));
  EXPECT_LE(app->log.Lines().size(), 2 * MessageLog::kKeptLines);
  EXPECT_EQ(app->log.Lines().back(), "linha " + std::to_string(lines - 1));
}

}  // namespace
