#include <gtest/gtest.h>

#include "shell/app.h"
#include "shell/main_form.h"
#include "shell/window_host.h"

TEST(MainWindow, HasItsCaption) {
  BatchHost host;
  auto app = MakeApp(host);
  TForm1 form(*app);
  EXPECT_EQ(form.windowTitle().toStdString(), "VORN");
}
