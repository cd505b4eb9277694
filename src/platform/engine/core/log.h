#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Where log lines go. Sinks are owned by the Log and see every line in the order written.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

// Information lines on stdout-style streams, warnings and errors prefixed so that a reader can grep them.
class ConsoleSink final : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* out = stderr) : out_(out) {}
  void write(const LogLine& line) override;

 private:
  std::FILE* out_;
};

class FileSink final : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  void write(const LogLine& line) override;

 private:
  std::FILE* file_ = nullptr;
};

// Keeps the latest lines (a long bot run would otherwise grow without end); tests and the automation
// driver read the game's log lines from here.
class MemorySink final : public LogSink {
 public:
  explicit MemorySink(size_t capacity = 100'000) : capacity_(capacity) {}
  void write(const LogLine& line) override;
  const std::deque<LogLine>& lines() const { return lines_; }
  // Lines ever written, the dropped ones included: a position to read on from with linesSince.
  size_t total() const { return dropped_ + lines_.size(); }
  std::vector<LogLine> linesSince(size_t total) const;
  // Texts of the lines written since `total`.
  std::vector<std::string> textsSince(size_t total) const;
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() {
    dropped_ += lines_.size();
    lines_.clear();
  }

 private:
  size_t capacity_;
  size_t dropped_ = 0;
  std::deque<LogLine> lines_;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  template <typename... Args>
  void infof(fmt::format_string<Args...> f, Args&&... args) {
    info(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void warningf(fmt::format_string<Args...> f, Args&&... args) {
    warning(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void errorf(fmt::format_string<Args...> f, Args&&... args) {
    error(fmt::format(f, std::forward<Args>(args)...));
  }

  void write(LogLevel level, std::string_view text);
  LogSink& addSink(std::unique_ptr<LogSink> sink);
  void removeSink(LogSink* sink);
  MemorySink& memory() { return memory_; }

 private:
  MemorySink memory_;
  std::vector<std::unique_ptr<LogSink>> sinks_;
};

}  // namespace engine
