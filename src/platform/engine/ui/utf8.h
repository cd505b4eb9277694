#pragma once

namespace engine::ui {

// A UTF-8 continuation byte (10xxxxxx) belongs to the letter that starts before it, so text is cut and
// erased only in front of a byte for which this is false.
constexpr bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace engine::ui
