/*
 * Writes 400 rows of random values through ResultTable while building the same text with snprintf,
 * then reads the file back and compares the two byte for byte. The table is closed before the file
 * is opened for reading, so that buffered rows have reached it.
 */
#include "engine/result_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// Rows of the widest circuit, enough of them to fill the block buffer many times over,
// hold exactly what fprintf("%g") writes, block boundaries included.
TEST(ResultTableFile, ManyWideRowsAreWhatPrintfWrites) {
  const std::string file = ::testing::TempDir() + "vorn_result_table_rows.tab";
  std::mt19937_64 generator(3);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  UnknownVector values{};
  std::string expected;
  char text[64];

  ResultTable table;
  ASSERT_TRUE(table.Open(file));
  double t = 0;
  for (int row = 0; row < 400; ++row, t += 1e-7) {
    for (int k = 1; k <= kMaxUnknowns; ++k) {
      std::uint64_t bits = generator();
      double v;
      std::memcpy(&v, &bits, sizeof v);
      // Every third value is a raw 64-bit pattern, which may be NaN, infinite or subnormal; the
      // rest are ordinary decimals scaled by 1e-30 to 1e30.
      values[k] = k % 3 == 0 ? v : mantissa(generator) * std::pow(10.0, exponent(generator));
    }
    table.WriteRow(t, values, kMaxUnknowns);
    std::snprintf(text, sizeof text, "%g", t);
    expected += text;
    for (int k = 1; k <= kMaxUnknowns; ++k) {
      std::snprintf(text, sizeof text, " %g", values[k]);
      expected += text;
    }
    expected += '\n';
  }
  ASSERT_TRUE(table.Good());
  ASSERT_TRUE(table.Close());

  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  // More than 4 · 65536 = 262144 bytes are required, so the comparison cannot pass on a short
  // table.
  EXPECT_GT(expected.size(), 4u * (1 << 16));
  EXPECT_TRUE(written.str() == expected);
  std::remove(file.c_str());
}

}  // namespace
