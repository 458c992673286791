// The main window's memo shows every log line legibly: UTF-8 where valid, Latin-1 (older
// netlists) otherwise, never U+FFFD (#15).

#include <gtest/gtest.h>

#include <QPlainTextEdit>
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

}  // namespace
