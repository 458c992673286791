/*
 * Checks that each log call stores one printf-formatted line, cut to fit the buffer, and passes it
 * to observers.
 */
#include "foundation/message_log.h"

#include <gtest/gtest.h>

#include <string>

// Each notification overwrites seen, so the last check covers only the second call.
TEST(MessageLog, FormatsOneLinePerCallAndTellsObservers) {
  MessageLog log;
  std::string seen;
  log.AddObserver([&](const std::string& line) { seen = line; });
  log.log_message("%d: %s", 3, "jV1");
  log.log_message("Tempo=%g s", 1e-3);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "3: jV1");
  EXPECT_EQ(seen, "Tempo=0.001 s");
}

// The 5000 characters must stay above kLogBufferSize - 1, or nothing is cut.
TEST(MessageLog, CutsLinesAtTheBufferSize) {
  MessageLog log;
  log.log_message("%s", std::string(5000, 'x').c_str());
  EXPECT_EQ(log.Lines()[0].size(), size_t(kLogBufferSize - 1));
}
