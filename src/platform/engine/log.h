#pragma once

#include <cstdio>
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

// Keeps every line; tests and the automation driver read the game's log lines from here.
class MemorySink final : public LogSink {
 public:
  void write(const LogLine& line) override { lines_.push_back(line); }
  const std::vector<LogLine>& lines() const { return lines_; }
  // Texts of the lines written since `from` (an index into lines()).
  std::vector<std::string> textsSince(size_t from) const;
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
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
