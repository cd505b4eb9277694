#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/frontend/box_mesh.h"
#include "platform/frontend/gl_program.h"
#include "platform/frontend/quad_batch.h"
#include "platform/frontend/scene_view.h"
#include "platform/frontend/text_cache.h"
#include "platform/frontend/ui_view.h"

namespace engine {
class Log;
}

namespace frontend {

// Where on the bound framebuffer the 1280x720 canvas lands, in pixels from the bottom left.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 1280;
  int height = 720;
  float scale() const { return static_cast<float>(width) / 1280.f; }
};

// Draws a frame with OpenGL 3.3 core: the sky, the level's boxes (lit from the sun, textured, fogged),
// the gun in view, the crosshair when there is a 3D view, then the canvas items in order. Needs the
// context current for its whole life. Knows nothing of the game: it draws what the views hold.
class Renderer {
 public:
  explicit Renderer(engine::Log& log);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the viewport (and the bars around it to black) and draws into it.
  void draw(const SceneView& scene, const std::vector<UiItem>& items, Viewport viewport, int framebufferWidth,
            int framebufferHeight);

  TextCache& text() { return text_; }

 private:
  void drawSky(const SceneView& scene);
  void drawBoxes(const SceneView& scene);
  void drawCrosshair(Viewport viewport);
  void drawItem(const UiItem& item, Viewport viewport);
  // Adds a quad to the frame's batch of canvas quads; drawQuads draws them all, in order.
  void quad(glm::vec4 rect, GLuint texture, glm::vec4 colour, glm::vec4 uv);
  void drawQuads();
  struct Picture {
    GlTexture texture;
    int width = 1;
    int height = 1;
    int border = 0;
  };
  const Picture& picture(const std::string& id);
  // A framed picture stretched to `rect` with its corners and edges at their own size.
  void framedQuad(glm::vec4 rect, const Picture& picture, glm::vec4 colour);

  engine::Log& log_;
  std::unique_ptr<GlProgram> boxProgram_;
  std::unique_ptr<GlProgram> skyProgram_;
  std::unique_ptr<GlProgram> quadProgram_;
  GlVertexArray boxArray_;
  GlStreamBuffer boxVertices_;
  GlStreamBuffer boxIndices_;
  GlVertexArray quadArray_;
  GlStreamBuffer quadVertices_;
  GlVertexArray emptyArray_;
  std::array<GlTexture, static_cast<size_t>(Surface::Count)> surfaceTextures_;
  Picture white_;
  std::map<std::string, Picture, std::less<>> pictures_;
  TextCache text_;
  BoxMesh boxes_;
  QuadBatch quads_;
};

// A framebuffer of its own (colour and depth), for screenshots and tests: binds itself while alive.
class RenderTarget {
 public:
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  void bind() const;
  // RGBA rows from the top.
  std::vector<unsigned char> readPixels() const;
  // Depth 0 (near) .. 1 (far) at a pixel counted from the top left.
  float readDepth(int x, int y) const;

 private:
  int width_;
  int height_;
  GlFramebuffer framebuffer_;
  GlRenderbuffer colour_;
  GlRenderbuffer depth_;
};

}  // namespace frontend
