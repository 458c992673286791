#pragma once

// Long work on the program's one thread (the time loop and its Newton-Raphson iterations)
// calls RunMonitor::Tick very often. Every so many calls the monitor reads the wall clock;
// at intervals of kServiceInterval it tells its listeners of the progress and calls Service,
// where the window host processes window messages (or batch mode polls its signals and
// redraws its progress line). A stop asked for meanwhile ("Interromper análise", the window
// closed, SIGINT) is read by the time loop after each point.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class StopReason {
  kNone,
  kUser,             // "Interromper análise" (Esc)
  kProgramEnding,    // the main window closed, "Sair"
  kInterruptSignal,  // SIGINT in batch mode
  kTerminateSignal,  // SIGTERM in batch mode
};

enum class RunState {
  kIdle,         // no run since start-up
  kRunning,      // inside the time loop
  kSucceeded,    // ended with the success line
  kInterrupted,  // ended by a stop request, rows so far kept
  kFailed,       // ended by a zero pivot, non-convergence or a write error
};

// What the points of a run step through, for the progress texts: the simulated time
// ("t", s), a frequency ("f", Hz) or the value of a swept element ("V1", V). `points` is
// the word of the batch progress line's rate ("pontos/s", "frequências/s").
struct RunAxis {
  char name[16] = "t";
  char unit[8] = "s";
  const char* points = "pontos";

  static RunAxis Time() { return {}; }
  static RunAxis Frequency() { return Make("f", "Hz", "frequências"); }
  // name and unit are cut to their fields' room.
  static RunAxis Make(const char* name, const char* unit, const char* points = "pontos");
};

struct RunProgress {
  RunState state = RunState::kIdle;
  long done = 0;           // points solved
  long total = 0;          // points of the run, N + 1
  double time = 0;         // s, simulated time of the point being solved
  double finalTime = 0;    // s, time of the last point
  double elapsed = 0;      // s of wall time since the time loop began
  RunAxis axis;            // what time and finalTime measure: seconds, Hz, a swept value
  int step = 0, steps = 0;  // the step of a ".STEP" series and its number of steps; 0 without

  bool Running() const { return state == RunState::kRunning; }
  // Whole per cent of the points done: 100 once the run has succeeded, the share reached
  // by a run that was stopped or failed.
  int Percent() const;
  // Estimated wall seconds left, from the pace so far; negative while nothing is known.
  double Remaining() const;
};

class RunMonitor;

// "1:05" (minutes:seconds) or "2:03:07" beyond an hour; fractions of a second drop.
std::string FormatDuration(double seconds);
// The window title: "VORN - 37%" during a run, "VORN" otherwise.
std::string RunTitle(const RunProgress& progress);
// The status bar: "t = 0.0123 s de 0.1 s    decorrido 0:05    restante 0:31" during a run
// ("f = 1000 Hz de 1e+06 Hz …" during a frequency sweep, "V1 = 0.35 V de 5 V …" during a DC
// sweep), how the run ended and how long it took afterwards, empty before the first run.
// During a ".STEP" series (and when it was stopped) "passo 2 de 5    " comes first.
std::string RunStatusText(const RunProgress& progress);
// The progress line of batch mode on standard error, into buffer (no allocation):
// " 37%  t = 0.0123 s de 0.1 s  123456 pontos/s  restante 0:31" (" 37%  passo 2 de 5  t = …"
// during a ".STEP" series).
void FormatProgressLine(const RunProgress& progress, char* buffer, std::size_t size);

// The controls of "Análise" that the time loop itself reads; the window disables them while
// a run is in its time loop, so that the run sees the values it started with.
inline constexpr std::array<const char*, 4> kControlsReadWhileRunning{
    "CBBE", "CBgdiodo", "CBlistarprimeira", "Efatorgmin"};

class RunMonitor {
 public:
  using Clock = std::chrono::steady_clock;
  using Listener = std::function<void(const RunProgress&)>;
  static constexpr Clock::duration kServiceInterval = std::chrono::milliseconds(40);

  RunMonitor() = default;
  RunMonitor(const RunMonitor&) = delete;
  RunMonitor& operator=(const RunMonitor&) = delete;
  virtual ~RunMonitor() = default;

  // The time loop begins: totalPoints points up to finalTime. Clears any earlier stop
  // request (unless the program is ending), tells the listeners and services once, so that
  // the lines logged so far are shown at once. The axis says what "time" measures (the
  // simulated time by default; a frequency, a swept value).
  void Begin(long totalPoints, double finalTime, const RunAxis& axis = RunAxis::Time());
  // One step of work (a Newton-Raphson iteration) on point `point` at simulated time `time`.
  void Tick(long point, double time) {
    if (--countdown_ > 0) return;
    Check(point, time);
  }
  // The run has ended (state is how) after `done` points, the last listed one at `time`;
  // tells the listeners and services once more.
  void End(RunState state, long done, double time);

  // A new run starts (before its reading): the progress of the last one is forgotten, and
  // the listeners are told.
  void Reset();
  // The analyses that follow are step `step` (1-based) of a series of `steps`; the progress
  // texts say so until the next Reset.
  void SetStep(int step, int steps) {
    stepNumber_ = step;
    stepCount_ = steps;
    progress_.step = step;
    progress_.steps = steps;
  }

  // Asks the running work to stop at the next time point; the first reason stays.
  void RequestStop(StopReason reason) {
    if (stop_ == StopReason::kNone) stop_ = reason;
  }
  bool StopRequested() const { return stop_ != StopReason::kNone; }
  StopReason Reason() const { return stop_; }

  const RunProgress& Progress() const { return progress_; }
  bool Running() const { return progress_.Running(); }

  // Long work other than a run ("Plotar"), between BeginWork and EndWork, ticks the monitor
  // the same way and is serviced at the same intervals; it shows no progress and cannot be
  // stopped. Work() is its name while it lasts, nullptr otherwise.
  void BeginWork(const char* what);
  void EndWork() { work_ = nullptr; }
  const char* Work() const { return work_; }
  // A run in its time loop or other long work is in progress: the windows are live, and
  // commands that would start long work must refuse.
  bool Busy() const { return Running() || work_ != nullptr; }

  // Listeners are told at Begin, at every service and at End. Returns a handle.
  int AddListener(Listener listener);
  void RemoveListener(int handle);

 protected:
  // Called at Begin, at least every kServiceInterval of wall time while the work ticks, and
  // at End. The base does nothing.
  virtual void Service() {}

 private:
  void Check(long point, double time);
  void Notify();

  RunProgress progress_;
  const char* work_ = nullptr;
  StopReason stop_ = StopReason::kNone;
  int stepNumber_ = 0, stepCount_ = 0;
  long countdown_ = 1;  // ticks left before the next clock reading
  long stride_ = 1;     // ticks between clock readings, adapted to the pace of the work
  Clock::time_point start_{};
  Clock::time_point lastCheck_{};
  Clock::time_point lastService_{};
  std::vector<std::pair<int, Listener>> listeners_;
  int nextHandle_ = 1;
};

// Marks long work other than a run for as long as it lives.
class LongWork {
 public:
  LongWork(RunMonitor& monitor, const char* what) : monitor_(monitor) { monitor_.BeginWork(what); }
  ~LongWork() { monitor_.EndWork(); }
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

 private:
  RunMonitor& monitor_;
};
