#pragma once

// Shared pieces of the plot tests: a fresh PlotState, a window host that records what core
// asks of it, and table files in a scratch folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "plot/plot_state.h"

struct RecordingHost : WindowHost {
  void Show(FormId form) override { shown.push_back(form); }
  void Hide(FormId) override {}
  void Invalidate(FormId form) override { invalidated.push_back(form); }
  bool WaitForParameters(ParametersControls&) override { return true; }
  bool WasShown(FormId form) const {
    return std::find(shown.begin(), shown.end(), form) != shown.end();
  }
  std::vector<FormId> shown, invalidated;
};

class PlotFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("vorn_plot_") + info->test_suite_name() + "_" + info->name() + "_" +
           std::to_string(getpid()));  // several builds may run these tests at once
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plot = std::make_unique<PlotState>();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes a file in the scratch folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  void List(std::vector<std::string> lines) { plot->Memo1.SetLines(std::move(lines)); }
  bool Logged(const std::string& line) const {
    const auto& lines = log.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  const Curve& CurveAt(int i) const { return plot->table->curves[size_t(i)]; }

  std::filesystem::path dir;
  std::unique_ptr<PlotState> plot;
  MessageLog log;
  RecordingHost host;
};
