/*
 * Passes each log line to an in-memory store and then to the added sinks, in the order they were
 * added. The console and file sinks put a severity prefix before the text and flush after every
 * line, while the memory store keeps level and bare text apart.
 */
#include "platform/engine/log.h"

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
  // When the file could not be opened the handle is null, and lines are dropped silently.
  if (!file_) return;
  std::fprintf(file_, "%s%s\n", prefix(line.level), line.text.c_str());
  std::fflush(file_);
}

std::vector<std::string> MemorySink::textsSince(size_t from) const {
  std::vector<std::string> out;
  for (size_t i = from; i < lines_.size(); ++i) out.push_back(lines_[i].text);
  return out;
}

bool MemorySink::contains(std::string_view text) const { return count(text) > 0; }

size_t MemorySink::count(std::string_view text) const {
  // Whole texts must match: "saved" does not count a line "saved 3".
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
  // Erasing destroys the sink, so the reference addSink returned must not be used afterwards.
  std::erase_if(sinks_, [&](const auto& s) { return s.get() == sink; });
}

}  // namespace engine
