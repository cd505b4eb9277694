#pragma once

#include <string>
#include <string_view>

// A configured id with white space cut from both ends, as the networks are handed it.
inline std::string TrimmedId(std::string_view id) {
  constexpr std::string_view kBlank = " \t\n\r\f\v";
  const size_t first = id.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return std::string(id.substr(first, id.find_last_not_of(kBlank) - first + 1));
}

// A flag as the test-mode notices print it.
inline const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}
