/*
 * Turns each log line into text marked with its level and drops the oldest entries once more than
 * 200 are held.
 */
#include "platform/frontend/console.h"

namespace frontend {

void ConsoleSink::write(const engine::LogLine& line) {
  const char* prefix = line.level == engine::LogLevel::Error     ? "error: "
                       : line.level == engine::LogLevel::Warning ? "warning: "
                                                                 : "";
  lines_.push_back(prefix + line.text);
  while (lines_.size() > kKept) lines_.pop_front();
}

}  // namespace frontend
