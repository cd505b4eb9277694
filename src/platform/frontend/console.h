#pragma once

#include <deque>
#include <string>

#include "platform/engine/core/log.h"

namespace frontend {

// Keeps the latest log lines for the console overlay (toasts among them), warnings and errors marked.
class ConsoleSink final : public engine::LogSink {
 public:
  static constexpr size_t kKept = 200;
  void write(const engine::LogLine& line) override;
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

}  // namespace frontend
