/*
 * Paces the servicing of long work and turns the progress of a run into text. Begin or BeginWork
 * restarts the clocks, the work's ticks lead to Check at an adaptive stride, and Check, at service
 * intervals, refreshes the shared progress record, tells the listeners and calls Service. End
 * stores the final state and does both once more. The text functions only read a progress record,
 * so the title, status text and batch line all derive from the same numbers.
 */
#include "foundation/run_monitor.h"

#include <algorithm>
#include <cstdio>

namespace {

// Clock readings come at least this far apart (the stride doubles while they come
// sooner) and not much further than kSlowCheck (beyond it the stride shrinks at once in
// proportion), so that the clock costs nothing measurable and a service is never late by
// much more than kSlowCheck.
constexpr auto kFastCheck = std::chrono::microseconds(500);
constexpr auto kSlowCheck = std::chrono::milliseconds(4);
// Bounds how many ticks can pass unseen when very quick work suddenly turns slow.
constexpr long kMaxStride = 1024;

double Seconds(RunMonitor::Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// FormatDuration into a fixed buffer.
void Duration(double seconds, char* buffer, std::size_t size) {
  // Negative values and NaN fail the comparison and count as 0. 3725.9 s becomes 3725 and prints
  // as "1:02:05".
  const long s = seconds > 0 ? long(seconds) : 0;
  if (s >= 3600)
    std::snprintf(buffer, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buffer, size, "%ld:%02ld", s / 60, s % 60);
}

}  // namespace

RunAxis RunAxis::Make(const char* name, const char* unit, const char* points) {
  RunAxis axis;
  std::snprintf(axis.name, sizeof axis.name, "%s", name);
  std::snprintf(axis.unit, sizeof axis.unit, "%s", unit);
  // Only the pointer is kept, unlike name and unit, so the text must outlive every copy of the
  // axis.
  axis.points = points;
  return axis;
}

int RunProgress::Percent() const {
  if (state == RunState::kIdle) return 0;
  if (state == RunState::kSucceeded) return 100;
  if (total <= 0) return 0;
  // Integer division rounds down: 999 of 1000 points is 99. The clamp keeps the result in 0..100
  // even if done passes total.
  return int(std::clamp(done * 100 / total, 0L, 100L));
}

double RunProgress::Remaining() const {
  if (done <= 0 || elapsed <= 0) return -1;
  // Assumes the remaining points cost as much as the past ones: 25 of 100 points in 10 s leave 30
  // s.
  return elapsed * double(total - done) / double(done);
}

std::string FormatDuration(double seconds) {
  char buffer[32];
  Duration(seconds, buffer, sizeof buffer);
  return buffer;
}

std::string RunTitle(const RunProgress& progress) {
  if (!progress.Running()) return "VORN";
  return "VORN - " + std::to_string(progress.Percent()) + "%";
}

namespace {

// "passo 2 de 5" and a gap during a ".STEP" series, empty otherwise.
void StepPrefix(const RunProgress& progress, const char* gap, char* buffer, std::size_t size) {
  if (progress.steps <= 0)
    buffer[0] = '\0';
  else
    std::snprintf(buffer, size, "passo %d de %d%s", progress.step, progress.steps, gap);
}

std::string StatusWithoutStep(const RunProgress& progress);

}  // namespace

std::string RunStatusText(const RunProgress& progress) {
  std::string text = StatusWithoutStep(progress);
  // Success and failure texts carry no step, and the idle text stays empty.
  if (progress.state != RunState::kRunning && progress.state != RunState::kInterrupted)
    return text;
  char step[48];
  StepPrefix(progress, "    ", step, sizeof step);
  return step + text;
}

namespace {

std::string StatusWithoutStep(const RunProgress& progress) {
  char buffer[200];
  const std::string elapsed = FormatDuration(progress.elapsed);
  switch (progress.state) {
    case RunState::kIdle:
      return {};
    case RunState::kRunning: {
      const double left = progress.Remaining();
      const RunAxis& axis = progress.axis;
      // The temporary string from FormatDuration lives until the end of this call, so its c_str()
      // is valid while snprintf reads it.
      std::snprintf(buffer, sizeof buffer, "%s = %g %s de %g %s    decorrido %s    restante %s",
                    axis.name, progress.time, axis.unit, progress.finalTime, axis.unit,
                    elapsed.c_str(), left < 0 ? "?" : FormatDuration(left).c_str());
      return buffer;
    }
    case RunState::kSucceeded:
      std::snprintf(buffer, sizeof buffer, "Análise terminada com sucesso em %s.",
                    elapsed.c_str());
      return buffer;
    case RunState::kInterrupted:
      std::snprintf(buffer, sizeof buffer, "Análise interrompida em %s = %g %s, após %s.",
                    progress.axis.name, progress.time, progress.axis.unit, elapsed.c_str());
      return buffer;
    case RunState::kFailed:
      std::snprintf(buffer, sizeof buffer, "Análise terminada sem sucesso após %s.",
                    elapsed.c_str());
      return buffer;
  }
  return {};
}

}  // namespace

void FormatProgressLine(const RunProgress& progress, char* buffer, std::size_t size) {
  char left[32] = "?";
  const double remaining = progress.Remaining();
  // With no estimate yet, left keeps its "?".
  if (remaining >= 0) Duration(remaining, left, sizeof left);
  const double rate = progress.elapsed > 0 ? double(progress.done) / progress.elapsed : 0;
  const RunAxis& axis = progress.axis;
  char step[48];
  StepPrefix(progress, "  ", step, sizeof step);
  std::snprintf(buffer, size, "%3d%%  %s%s = %g %s de %g %s  %.0f %s/s  restante %s",
                progress.Percent(), step, axis.name, progress.time, axis.unit, progress.finalTime,
                axis.unit, rate, axis.points, left);
}

void RunMonitor::Begin(long totalPoints, double finalTime, const RunAxis& axis) {
  // A program-ending request outlives the start of a new run, so that run still finds it and
  // stops.
  if (stop_ != StopReason::kProgramEnding) stop_ = StopReason::kNone;
  // The step numbers come from SetStep, so a series sets them before each Begin; the fresh record
  // would otherwise lose them.
  progress_ = RunProgress{RunState::kRunning, 0, totalPoints, 0, finalTime, 0, axis,
                          stepNumber_, stepCount_};
  start_ = lastCheck_ = lastService_ = Clock::now();
  // With a countdown of 1 the very first Tick reads the clock, and the stride then grows from
  // there.
  stride_ = countdown_ = 1;
  Notify();
  Service();
}

void RunMonitor::Reset() {
  // Cleared here and not in Begin, so that the step numbers last across the runs of one series. A
  // pending stop request is left as it is.
  stepNumber_ = stepCount_ = 0;
  progress_ = RunProgress{};
  Notify();
}

// Leaves the run's progress untouched. The pointer is kept, not the text, so it must stay valid
// until EndWork.
void RunMonitor::BeginWork(const char* what) {
  work_ = what;
  lastCheck_ = lastService_ = Clock::now();
  stride_ = countdown_ = 1;
}

void RunMonitor::End(RunState state, long done, double time) {
  // The state changes before the listeners are told, so they already see the run as no longer
  // running.
  progress_.state = state;
  progress_.done = done;
  progress_.time = time;
  // Reads the clock afresh, since the last value from Check may be a whole service interval old.
  progress_.elapsed = Seconds(Clock::now() - start_);
  Notify();
  Service();
}

void RunMonitor::Check(long point, double time) {
  const Clock::time_point now = Clock::now();
  const Clock::duration sinceCheck = now - lastCheck_;
  lastCheck_ = now;
  // Quick work doubles the stride, 1, 2, 4 and so on up to 1024. A gap of 16 ms at stride 256 cuts
  // it to about 64, and never below 1. Between the two limits it stays.
  if (sinceCheck < kFastCheck)
    stride_ = std::min(stride_ * 2, kMaxStride);
  else if (sinceCheck > kSlowCheck)
    stride_ = std::max(1L, long(double(stride_) * Seconds(kSlowCheck) / Seconds(sinceCheck)));
  // Must come before the early return: a countdown left at 0 would send every following Tick here.
  countdown_ = stride_;
  if (now - lastService_ < kServiceInterval) return;
  // Taken before the listeners and Service run, so the time they use counts towards the next
  // interval.
  lastService_ = now;
  // Other long work is serviced too, but its point and time are ignored and the last run's
  // progress stays.
  if (Running()) {
    progress_.done = point;
    progress_.time = time;
    progress_.elapsed = Seconds(now - start_);
    Notify();
  }
  Service();
}

void RunMonitor::Notify() {
  // Listeners run inside this loop over the vector itself, so a listener must not add or remove
  // listeners during its call.
  for (auto& [handle, listener] : listeners_) listener(progress_);
}

int RunMonitor::AddListener(Listener listener) {
  listeners_.emplace_back(nextHandle_, std::move(listener));
  // Handles count up and are not reused, so an old handle cannot remove a later listener.
  return nextHandle_++;
}

void RunMonitor::RemoveListener(int handle) {
  std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}
