#include "foundation/distinct_column.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/format_g.h"

namespace {

std::vector<std::string> Column(const std::vector<double>& values) {
  DistinctColumn column;
  std::vector<std::string> texts;
  for (double v : values) {
    char out[kDistinctRoom + 8];
    texts.emplace_back(out, column.Write(v, out));
  }
  return texts;
}

std::string G(double v) {
  char out[kFormatGRoom + 8];
  return std::string(out, FormatG(v, out));
}

TEST(DistinctColumn, IsFormatGWhereSixDigitsTellTheRowsApart) {
  std::vector<double> values;
  for (int i = 0; i <= 1000; ++i) values.push_back(i * 1e-7);
  values.insert(values.end(), {1e-4, 2.5e-3, 1e6, -3, 0.1, 123456789, 1.000004, 1.00001});
  const std::vector<std::string> texts = Column(values);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(texts[i], G(values[i])) << values[i];
}

TEST(DistinctColumn, TakesMoreDigitsWhereSixWouldRepeatARowAndKeepsTheOrder) {
  struct Case {
    double start, step;
    int rows;
  } cases[] = {
      {0.0199, 1e-8, 20000},  // a transient of 0.02 s at 1e-8 s near its end
      {10e6, 1, 21},          // a narrow linear sweep
      {1, 1e-15, 50},         // down to the last digits of a double
  };
  for (const Case& c : cases) {
    std::vector<double> values;
    for (int i = 0; i < c.rows; ++i) values.push_back(c.start + i * c.step);
    const std::vector<std::string> texts = Column(values);
    for (size_t i = 1; i < texts.size(); ++i) {
      const double before = std::strtod(texts[i - 1].c_str(), nullptr);
      const double now = std::strtod(texts[i].c_str(), nullptr);
      ASSERT_LT(before, now) << c.start << ": " << texts[i - 1] << " then " << texts[i];
      ASSERT_LE(texts[i].size(), kMaxDistinctLength);
    }
  }
  EXPECT_EQ(Column({10e6, 10e6 + 1, 10e6 + 2})[1], "10000001");
  // The same value twice stays the same text: no digits tell them apart.
  EXPECT_EQ(Column({1, 1}), (std::vector<std::string>{"1", "1"}));
  // Back to six digits once the step is large again.
  EXPECT_EQ(Column({1, 1 + 1e-9, 2, 3}), (std::vector<std::string>{"1", "1.000000001", "2", "3"}));
}

}  // namespace
