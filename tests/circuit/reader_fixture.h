#pragma once

// Reads netlists written in the test through ReadNetlist, with fresh tables and controls.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/netlist_reader.h"
#include "circuit/parameters_model.h"
#include "foundation/message_log.h"

struct NetlistRead {
  std::unique_ptr<Circuit> circuit = std::make_unique<Circuit>();
  MessageLog log;
  ParametersControls controls;
  AnalysisCommand command;
  bool ok = false;

  // Reads "titulo" followed by `body` as the file's bytes (line ends as written in body).
  bool Read(const std::string& body) {
    const std::string text = "titulo\n" + body;
    return ReadBytes(text);
  }
  bool ReadBytes(const std::string& text) {
    circuit->Reset();
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    ok = ReadNetlist(*circuit, log, controls, file, "teste.net", command);
    std::fclose(file);
    return ok;
  }
  // The lines logged after "Lendo netlist teste.net:".
  std::vector<std::string> Lines() const {
    const auto& all = log.Lines();
    return all.empty() ? all : std::vector<std::string>(all.begin() + 1, all.end());
  }
  std::string LastLine() const { return log.Lines().empty() ? "" : log.Lines().back(); }
  const Element& At(int index) const { return circuit->ElementTable[size_t(index)]; }
  std::string NodeName(int index) const {
    return std::string(circuit->VariableTable[size_t(index)].View());
  }
};
