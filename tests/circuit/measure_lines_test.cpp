// The reader keeps the .MEAS and .FOUR lines as written, with their line numbers, for the
// measures made after the analyses; a new netlist starts an empty list; the table of lines
// and the length of a line have their limits, said when reached.

#include <gtest/gtest.h>

#include <string>

#include "circuit/reader_fixture.h"

namespace {

TEST(MeasureLines, KeptAsWrittenWithTheirLinesInAnyCase) {
  NetlistRead r;
  ASSERT_TRUE(r.Read("V1 1 0 DC 1\nR1 1 0 1\n.meas tran pico MAX v(1)\n* c\n"
                     ".MEASURE TRAN t1 WHEN v(1)=0.5\n.Four 1k v(1) v(2)\n.TRAN 1e-3 1e-5 BE\n"));
  const MeasureLines& m = r.command.measures;
  ASSERT_EQ(m.count, 3);
  EXPECT_EQ(m.entries[0].line, 4);
  EXPECT_FALSE(m.entries[0].fourier);
  EXPECT_EQ(m.entries[0].text.View(), " tran pico MAX v(1)");
  EXPECT_EQ(m.entries[1].line, 6);
  EXPECT_EQ(m.entries[1].text.View(), " TRAN t1 WHEN v(1)=0.5");
  EXPECT_EQ(m.entries[2].line, 7);
  EXPECT_TRUE(m.entries[2].fourier);
  // Each is echoed as read, and takes no element.
  EXPECT_EQ(r.circuit->elementCount, 2);
  const auto lines = r.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), ".meas tran pico MAX v(1)"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), ".Four 1k v(1) v(2)"), lines.end());
  // A statement continued on "+" lines is kept whole, at its first line.
  ASSERT_TRUE(r.Read("R1 1 0 1\n.MEAS TRAN d TRIG v(1) VAL=0.1\n+ TARG v(1) VAL=0.9\n"));
  ASSERT_EQ(r.command.measures.count, 1);
  EXPECT_EQ(r.command.measures.entries[0].line, 3);
  const std::string joined(r.command.measures.entries[0].text.View());
  EXPECT_NE(joined.find("TRIG v(1) VAL=0.1"), std::string::npos) << joined;
  EXPECT_NE(joined.find("TARG v(1) VAL=0.9"), std::string::npos) << joined;
  // The next netlist starts without them; other words still are unknown commands.
  ASSERT_FALSE(r.Read("R1 1 0 1\n.MEASX TRAN a MAX v(1)\n"));
  EXPECT_EQ(r.command.measures.count, 0);
  EXPECT_EQ(r.LastLine(), "Comando desconhecido: .MEASX");
}

TEST(MeasureLines, LimitsOfTheTableAreSaid) {
  NetlistRead r;
  std::string body = "R1 1 0 1\n";
  for (int k = 0; k < kMaxMeasureLines; ++k) body += ".MEAS TRAN m" + std::to_string(k) + " MAX v(1)\n";
  ASSERT_TRUE(r.Read(body));
  EXPECT_EQ(r.command.measures.count, kMaxMeasureLines);
  ASSERT_FALSE(r.Read(body + ".FOUR 1k v(1)\n"));
  EXPECT_EQ(r.LastLine(), "O programa só aceita até 100 linhas .MEAS e .FOUR.");
}

}  // namespace
