/*
 * Renders strings with SDL_ttf and keeps the textures under text, size and wrap width, so that a
 * repeated label is rendered once. get() stamps an entry with the current frame and endFrame()
 * advances that frame and drops stale entries, so endFrame() has to run once per frame. An empty
 * fontPath_ is the sign that no text can be drawn, and get() then returns nullptr.
 */
#include "platform/frontend/text_cache.h"

#include <filesystem>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/engine/core/log.h"

namespace frontend {

namespace {

constexpr uint64_t kKeepFrames = 240;

// The first path that exists wins, bold before regular within the first directory. The error_code
// overload keeps an unreadable path from throwing.
std::string findFont() {
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};
  for (const char* path : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
  }
  return {};
}

}  // namespace

TextCache::TextCache(engine::Log& log) : log_(log) {
  if (TTF_Init() != 0) {
    log_.errorf("text: SDL_ttf does not start ({}); labels are not drawn", TTF_GetError());
    return;
  }
  ttfStarted_ = true;
  fontPath_ = findFont();
  if (fontPath_.empty())
    log_.error("text: the DejaVu font is not installed (fonts-dejavu-core); labels are not drawn");
}

// Fonts must be closed while SDL_ttf still runs, so TTF_Quit comes last, and only if TTF_Init
// succeeded.
TextCache::~TextCache() {
  texts_.clear();
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (!f) {
    log_.errorf("text: cannot open {} ({})", fontPath_, TTF_GetError());
    // Clearing the path turns text off for all sizes, so the error is logged once and not on every
    // later call.
    fontPath_.clear();
    return nullptr;
  }
  fonts_.emplace(pixelSize, f);
  return f;
}

const TextTexture* TextCache::get(std::string_view text, int pixelSize, int wrapWidth) {
  if (fontPath_.empty() || text.empty() || pixelSize <= 0) return nullptr;
  auto key = std::make_tuple(std::string(text), pixelSize, wrapWidth);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    // Map nodes do not move, so the pointer survives later insertions, until endFrame() drops the
    // entry.
    return &it->second;
  }
  TTF_Font* f = font(pixelSize);
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  // A string_view need not end in a zero, which SDL_ttf relies on.
  const std::string owned(text);
  SDL_Surface* surface =
      wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, owned.c_str(), white, static_cast<Uint32>(wrapWidth))
                    : TTF_RenderUTF8_Blended(f, owned.c_str(), white);
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  // Surface rows may be padded to a pitch wider than 4 bytes per pixel, so they are copied into a
  // tight buffer for the upload.
  std::vector<unsigned char> packed(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    std::copy(row, row + static_cast<size_t>(rgba->w) * 4,
              packed.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
  }
  TextTexture entry;
  entry.texture = uploadRgba(packed.data(), rgba->w, rgba->h, false);
  entry.width = rgba->w;
  entry.height = rgba->h;
  entry.lastUsed = frame_;
  SDL_FreeSurface(rgba);
  return &texts_.emplace(std::move(key), std::move(entry)).first->second;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = texts_.begin(); it != texts_.end();) {
    // An entry last used in frame 10 stays through frame 250 and goes at 251.
    it = frame_ - it->second.lastUsed > kKeepFrames ? texts_.erase(it) : std::next(it);
  }
}

}  // namespace frontend
