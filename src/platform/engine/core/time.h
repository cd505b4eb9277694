#pragma once

#include <cstdint>

namespace engine {

// The world's clocks. Kept in integer nanoseconds so that many small steps add up exactly; converted to
// seconds only at the edges. Scaled time stops at scale 0 (pause, open map); real time never stops.
class Time {
 public:
  static constexpr int64_t kNsPerSecond = 1'000'000'000;

  // Saturates: a span past the clock's range (about 292 years) is its end, and no number is 0.
  static int64_t toNs(double seconds) {
    const double ns = seconds * kNsPerSecond + 0.5;
    if (!(ns == ns)) return 0;
    // 2^63 is exactly representable; every double below it converts.
    if (ns >= 9223372036854775808.0) return INT64_MAX;
    if (ns <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(ns);
  }
  // The moment `seconds` (negative read as 0) after `atNs`; a moment past the clock's range is its end.
  static int64_t after(int64_t atNs, double seconds) { return plus(atNs, toNs(seconds < 0 ? 0 : seconds)); }
  static int64_t plus(int64_t atNs, int64_t spanNs) {
    if (spanNs > 0 && atNs > INT64_MAX - spanNs) return INT64_MAX;
    if (spanNs < 0 && atNs < INT64_MIN - spanNs) return INT64_MIN;
    return atNs + spanNs;
  }
  static double toSeconds(int64_t ns) { return static_cast<double>(ns) / kNsPerSecond; }

  float deltaTime() const { return static_cast<float>(toSeconds(scaledDeltaNs_)); }
  float unscaledDeltaTime() const { return static_cast<float>(toSeconds(realDeltaNs_)); }
  double time() const { return toSeconds(scaledNs_); }
  double realtime() const { return toSeconds(realNs_); }
  int64_t scaledNs() const { return scaledNs_; }
  int64_t realNs() const { return realNs_; }
  int64_t scaledDeltaNs() const { return scaledDeltaNs_; }
  int64_t realDeltaNs() const { return realDeltaNs_; }
  uint64_t frame() const { return frame_; }

  float scale() const { return scale_; }
  // Negative scales make no sense for a clock; they are read as 0.
  void setScale(float scale) { scale_ = scale < 0.f ? 0.f : scale; }

  // Moves both clocks on by one frame of `realDeltaNs` of real time.
  void advance(int64_t realDeltaNs) {
    ++frame_;
    realDeltaNs_ = realDeltaNs;
    scaledDeltaNs_ = static_cast<int64_t>(static_cast<double>(realDeltaNs) * scale_ + 0.5);
    realNs_ += realDeltaNs_;
    scaledNs_ += scaledDeltaNs_;
  }

 private:
  float scale_ = 1.f;
  int64_t scaledNs_ = 0;
  int64_t realNs_ = 0;
  int64_t scaledDeltaNs_ = 0;
  int64_t realDeltaNs_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
