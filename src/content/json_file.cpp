/*
 * Reads a data file into memory under a size limit, parses it as JSON and remembers on which line
 * each value starts, so that a later complaint about a value can name its line. A JsonFile is
 * built in a fixed order: nesting check, parse, then the line index, each step relying on the one
 * before. Problems found in the file are thrown as DataError. The checking helpers at the end take
 * a value together with its JSON pointer and report through JsonFile::fail.
 */
#include "content/json_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <unordered_map>

namespace content {

DataError::DataError(std::string file, int line, std::string problem)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, problem)
                                  : fmt::format("{}: {}", file, problem)),
      file_(std::move(file)),
      line_(line),
      problem_(std::move(problem)) {}

std::string readDataFile(const std::filesystem::path& path, size_t maxBytes) {
  const std::string name = path.string();
  std::error_code ec;
  // The error_code form does not throw for a file system error, so a failure here can be turned
  // into a DataError. Symbolic links are followed, so a link to a plain file is accepted.
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) throw DataError(name, 0, "cannot be read");
  // A device or a pipe may never end (or never begin): only a plain file is data.
  if (!std::filesystem::is_regular_file(status)) throw DataError(name, 0, "is not a plain file");
  // Binary mode keeps line ends untranslated, so the count below is the file's real size in bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(name, 0, "cannot be read");
  // One byte past the limit tells a file at the limit from a larger one (which may still be growing).
  std::string text(maxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the fail and end bits, which is the normal case; only
  // bad() means a real read error.
  if (in.bad()) throw DataError(name, 0, "cannot be read");
  text.resize(static_cast<size_t>(in.gcount()));
  // With the default limit of 1048576 the buffer holds 1048577 bytes: a file of exactly 1048576
  // passes, and one more byte is refused.
  if (text.size() > maxBytes)
    throw DataError(name, 0, fmt::format("is larger than {} bytes, too large for a data file", maxBytes));
  return text;
}

namespace {

// The line where brackets first nest deeper than `limit`, or 0. Brackets inside texts do not count.
int lineTooDeep(std::string_view text, int limit) {
  // This runs on text that has not been parsed yet, so it must cope with anything. An unclosed
  // text or a stray closing bracket is not reported here; the parser refuses it afterwards.
  int depth = 0;
  int line = 1;
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inText) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      // The outermost bracket counts as 1, so with a limit of 64 the 65th open bracket is the one
      // blamed.
      if (++depth > limit) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

}  // namespace

// The line on which each value of a JSON text starts, by JSON pointer. Runs only over text that has
// already parsed and whose nesting is bounded, so it checks nothing.
class JsonFile::Lines {
 public:
  explicit Lines(std::string_view text) : s_(text) { value(""); }
  // Climbs towards the root until a known pointer is found: if "/3/coins" is missing, the line of
  // "/3" is returned. A pointer must be empty or start with '/', since each round cuts at the last
  // slash.
  int of(std::string pointer) const {
    while (true) {
      if (auto it = lines_.find(pointer); it != lines_.end()) return it->second;
      if (pointer.empty()) return 1;
      pointer.erase(pointer.rfind('/'));
    }
  }

 private:
  // The only place where line_ advances. That is enough because valid JSON has raw line breaks
  // only between tokens, never inside a text.
  void space() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) {
      if (s_[i_] == '\n') ++line_;
      ++i_;
    }
  }
  // Expects to stand on the opening quote and leaves the position just after the closing one.
  std::string string() {
    std::string out;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] == '\\') ++i_;
      if (i_ < s_.size()) out += s_[i_++];
    }
    ++i_;
    return out;
  }
  void value(const std::string& pointer) {
    space();
    if (i_ >= s_.size()) return;
    // Recorded after the white space is skipped, so it is the line of the value and not of its
    // key. A key given twice keeps the line of its last value.
    lines_[pointer] = line_;
    const char c = s_[i_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      space();
      // `n` is the index of a list's element and is not used for an object. An empty list or
      // object ends the loop at once.
      for (int n = 0; i_ < s_.size() && s_[i_] != close; ++n) {
        if (c == '{') {
          std::string key = string();
          space();
          ++i_;  // ':'
          // The key is joined as it is, without the ~0 and ~1 escapes of JSON pointers. Keys::read
          // builds its pointers the same way, and the two must stay alike for lookups to match.
          value(pointer + "/" + key);
        } else {
          value(pointer + "/" + std::to_string(n));
        }
        // Leaves the position on the next key or element, or on the closing bracket, which is what
        // the loop condition tests.
        space();
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        space();
      }
      ++i_;
    } else if (c == '"') {
      string();
    } else {
      while (i_ < s_.size() && std::string_view(",]} \t\r\n").find(s_[i_]) == std::string_view::npos) ++i_;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  std::unordered_map<std::string, int> lines_;
};

JsonFile::JsonFile(const std::filesystem::path& path) : JsonFile(path.string(), readDataFile(path)) {}

// The depth is checked first because Lines::value calls itself once per bracket level, so the
// limit also bounds its use of the stack. Errors here are thrown directly: fail() needs lines_,
// which is not set until the end.
JsonFile::JsonFile(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {
  if (const int line = lineTooDeep(text_, kMaxDataNesting)) {
    throw DataError(name_, line, fmt::format("brackets nest deeper than {}", kMaxDataNesting));
  }
  try {
    root_ = Json::parse(text_);
  } catch (const Json::parse_error& e) {
    const size_t upTo = std::min(text_.size(), e.byte == 0 ? size_t{0} : e.byte - 1);
    const int line = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + upTo, '\n'));
    std::string what = e.what();
    if (auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
    throw DataError(name_, line, "is not valid JSON: " + what);
  }
  lines_ = std::make_unique<Lines>(text_);
}

// Defined here because unique_ptr needs the complete Lines to delete it, and the header only
// declares that class.
JsonFile::~JsonFile() = default;

int JsonFile::lineOf(const std::string& pointer) const {
  return lines_->of(pointer);
}

void JsonFile::fail(const std::string& pointer, const std::string& problem) const {
  throw DataError(name_, lineOf(pointer), problem);
}

// A missing key has no line of its own, so the object that should hold it is blamed. The result
// refers into `object` and lives no longer than it does.
const Json& JsonFile::member(const Json& object, const std::string& pointer, std::string_view key) const {
  if (!object.is_object()) fail(pointer, "expected an object");
  auto it = object.find(key);
  if (it == object.end()) fail(pointer, fmt::format("\"{}\" is missing", key));
  return *it;
}

// An empty list passes; a caller that needs elements must check for them.
const Json& JsonFile::list(const Json& v, const std::string& at, std::string_view what) const {
  if (!v.is_array()) fail(at, fmt::format("{} must be a list", what));
  return v;
}

std::string JsonFile::text(const Json& v, const std::string& at, std::string_view what) const {
  // The kind is tested before get_ref, which would otherwise throw the JSON library's own
  // exception instead of a DataError.
  if (!v.is_string()) fail(at, fmt::format("{} must be a text", what));
  if (v.get_ref<const std::string&>().empty()) fail(at, fmt::format("{} is empty", what));
  return v.get<std::string>();
}

FieldSetting readFieldSetting(const JsonFile& file, const engine::FieldInfo& field, const Json& v,
                              const std::string& at) {
  std::string text;
  switch (field.kind) {
    case engine::FieldKind::Int:
    case engine::FieldKind::Float:
      if (!v.is_number()) detail::failKind(file, at, field.name, "a number");
      // The number goes on as its JSON spelling, 2.5 as "2.5". A fraction given for an Int field
      // is not caught by the kind test; it is left to field.check.
      text = v.dump();
      break;
    case engine::FieldKind::Bool:
      if (!v.is_boolean()) detail::failKind(file, at, field.name, "true or false");
      text = v.get<bool>() ? "1" : "0";
      break;
    default:
      if (!v.is_string()) detail::failKind(file, at, field.name, "a text");
      text = v.get<std::string>();
      break;
  }
  std::string why;
  // The check sees the same text that is stored, and its reason in `why` becomes the problem
  // reported for this value.
  if (!field.check(text, why)) file.fail(at, why);
  return FieldSetting{field.name, std::move(text)};
}

namespace detail {
void failKind(const JsonFile& file, const std::string& at, std::string_view key, std::string_view kind) {
  file.fail(at, fmt::format("\"{}\" must be {}", key, kind));
}
}  // namespace detail

}  // namespace content
