#include "shell/manual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(Manual, HasItsFirstLineAndEveryHeadingInOrder) {
  const std::vector<std::string> lines = ManualLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "Programa VORN - Análise nodal modificada no domínio do tempo com análise espectral.");
  const char* const headings[] = {
      "Elementos aceitos e linhas do netlist de entrada do programa:",
      "Operação:",
      "Métodos de integração numérica:",
      "Inicialização:",
      "Nomes dos nós:",
      "Elementos:",
      "Portas lógicas:",
      "Capacitâncias em semicondutores:",
      "Fontes de sinal:",
      "Controle de convergência:",
      "Gráficos:",
      "Análise espectral:",
      "Uso com linha de comando:",
  };
  auto at = lines.begin();
  for (const char* heading : headings) {
    const auto found = std::find(at, lines.end(), heading);
    ASSERT_NE(found, lines.end()) << "missing or out of order: " << heading;
    // Each heading opens a section with a body.
    ASSERT_LT(found + 2, lines.end());
    EXPECT_EQ(*(found + 1), "") << heading;
    EXPECT_NE(*(found + 2), "") << heading;
    at = found + 1;
  }
}

TEST(Manual, GivesTheSyntaxOfEveryLineKindAndMethod) {
  const std::string text(ManualText());
  for (const char* kind : {"R<nome>",
                           "N<nome>",
                           "C<nome>",
                           "L<nome>",
                           "X<nome>",
                           "B<nome>",
                           "I<nome>",
                           "V<nome>",
                           "G<nome>",
                           "E<nome>",
                           "F<nome>",
                           "H<nome>",
                           "O<nome>",
                           "K<nome>",
                           "D<nome>",
                           "M<nome>",
                           "Q<nome>",
                           "S<nome>",
                           "P<nome>",
                           "&<nome>",
                           "/<nome>",
                           "Y<nome>",
                           "><nome>",
                           ")<nome>",
                           "(<nome>",
                           "}<nome>",
                           "{<nome>",
                           "]<nome>",
                           "[<nome>",
                           "*<comentário>",
                           ".TRAN <tempo final> <passo> <método>",
                           "DC <valor>",
                           "SIN (",
                           "PULSE (",
                           "NOISE <amplitude>",
                           "BE ",
                           "FE ",
                           "TRAP ",
                           "GEAR[n]",
                           "ADMO[n]",
                           "examples/",
                           "vorn <netlist> [t]",
                           "vorn --batch"})
    EXPECT_NE(text.find(kind), std::string::npos) << kind;
}

}  // namespace
