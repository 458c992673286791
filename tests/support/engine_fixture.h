#pragma once

// A circuit built in code with its engine, run settings and parameters-window controls, for
// stamp tests and for short whole runs. Everything large is on the heap.
//
//   EngineFixture f;
//   f.Add("R1", {"1", "0"}, {1000});
//   f.AddSource("V1", "1", "0", 'D', {5});
//   ASSERT_TRUE(f.Finish());
//   f.StampAll();                     // or f.Stamp(f.Find("R1"))
//   EXPECT_DOUBLE_EQ(f.M(1, 1), 1e-3);
//   f.SetTiming(1e-3, 1e-4, 1);       // final time, step, internal steps per row
//   EXPECT_EQ(f.Run(), RunOutcome::kSucceeded);
//   auto rows = f.TableRows();        // every data row as numbers, time first

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/parameters_model.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"
#include "engine/newton.h"
#include "engine/run_context.h"
#include "engine/stamp_element.h"
#include "engine/transient.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"

struct EngineFixture {
  std::unique_ptr<Circuit> circuit = std::make_unique<Circuit>();
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  RunSettings settings;
  ParametersControls controls;
  MessageLog log;
  RunMonitor quiet;       // never asks for a stop
  long fakeClock = 1000;  // seconds; the engine's clock reads it

  EngineFixture() {
    circuit->Reset();
    engine->clock = [this] { return fakeClock; };
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name()
                                       : std::string("engine_fixture");
    for (char& ch : name)
      if (ch == '/') ch = '_';
    // The process id keeps apart the same test run by other builds at the same time.
    settings.Etabela = ::testing::TempDir() + name + "_" + std::to_string(::getpid()) + ".tab";
    SetTiming(1e-3, 1e-4, 1);
  }
  ~EngineFixture() { std::remove(settings.Etabela.c_str()); }

  int Node(std::string_view name) { return FindOrAddNode(*circuit, log, name); }

  // Adds an element named name (kind letter first) on the given nodes (a, b, c, d in order)
  // with value[0..] = values and degree = number of values − 1 (0 when none are given).
  // hasNonlinear follows the kind table.
  ::Element& Add(std::string_view name, std::initializer_list<std::string_view> nodes,
                 std::initializer_list<double> values = {}) {
    ::Element& e = circuit->ElementTable[++circuit->elementCount];
    e = ::Element{};
    e.name.Set(name);
    int* slots[] = {&e.a, &e.b, &e.c, &e.d};
    int i = 0;
    for (std::string_view node : nodes) *slots[i++] = Node(node);
    i = 0;
    for (double v : values) e.value[i++] = v;
    e.degree = values.size() == 0 ? 0 : int(values.size()) - 1;
    if (const KindInfo* info = FindKind(e.Kind())) {
      if (info->nonlinear == Nonlinearity::kAlways ||
          (info->nonlinear == Nonlinearity::kWhenPolynomial && e.degree >= 1))
        circuit->hasNonlinear = true;
    }
    return e;
  }

  // An I or V source of waveform 'D', 'S', 'P' or 'N'.
  ::Element& AddSource(std::string_view name, std::string_view plus, std::string_view minus,
                       char waveform, std::initializer_list<double> values) {
    ::Element& e = Add(name, {plus, minus}, values);
    e.degree = 0;
    e.y = waveform;
    return e;
  }

  // Gives the extra currents (logging the unknowns); call once all elements are in.
  [[nodiscard]] bool Finish() {
    const bool ok = AssignExtraCurrents(*circuit, log);
    engine->system.n = circuit->variableCount;
    return ok;
  }

  ::Element& Find(std::string_view name) {
    for (::Element& e : circuit->Elements())
      if (e.name == name) return e;
    ADD_FAILURE() << "no element " << name;
    return circuit->ElementTable[0];
  }
  // VariableTable index of a node or current name ("1", "jV1"), −1 if absent.
  int Var(std::string_view name) const {
    for (int k = 0; k <= circuit->variableCount; ++k)
      if (circuit->VariableTable[k] == name) return k;
    return -1;
  }

  // The run as the engine sees it, with the given monitor (one that never stops by default).
  RunContext Ctx(RunMonitor* monitor = nullptr) {
    return MakeRunContext(*circuit, *engine, settings, controls, log,
                          monitor != nullptr ? *monitor : quiet);
  }
  StampContext Context() { return PointStampContext(Ctx()); }
  // Clears the system and stamps one element, or all of them.
  void Stamp(::Element& e) {
    engine->system.n = circuit->variableCount;
    engine->system.Clear();
    (void)StampElement(e, Context());
  }
  void StampAll() { StampCircuit(Ctx()); }
  double M(int row, int column) const { return engine->system.Cell(row, column); }
  double Rhs(int row) const { return engine->system.Cell(row, circuit->variableCount + 1); }

  // Final time, step between rows and internal steps per row, as the settings would hold.
  void SetTiming(double finalTime, double step, long internal) {
    settings.Etempo = finalTime;
    settings.Epasso = step;
    settings.Einterno = internal;
    settings.totalSteps = std::lround(finalTime / step * double(internal));
    settings.internalStep = step / double(internal);
  }

  RunOutcome Run() { return RunTransient(Ctx()); }

  bool Logged(std::string_view text) const {
    for (const std::string& line : log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> TableLines() const {
    std::vector<std::string> lines;
    std::ifstream in(settings.Etabela);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The data rows as numbers (the header skipped).
  std::vector<std::vector<double>> TableRows() const {
    std::vector<std::vector<double>> rows;
    const std::vector<std::string> lines = TableLines();
    for (size_t i = 1; i < lines.size(); ++i) {
      std::istringstream in(lines[i]);
      std::vector<double>& row = rows.emplace_back();
      for (double v; in >> v;) row.push_back(v);
    }
    return rows;
  }
};
