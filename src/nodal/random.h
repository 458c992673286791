#pragma once

#include <cstdint>

// The program's pseudo-random generator: outcomes 0..32767, the same sequence on every
// platform for the same seed (the classic linear congruential rand()).
class Random {
 public:
  static constexpr int kMax = 32767;
  void Seed(std::uint32_t seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return int((state_ / 65536u) % 32768u);
  }

 private:
  std::uint32_t state_ = 1;
};
