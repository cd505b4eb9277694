/*
 * Log::write builds one line and gives it to the memory sink first, then to the added sinks in the
 * order they were added. Console and file output prefix the level, while the memory sink keeps
 * level and text apart.
 */
#include "platform/engine/core/log.h"

#include <algorithm>

namespace engine {

namespace {
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}
}  // namespace

void ConsoleSink::write(const LogLine& line) {
  std::fprintf(out_, "%s%s\n", prefix(line.level), line.text.c_str());
  std::fflush(out_);
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::write(const LogLine& line) {
  // A file that failed to open leaves file_ null, and its lines are skipped.
  if (!file_) return;
  std::fprintf(file_, "%s%s\n", prefix(line.level), line.text.c_str());
  std::fflush(file_);
}

void MemorySink::write(const LogLine& line) {
  lines_.push_back(line);
  // A capacity of 0 means no limit. Counting each dropped line keeps total() growing steadily.
  if (capacity_ > 0 && lines_.size() > capacity_) {
    lines_.pop_front();
    ++dropped_;
  }
}

std::vector<LogLine> MemorySink::linesSince(size_t total) const {
  // Turns an overall position into an index: with 5 dropped and 3 kept, 6 gives index 1 and so the
  // last two lines.
  size_t from = total > dropped_ ? total - dropped_ : 0;
  return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines_.size())), lines_.end()};
}

std::vector<std::string> MemorySink::textsSince(size_t total) const {
  std::vector<std::string> out;
  for (const auto& line : linesSince(total)) out.push_back(line.text);
  return out;
}

bool MemorySink::contains(std::string_view text) const {
  return count(text) > 0;
}

// Matches the whole text without its level prefix, not a part of it.
size_t MemorySink::count(std::string_view text) const {
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  memory_.write(line);
  for (auto& sink : sinks_) sink->write(line);
}

LogSink& Log::addSink(std::unique_ptr<LogSink> sink) {
  sinks_.push_back(std::move(sink));
  return *sinks_.back();
}

void Log::removeSink(LogSink* sink) {
  // Erasing destroys the sink, so the caller's pointer dangles afterwards.
  std::erase_if(sinks_, [&](const auto& s) { return s.get() == sink; });
}

}  // namespace engine
