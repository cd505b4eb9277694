#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/frontend/gl_program.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Log;
}

namespace frontend {

// A line (or a wrapped block) of text as a texture: white on clear, tinted when drawn.
struct TextTexture {
  GlTexture texture;
  int width = 0;
  int height = 0;
  uint64_t lastUsed = 0;
};

// Text drawn with the DejaVu font through SDL_ttf, kept as textures while they are in use. Texts not
// drawn for a while are let go (counters change every frame).
class TextCache {
 public:
  explicit TextCache(engine::Log& log);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool hasFont() const { return !fontPath_.empty(); }
  // The text at `pixelSize`, wrapped at `wrapWidth` pixels (0: one line); nullptr without a font.
  const TextTexture* get(std::string_view text, int pixelSize, int wrapWidth);
  // Ends a frame: textures unused for a few seconds' worth of frames go.
  void endFrame();

 private:
  TTF_Font* font(int pixelSize);

  engine::Log& log_;
  std::string fontPath_;
  bool ttfStarted_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int>, TextTexture, std::less<>> texts_;
  uint64_t frame_ = 0;
};

}  // namespace frontend
