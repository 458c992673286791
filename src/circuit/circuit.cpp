#include "circuit/circuit.h"

#include <cassert>
#include <cstdio>

#include "foundation/message_log.h"

const KindInfo* FindKind(char letter) {
  for (const KindInfo& info : kKindTable)
    if (info.letter == letter) return &info;
  return nullptr;
}

void Circuit::Reset() {
  // The records are cleared too, so that no field of an earlier run survives into this one
  // (the reader writes only the fields its kind uses).
  ElementTable.fill(Element{});
  VariableTable.fill(VariableName{});
  elementCount = 0;
  variableCount = 0;
  nodeCount = 0;
  nodeOverflow = false;
  lineNumber = 0;
  sourcePointCount = 0;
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

// "j", "jx" or "jy" followed by the element's stored name (at most 12 characters in all).
void SetCurrentName(VariableName& entry, const char* prefix, const Element& e) {
  char text[sizeof entry.chars + 4];
  std::snprintf(text, sizeof text, "%s%s", prefix, e.name.c_str());
  entry.Set(text);
}

// Adds `count` current unknowns (1 or 2) for element e; both are counted before the limit is
// checked. On overflow the count is left at its last valid value, so that nothing indexes the
// VariableTable past its end after the run has ended.
bool AddCurrents(Circuit& circuit, MessageLog& log, Element& e, int count) {
  if (circuit.variableCount + count > kMaxUnknowns) {
    log.log_message("As correntes extra excederam o número de variáveis permitido (%d).",
                    kMaxUnknowns);
    return false;
  }
  if (count == 1) {
    e.x = ++circuit.variableCount;
    SetCurrentName(circuit.VariableTable[e.x], "j", e);
  } else {
    e.x = ++circuit.variableCount;
    e.y = ++circuit.variableCount;
    SetCurrentName(circuit.VariableTable[e.x], "jx", e);
    SetCurrentName(circuit.VariableTable[e.y], "jy", e);
  }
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
        if (!AddCurrents(circuit, log, e, 1)) return false;
        break;
      case ExtraCurrents::kTwo:
        if (!AddCurrents(circuit, log, e, 2)) return false;
        break;
      case ExtraCurrents::kBorrowsInductors:
        // a and b hold the element indexes of the two inductors, read (and so assigned)
        // before this line.
        assert(e.a >= 1 && e.a <= circuit.elementCount && e.b >= 1 && e.b <= circuit.elementCount);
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
