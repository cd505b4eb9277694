#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The world's generator: seeded by the run so that every headless run repeats exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void reseed(uint64_t seed) { gen_.seed(seed); }
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
  }
  // Float in [min, max].
  float range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(gen_);
  }
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
