// The ".AC" line of the netlist reader: its echo and values, its place beside ".TRAN".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/reader_fixture.h"

namespace {

TEST(FrequencyCommand, EchoesTheLineAndKeepsItsValuesBesideTheTransientCommand) {
  NetlistRead r;
  ASSERT_TRUE(r.Read(".ac vin oct 3 20 2e4\nV1 1 0 DC 0\n.TRAN 1e-3 1e-6 TRAP\n"));
  EXPECT_EQ(r.Lines()[0], ".ac vin oct 3 20 20000");
  EXPECT_TRUE(r.command.commandFound);  // the .TRAN line
  const FrequencyCommand& ac = r.command.ac;
  EXPECT_TRUE(ac.found);
  EXPECT_STREQ(ac.source, "vin");  // as written: looked up after the reading
  EXPECT_EQ(ac.sweep, FrequencySweep::kOctave);
  EXPECT_EQ(ac.points, 3);
  EXPECT_EQ(ac.fstart, 20);
  EXPECT_EQ(ac.fstop, 2e4);
  EXPECT_EQ(r.circuit->elementCount, 1);  // the commands add no element

  // .AC alone leaves the transient command unfound.
  NetlistRead alone;
  ASSERT_TRUE(alone.Read("V1 1 0 DC 0\n.AC V1 LIN 5 0 100\n"));
  EXPECT_FALSE(alone.command.commandFound);
  EXPECT_TRUE(alone.command.ac.found);
  EXPECT_EQ(alone.command.ac.sweep, FrequencySweep::kLinear);

  // The transient command reads as it always did.
  NetlistRead transient;
  ASSERT_TRUE(transient.Read(".TRAN 1e-3 1e-6 GEAR3 2 UIC\n"));
  EXPECT_FALSE(transient.command.ac.found);
  EXPECT_EQ(transient.Lines()[0], ".TRAN 0.001 1e-06 GEAR3 2 UIC");
  EXPECT_EQ(transient.command.Eordem, 3);
}

// Mended: a number of a command that is not finite is refused with a message of its own,
// naming the value; the finite values beside it still pass.
TEST(FrequencyCommand, NonFiniteNumbersOfACommandGetTheirOwnMessage) {
  struct Case {
    const char* line;
    const char* message;  // empty: accepted
  } cases[] = {
      {".AC V1 DEC 10 nan 1e3",
       "Valor não finito no comando .AC: f inicial = nan (deve ser um número finito)."},
      {".AC V1 LIN 10 0 inf",
       "Valor não finito no comando .AC: f final = inf (deve ser um número finito)."},
      {".AC V1 DEC inf 1 10",
       "Valor não finito no comando .AC: pontos = inf (deve ser um número finito)."},
      {".AC V1 DEC 1 1e-300 1e-290", ""},
      {".TRAN inf 1e-3 BE",
       "Valor não finito no comando .TRAN: tempo final = inf (deve ser um número finito)."},
      {".TRAN 1e-3 -nan BE",
       "Valor não finito no comando .TRAN: passo = -nan (deve ser um número finito)."},
      {".TRAN 1e-3 1e-300 BE", ""},
  };
  for (const Case& c : cases) {
    NetlistRead r;
    const bool read = r.Read(std::string("V1 1 0 DC 1\nR1 1 0 1\n") + c.line + "\n");
    EXPECT_EQ(read, c.message[0] == '\0') << c.line;
    if (c.message[0] != '\0') {
      EXPECT_EQ(r.LastLine(), c.message);
    }
  }
}

}  // namespace
