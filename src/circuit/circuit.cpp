#include "circuit/circuit.h"

#include <string>

#include "shell/message_log.h"

const KindInfo* FindKind(char letter) {
  for (const KindInfo& info : kKindTable)
    if (info.letter == letter) return &info;
  return nullptr;
}

void Circuit::Reset() {
  elementCount = 0;
  variableCount = 0;
  nodeCount = 0;
  nodeOverflow = false;
  VariableTable[0].Set("0");
}

int FindOrAddNode(Circuit& circuit, MessageLog& log, std::string_view name) {
  for (int i = 0; i <= circuit.variableCount; ++i)
    if (circuit.VariableTable[i] == name) return i;
  if (circuit.variableCount >= kMaxUnknowns) {
    log.log_message("O programa so aceita até %d nós.", kMaxUnknowns);
    circuit.nodeOverflow = true;
    return kMaxUnknowns;
  }
  ++circuit.variableCount;
  circuit.VariableTable[circuit.variableCount].Set(name);
  return circuit.variableCount;
}

namespace {

bool AddCurrent(Circuit& circuit, MessageLog& log, const char* prefix, const Element& e,
                int& index) {
  if (++circuit.variableCount > kMaxUnknowns) {
    log.log_message("As correntes extra excederam o número de variáveis permitido (%d).",
                    kMaxUnknowns);
    return false;
  }
  index = circuit.variableCount;
  circuit.VariableTable[index].Set(std::string(prefix) + std::string(e.name.View()));
  return true;
}

}  // namespace

bool AssignExtraCurrents(Circuit& circuit, MessageLog& log) {
  circuit.nodeCount = circuit.variableCount;
  for (Element& e : circuit.Elements()) {
    const KindInfo* info = FindKind(e.Kind());
    if (info == nullptr) continue;
    switch (info->currents) {
      case ExtraCurrents::kNone:
        break;
      case ExtraCurrents::kOne:
        if (!AddCurrent(circuit, log, "j", e, e.x)) return false;
        break;
      case ExtraCurrents::kTwo:
        // Both currents are counted before the limit is checked.
        circuit.variableCount += 2;
        if (circuit.variableCount > kMaxUnknowns) {
          log.log_message("As correntes extra excederam o número de variáveis permitido (%d).",
                          kMaxUnknowns);
          return false;
        }
        e.x = circuit.variableCount - 1;
        e.y = circuit.variableCount;
        circuit.VariableTable[e.x].Set("jx" + std::string(e.name.View()));
        circuit.VariableTable[e.y].Set("jy" + std::string(e.name.View()));
        break;
      case ExtraCurrents::kBorrowsInductors:
        e.x = circuit.ElementTable[e.a].x;
        e.y = circuit.ElementTable[e.b].x;
        break;
    }
  }
  log.log_message("Variáveis: ");
  for (int i = 0; i <= circuit.variableCount; ++i)
    log.log_message("%d: %s", i, circuit.VariableTable[i].c_str());
  log.log_message("O circuito tem %d nós, %d variáveis e %d elementos.", circuit.nodeCount,
                  circuit.variableCount, circuit.elementCount);
  return true;
}
