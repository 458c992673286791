// vorn_exact_reference: writes the closed-form solution of one example circuit.
//
//   vorn_exact_reference CASE TABLE OUTPUT
//
// CASE names an example of examples/ (its file name without ".net"). TABLE is the table the
// run of that example wrote; it gives the number of rows (and, for the noise source, the
// drawn levels). OUTPUT receives a table of the same layout as a run's: a header "t name …"
// and one row per row of TABLE, at the times a run reaches them: the internal step added
// again and again from 0, every m-th point listed. The formulas below hold the element
// values of each netlist; keep the two in step.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- waveforms of the independent sources (volts or amperes; t in seconds) ----

// Damped sine limited to nc cycles after the delay; before it, the level at the phase.
double Sine(double t, double off, double a, double f, double td, double alpha, double phaseDeg,
            double nc) {
  if (t < td) return off + a * std::sin(kPi * phaseDeg / 180);
  const double tau = t - td;
  if (tau * f >= nc) return off;
  return off + a * std::exp(-alpha * tau) * std::sin(2 * kPi * (f * tau + phaseDeg / 360));
}

// Trapezoidal pulse train of nc periods; a zero rise or fall time lasts one internal step h.
// A period of zero gives one single pulse.
struct Pulse {
  double a1, a2, td, tr, tf, ton, period, nc;

  double Rise(double h) const { return tr == 0 ? h : tr; }
  double Fall(double h) const { return tf == 0 ? h : tf; }

  double At(double t, double h) const {
    if (t < td) return a1;
    double tau = t - td;
    if (period > 0) {
      const double c = tau / period;
      if (c >= nc) return a1;
      tau -= std::trunc(c) * period;
    }
    const double rise = Rise(h);
    if (tau <= rise) return a1 + (a2 - a1) * tau / rise;
    tau -= rise;
    if (tau <= ton) return a2;
    tau -= ton;
    const double fall = Fall(h);
    if (tau > fall) return a1;
    return a2 + (a1 - a2) * tau / fall;
  }

  // Corners of the waveform, where its slope changes.
  std::vector<double> Corners(double h, double tEnd) const {
    std::vector<double> c{td};
    const int periods = period > 0 ? int(std::ceil(nc)) : 1;
    for (int k = 0; k < periods; ++k) {
      const double s = td + k * period;
      if (s > tEnd) break;
      for (double d : {0.0, Rise(h), Rise(h) + ton, Rise(h) + ton + Fall(h)}) c.push_back(s + d);
    }
    return c;
  }
};

// ---- first-order RC low-pass driven by a piecewise-linear source ----
// v' = (u − v)/tau. Over an interval where u is linear with slope s the solution is exact:
// v(b) = u(b) − s·tau + (v(a) − u(a) + s·tau)·exp(−(b − a)/tau).
struct FirstOrder {
  std::function<double(double)> u;
  std::vector<double> corners;  // sorted times where the slope of u changes
  double tau;
  double v;
  double t = 0;

  void Advance(double tNext) {
    std::vector<double> stops;
    for (double c : corners)
      if (c > t && c < tNext) stops.push_back(c);
    stops.push_back(tNext);
    for (double b : stops) {
      const double a = t;
      if (b > a) {
        const double ua = u(a), ub = u(b);
        const double s = (ub - ua) / (b - a);
        v = ub - s * tau + (v - ua + s * tau) * std::exp(-(b - a) / tau);
      }
      t = b;
    }
  }
};

// ---- underdamped second-order low-pass, unit step at t = 0 from rest ----
// H(s) = w0²/(s² + 2·zeta·w0·s + w0²).
struct SecondOrderStep {
  double w0, zeta;
  double Wd() const { return w0 * std::sqrt(1 - zeta * zeta); }
  double Value(double t) const {
    const double a = zeta * w0, wd = Wd();
    return 1 - std::exp(-a * t) * (std::cos(wd * t) + a / wd * std::sin(wd * t));
  }
  double Slope(double t) const {
    const double wd = Wd();
    return w0 * w0 / wd * std::exp(-zeta * w0 * t) * std::sin(wd * t);
  }
};

// Real root of v³ + p·v + q = 0 for p > 0 (Cardano: one real root).
double CubicRoot(double p, double q) {
  const double d = std::sqrt(q * q / 4 + p * p * p / 27);
  return std::cbrt(-q / 2 + d) + std::cbrt(-q / 2 - d);
}

// Open-circuit output of a logic gate: k·(u − V/2) + V/2 limited to [0, V].
double GateLaw(double k, double u, double vmax) {
  const double vo = k * (u - vmax / 2) + vmax / 2;
  return vo >= vmax ? vmax : (vo <= 0 ? 0 : vo);
}

struct Gates {
  double vmax, gain;
  double Inverter(double a) const { return GateLaw(-gain, a, vmax); }
  double And(double a, double b, double sign) const {
    return GateLaw(sign * gain, a > b ? b : a, vmax);
  }
  double Or(double a, double b, double sign) const {
    return GateLaw(sign * gain, a > b ? a : b, vmax);
  }
  double Xor(double a, double b, double sign) const {
    const double k0 = sign * gain;
    if (a + b > vmax) return GateLaw(-k0, a > b ? b : a, vmax);
    return GateLaw(k0, a > b ? a : b, vmax);
  }
};

// ---- the cases ----

using Row = std::vector<double>;  // the row of the run's table at this time, time first

struct Case {
  double h;  // internal step, s
  int m;     // internal steps per listed row
  std::vector<std::string> columns;
  // Values at time t (index: listed row number; row: the run's row there).
  std::function<std::vector<double>(double t, size_t index, const Row& row,
                                    const std::vector<std::string>& header)>
      values;
};

double Column(const Row& row, const std::vector<std::string>& header, const char* name) {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return row[i];
  std::fprintf(stderr, "vorn_exact_reference: coluna %s ausente na tabela\n", name);
  std::exit(2);
}

std::map<std::string, Case> MakeCases() {
  std::map<std::string, Case> cases;

  // 10 V over 1 kΩ and 2 kΩ in series.
  cases["divisor_resistivo"] = {1e-4, 1, {"1", "2", "jV1"}, [](double, size_t, const Row&, auto&) {
    return std::vector<double>{10, 10 * 2000.0 / 3000, -10 / 3000.0};
  }};

  // Inverting amplifier: gain −R2/R1 = −10; the inverting input is a virtual ground.
  cases["amplificador_inversor"] = {1e-5, 1, {"ent", "neg", "sai", "jV1"},
                                    [](double t, size_t, const Row&, auto&) {
    const double vin = Sine(t, 0, 0.1, 1000, 0, 0, 0, 10);
    return std::vector<double>{vin, 0, -10 * vin, -vin / 1000};
  }};

  // Controlled sources driven by v1 = sin(2π·1000·t); each node follows from its source law.
  cases["fontes_controladas"] = {1e-5, 1, {"1", "2", "3", "5", "4", "7", "6", "8", "9", "10", "11"},
                                 [](double t, size_t, const Row&, auto&) {
    const double v = Sine(t, 0, 1, 1000, 0, 0, 0, 10);
    return std::vector<double>{v,         10 * v,        v,         2 * v,     v, v, v,
                               v * v, 1 + v + v * v, v / 2, v / 2};
  }};

  // One resistor per waveform: each node voltage is its source's value.
  cases["formas_de_onda"] = {1e-5, 1, {"1", "2", "3", "4", "5", "6"},
                             [](double t, size_t index, const Row& row, auto& header) {
    const double h = 1e-5;
    const Pulse p3{0, 1, 0.2e-3, 0.1e-3, 0.1e-3, 0.5e-3, 1e-3, 3};
    const Pulse p6{0, 1e-3, 1e-3, 0, 0, 0.5e-3, 0, 1};
    // Noise: 0 at t = 0, then a level drawn in [−1, 1]: the reference is the drawn level
    // held to that range.
    const double noise = index == 0 ? 0 : std::clamp(Column(row, header, "4"), -1.0, 1.0);
    return std::vector<double>{5, Sine(t, 0.5, 2, 1000, 0.5e-3, 500, 90, 3), p3.At(t, h), noise,
                               1e-3 * 1000, 1000 * p6.At(t, h)};
  }};

  // Load line of 4 V and 250 Ω across the piecewise-linear resistor: the operating point
  // on its rising segment through (2 V, 2 mA) and (3 V, 12 mA) is v = 17/7 V.
  cases["gmin_negative_resistance"] = {1e-4, 1, {"1", "2", "jV1"},
                                       [](double, size_t, const Row&, auto&) {
    const double v = 17.0 / 7;
    return std::vector<double>{4, v, -(4 - v) / 250};
  }};

  // LC tank, 1 mH and 1 µF, capacitor at 1 V: v = cos(w0·t), i = sin(w0·t)/(w0·L).
  cases["lc_tank"] = {1e-6, 1, {"1", "jL1"}, [](double t, size_t, const Row&, auto&) {
    const double l = 1e-3, c = 1e-6, w0 = 1 / std::sqrt(l * c);
    return std::vector<double>{std::cos(w0 * t), std::sin(w0 * t) / (w0 * l)};
  }};

  // Series RLC, 20 Ω, 10 mH, 1 µF, step of 1 V from rest.
  cases["rlc_series"] = {1e-6, 1, {"1", "2", "3", "jL1", "jV1"},
                         [](double t, size_t, const Row&, auto&) {
    const double r = 20, l = 10e-3, c = 1e-6, w0 = 1 / std::sqrt(l * c);
    const SecondOrderStep s{w0, r / 2 * std::sqrt(c / l)};
    const double i = c * s.Slope(t);
    return std::vector<double>{1, 1 - r * i, s.Value(t), i, -i};
  }};

  // Unity-gain Sallen-Key low-pass: w0 = 1/√(R1·R2·C1·C2), 2·zeta/w0 = C2·(R1 + R2).
  cases["filtro_ativo"] = {1e-6, 1, {"1", "2", "3", "4", "jV1"},
                           [](double t, size_t, const Row&, auto&) {
    const double r1 = 1e4, r2 = 1e4, c1 = 20e-9, c2 = 10e-9;
    const double w0 = 1 / std::sqrt(r1 * r2 * c1 * c2);
    const SecondOrderStep s{w0, c2 * (r1 + r2) * w0 / 2};
    const double v3 = s.Value(t), v2 = v3 + r2 * c2 * s.Slope(t);
    return std::vector<double>{1, v2, v3, v3, -(1 - v2) / r1};
  }};

  // Ideal transformer 1:2 with 100 Ω: the primary sees 100/2² = 25 Ω behind 10 Ω.
  cases["transformer"] = {1e-5, 1, {"1", "2", "3", "jV1"}, [](double t, size_t, const Row&, auto&) {
    const double v1 = Sine(t, 0, 1, 1000, 0, 0, 0, 10), v2 = v1 * 25 / 35;
    return std::vector<double>{v1, v2, 2 * v2, -(v1 - v2) / 10};
  }};

  // RL step, 100 Ω and 10 mH (tau = 0.1 ms), the same for the L and the X inductor.
  cases["rl_indutores"] = {1e-6, 1, {"1", "2", "3", "jL1", "jV1"},
                           [](double t, size_t, const Row&, auto&) {
    const double e = std::exp(-t / 1e-4), i = (1 - e) / 100;
    return std::vector<double>{1, e, e, i, -2 * i};
  }};

  // Gyrator of 1 kΩ loaded by 1 µF: an inductor of r²·C = 1 H; step through 1 kΩ.
  // The gyrator's port-1 current v3/r equals the inductor current, so v3 = r·i.
  cases["indutor_girador"] = {1e-5, 1, {"1", "2", "3", "jV1"},
                              [](double t, size_t, const Row&, auto&) {
    const double e = std::exp(-t / 1e-3);
    return std::vector<double>{1, e, 1 - e, -(1 - e) / 1000};
  }};

  // Clipper: 10 V sine over 1 kΩ into 10 kΩ, held between −0.7 V and 5.1 V.
  cases["ceifador_zener"] = {1e-5, 1, {"1", "2"}, [](double t, size_t, const Row&, auto&) {
    const double v1 = Sine(t, 0, 10, 1000, 0, 0, 0, 5);
    return std::vector<double>{v1, std::clamp(v1 * 10000 / 11000, -0.7, 5.1)};
  }};

  // Ideal integrator, RC = 1 ms, input sin(w·t): vout = −(1 − cos(w·t))/(w·RC).
  cases["integrador_opamp"] = {1e-6, 1, {"1", "2", "3"}, [](double t, size_t, const Row&, auto&) {
    const double w = 2 * kPi * 500, rc = 1e4 * 100e-9;
    return std::vector<double>{Sine(t, 0, 1, 500, 0, 0, 0, 10), 0,
                               -(1 - std::cos(w * t)) / (w * rc)};
  }};

  // Multiplier of gain 2 and divider of gain 0.5.
  cases["modulador_am"] = {1e-6, 1, {"1", "2", "3", "4"}, [](double t, size_t, const Row&, auto&) {
    const double p = Sine(t, 0, 1, 10000, 0, 0, 0, 100), m = Sine(t, 1, 0.5, 500, 0, 0, 0, 5);
    return std::vector<double>{p, m, 2 * p * m, 0.5 * (2 * p * m) / m};
  }};

  // j = 1e-3·v + 1e-4·v² across the source; 1 kΩ in series with j = 1e-3·v + 1e-3·v³:
  // (v1 − v2)/1000 = 1e-3·v2 + 1e-3·v2³, that is v2³ + 2·v2 − v1 = 0.
  cases["resistor_polinomial"] = {1e-5, 1, {"1", "2", "jV1"},
                                  [](double t, size_t, const Row&, auto&) {
    const double v1 = Sine(t, 0, 5, 1000, 0, 0, 0, 5), v2 = CubicRoot(2, -v1);
    return std::vector<double>{v1, v2, -(1e-3 * v1 + 1e-4 * v1 * v1 + (v1 - v2) / 1000)};
  }};

  // The seven gates (V = 5, A = 20, R = 100 Ω) into 10 kΩ: output = law·RL/(R + RL).
  cases["portas_logicas"] = {1e-5, 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                             [](double t, size_t, const Row&, auto&) {
    const double h = 1e-5, load = 10000.0 / 10100;
    const double a = Pulse{0, 5, 0, 1e-3, 1e-3, 0, 2e-3, 2}.At(t, h);
    const double b = Pulse{0, 5, 0, 2e-3, 2e-3, 0, 4e-3, 1}.At(t, h);
    const Gates g{5, 20};
    return std::vector<double>{a,
                               b,
                               load * g.Inverter(a),
                               load * g.And(a, b, 1),
                               load * g.And(a, b, -1),
                               load * g.Or(a, b, 1),
                               load * g.Or(a, b, -1),
                               load * g.Xor(a, b, 1),
                               load * g.Xor(a, b, -1)};
  }};

  return cases;
}

// First-order cases keep the state of the exact solution from row to row.
struct FirstOrderCase {
  double h;
  int m;
  std::vector<std::string> columns;
  FirstOrder filter;
  double r;  // series resistance, Ω
  std::vector<double> extra;  // constant columns after 1, 2, jV1 (none, or the control)
};

bool MakeFirstOrder(const std::string& name, FirstOrderCase& out) {
  if (name == "rc_lowpass") {  // step of 1 V, 1 kΩ, 1 µF from 0 V (UIC)
    out = {1e-5, 1, {"1", "2", "jV1"}, {[](double) { return 1.0; }, {}, 1e-3, 0}, 1000, {}};
    return true;
  }
  if (name == "demo") {  // pulse train of 0 to 1 V, 1 kΩ, 100 nF, from the operating point 0
    // Its edges of 1 µs are shorter than the 10 µs step: a run sees the source only at its
    // time points, so the input is taken as the straight line between those samples (no
    // corners between time points) and the answer is exact for that input.
    const Pulse p{0, 1, 1e-4, 1e-6, 1e-6, 5e-4, 1e-3, 5};
    const double h = 1e-5;
    out = {h, 1, {"1", "2", "jV1"}, {[p, h](double t) { return p.At(t, h); }, {}, 1e-4, 0}, 1000,
           {}};
    return true;
  }
  if (name == "capacitor_controlado") {  // q = K·vc·v with vc = 2 V: C = 1 µF, step at 0.5 ms
    const Pulse p{0, 1, 0.5e-3, 0, 0, 1, 2, 1};
    const double h = 1e-6;
    out = {h, 1, {"1", "2", "jV1", "3"},
           {[p, h](double t) { return p.At(t, h); }, p.Corners(h, 1), 1000 * 0.5e-6 * 2, 0}, 1000,
           {2}};
    return true;
  }
  return false;
}

bool ReadRows(const std::string& path, std::vector<std::string>& header, std::vector<Row>& rows) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  std::istringstream words(line);
  for (std::string w; words >> w;) header.push_back(w);
  while (std::getline(in, line)) {
    std::istringstream numbers(line);
    Row row;
    for (double v; numbers >> v;) row.push_back(v);
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return !rows.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: vorn_exact_reference CASO TABELA SAIDA\n");
    return 2;
  }
  const std::string name = argv[1];
  std::vector<std::string> header;
  std::vector<Row> rows;
  if (!ReadRows(argv[2], header, rows)) {
    std::fprintf(stderr, "vorn_exact_reference: tabela %s ilegível ou vazia\n", argv[2]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "w");
  if (!out) {
    std::fprintf(stderr, "vorn_exact_reference: não foi possível criar %s\n", argv[3]);
    return 2;
  }

  const auto cases = MakeCases();
  FirstOrderCase first;
  const auto found = cases.find(name);
  const bool isFirst = found == cases.end() && MakeFirstOrder(name, first);
  if (found == cases.end() && !isFirst) {
    std::fprintf(stderr, "vorn_exact_reference: caso desconhecido %s\n", name.c_str());
    std::fclose(out);
    return 2;
  }
  const double h = isFirst ? first.h : found->second.h;
  const int m = isFirst ? first.m : found->second.m;
  const auto& columns = isFirst ? first.columns : found->second.columns;
  if (isFirst) first.filter.v = first.filter.u(0);  // the operating point (or IC) at t = 0

  std::fprintf(out, "t");
  for (const auto& c : columns) std::fprintf(out, " %s", c.c_str());
  std::fprintf(out, "\n");
  double t = 0;  // accumulated as a run accumulates it
  for (size_t index = 0; index < rows.size(); ++index) {
    if (index > 0)
      for (int k = 0; k < m; ++k) t += h;
    std::vector<double> v;
    if (isFirst) {
      if (index == 0 && name == "rc_lowpass") first.filter.v = 0;  // IC = 0 with UIC
      first.filter.Advance(t);
      const double u = first.filter.u(t), vc = first.filter.v;
      v = {u, vc, -(u - vc) / first.r};
      v.insert(v.end(), first.extra.begin(), first.extra.end());
    } else {
      v = found->second.values(t, index, rows[index], header);
    }
    std::fprintf(out, "%.17g", t);
    for (double x : v) std::fprintf(out, " %.12g", x);
    std::fprintf(out, "\n");
  }
  std::fclose(out);
  return 0;
}
