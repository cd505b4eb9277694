/*
 * Draws one frame with OpenGL: it clears, sends the scene's visible boxes through the box program,
 * fills what is left with the sky, then gathers the crosshair and the interface items into a batch
 * of quads that is blended on top. The constructor sets up the vertex layouts the shaders read,
 * and pictures are made on first use and kept by id. Depth test, clip distances and the canvas's
 * scissor box are set in draw, so its helpers depend on being called in that order. The offscreen
 * target at the end is a framebuffer whose pixels and depths can be read back.
 */
#include "platform/frontend/renderer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/core/log.h"
#include "platform/frontend/pictures.h"

namespace frontend {

namespace {

// The share of the depth range given to the held boxes: they land in window depths 0 to 0.02, the
// level in 0.02 to 1. Both the shader's squeeze and the order of the two ranges hang on this one
// value.
constexpr float kHeldDepth = 0.02f;

// The boxes come lit and laid out in the world (see BoxMesh): the corners only go through the camera.
const char* kBoxVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aMaterial;
uniform mat4 uViewProjection;
uniform float uFrontDepth;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColour;
flat out vec2 vMaterial;
flat out float vShade;
void main() {
  vUv = aUv;
  vShade = aMaterial.x;
  vWorld = aPos;
  vColour = aColour;
  vMaterial = aMaterial.yz;
  vec4 clip = uViewProjection * vec4(aPos, 1.0);
  // The gun in view gets the front of the depth range to itself, the level the rest: the gun never sinks
  // into a wall, and the level's depths keep their order. Cut at the camera's own near and far planes
  // first, as the squeezed depth no longer reaches them.
  gl_ClipDistance[0] = clip.w + clip.z;
  gl_ClipDistance[1] = clip.w - clip.z;
  vec2 range = aMaterial.w > 0.5 ? vec2(0.0, uFrontDepth) : vec2(uFrontDepth, 1.0);
  clip.z = (range.y - range.x) * clip.z + (range.x + range.y - 1.0) * clip.w;
  gl_Position = clip;
}
)";

// A negative first material value skips the texture and leaves the vertex colour. Fog grows as 1 -
// exp(-distance * density): at 100 units and density 0.01 it is about 0.63, or 0.19 for what
// glows. The shade multiplies the base before the mix, so distant boxes fade to the pure horizon
// colour.
const char* kBoxFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColour;
flat in vec2 vMaterial;
flat in float vShade;
uniform sampler2D uSurface;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform float uFog;
out vec4 fragColour;
void main() {
  vec3 base = vColour.rgb;
  if (vMaterial.x >= 0.0) base *= texture(uSurface, vUv).rgb;
  float fogAmount = 1.0 - exp(-length(vWorld - uEye) * uFog);
  // What glows is lit by itself and shows through the haze.
  if (vMaterial.y >= 0.5) fogAmount *= 0.3;
  fragColour = vec4(mix(base * vShade, uHorizon, fogAmount), vColour.a);
}
)";

// The sky: the view ray's height at each corner, interpolated (the ray is linear across the screen).
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  // Below the horizon the sky is the horizon's colour, which the frame was cleared to: only the part
  // above it is drawn.
  gl_ClipDistance[0] = vRay.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray's height over its length is the sine of its angle above the horizon. Times 2.5 it
// reaches 1 at a sine of 0.4, so from about 24 degrees up the sky has its top colour. The division
// is done for each pixel, because a normalised ray would no longer be linear across the screen.
const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
out vec4 fragColour;
void main() {
  float up = clamp(vRay.y * inversesqrt(dot(vRay, vRay)) * 2.5, 0.0, 1.0);
  fragColour = vec4(mix(uHorizon, uSkyTop, up), 1.0);
}
)";

// Canvas quads, batched: each corner brings its place on the canvas, its texture point and its tint.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aCanvas;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aCanvas.x / 640.0 - 1.0, 1.0 - aCanvas.y / 360.0, 0.0, 1.0);
}
)";

// The tint multiplies the texture's alpha too, so a colour with alpha 0.5 fades the whole picture.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
  fragColour = texture(uTexture, vUv) * vColour;
}
)";

// The six planes of the view's volume, facing in, from the view-projection matrix (clip depth -1..1).
class Frustum {
 public:
  // A point is in view when each clip coordinate lies between -w and w, so the w row plus or minus
  // an axis row gives a plane whose positive side is inside. glm stores columns, hence the
  // transpose to reach the rows.
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    const glm::vec4 rows[4] = {t[0], t[1], t[2], t[3]};
    for (int axis = 0; axis < 3; ++axis) {
      planes_[2 * axis] = rows[3] + rows[axis];
      planes_[2 * axis + 1] = rows[3] - rows[axis];
    }
    // With normals of length 1 the plane equation gives a distance in world units, which mayHold
    // can compare with a radius.
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
  }
  // False only for a box wholly outside one plane (a sphere round it, to be quick).
  bool mayHold(const BoxInstance& b) const {
    // The scaled half extents are added up, which is never less than the half diagonal, so the
    // sphere encloses the box: for unscaled half sizes 3, 4 and 0 the radius is 7, where 5 would
    // do.
    const glm::vec3 centre(b.place[3]);
    const float radius = glm::length(glm::vec3(b.place[0])) * b.halfSize.x +
                         glm::length(glm::vec3(b.place[1])) * b.halfSize.y +
                         glm::length(glm::vec3(b.place[2])) * b.halfSize.z;
    for (const glm::vec4& p : planes_) {
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    // A box beyond a corner of the volume can still get here, as it may be outside without lying
    // wholly behind one plane. That costs some vertices and changes nothing in the picture.
    return true;
  }

 private:
  glm::vec4 planes_[6];
};

// Float attributes of a vertex array from one buffer, each (location, floats) after the one before.
void floatAttributes(GLsizei floatsPerVertex, std::initializer_list<std::pair<GLuint, GLint>> attributes) {
  // The attributes go into the vertex array bound at the time of the call and read from the buffer
  // then bound to GL_ARRAY_BUFFER, so both must be bound before. For sizes 2, 2 and 4 of 8 floats,
  // the stride is 32 bytes and the offsets are 0, 8 and 16.
  size_t offset = 0;
  for (const auto& [location, size] : attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE,
                          floatsPerVertex * static_cast<GLsizei>(sizeof(float)),
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(size);
  }
}

}  // namespace

Renderer::Renderer(engine::Log& log) : log_(log), text_(log) {
  boxProgram_ = std::make_unique<GlProgram>(kBoxVertex, kBoxFragment);
  skyProgram_ = std::make_unique<GlProgram>(kSkyVertex, kSkyFragment);
  quadProgram_ = std::make_unique<GlProgram>(kQuadVertex, kQuadFragment);

  boxArray_ = makeVertexArray();
  glBindVertexArray(boxArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, boxVertices_.buffer.get());
  floatAttributes(BoxMesh::kVertexFloats, {{0, 3}, {1, 2}, {2, 4}, {3, 4}});
  // Unlike the GL_ARRAY_BUFFER binding, the index buffer's binding is part of the vertex array, so
  // it is made while boxArray_ is still bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxIndices_.buffer.get());
  quadArray_ = makeVertexArray();
  glBindVertexArray(quadArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, quadVertices_.buffer.get());
  floatAttributes(QuadBatch::kVertexFloats, {{0, 2}, {1, 2}, {2, 4}});
  glBindVertexArray(0);
  // The core profile refuses to draw without a vertex array. The sky computes its corners from
  // gl_VertexID, so an array with no attributes is enough.
  emptyArray_ = makeVertexArray();

  // Each surface a texture of its own: the software rasteriser starts its frame over when a draw samples
  // a texture array.
  for (size_t i = 0; i < surfaceTextures_.size(); ++i) {
    // The position in the array is the Surface value itself, which is how drawBoxes finds the
    // texture of a run.
    const Pixmap pm = makeSurface(static_cast<Surface>(i));
    surfaceTextures_[i] = makeTexture();
    glBindTexture(GL_TEXTURE_2D, surfaceTextures_[i].get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSurfaceSize, kSurfaceSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pm.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // This filter reads the mipmaps, so they have to be generated for the texture to be complete.
    // It picks the nearest level instead of blending two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }

  // A single white texel leaves the tint as it is, so solid rectangles go through the same program
  // as pictures and share runs with each other.
  const unsigned char opaque[4] = {255, 255, 255, 255};
  white_.texture = uploadRgba(opaque, 1, 1, false);
}

Renderer::~Renderer() = default;

// Makes and uploads a picture the first time its id is asked for, then hands out the stored one.
// An empty id gives the white texel, so an item without a picture becomes a plain rectangle of its
// colour. The reference stays good while more pictures are added, as std::map does not move its
// elements.
const Renderer::Picture& Renderer::picture(const std::string& id) {
  if (id.empty()) return white_;
  auto it = pictures_.find(id);
  if (it == pictures_.end()) {
    const Pixmap pm = makePicture(id);
    Picture p{uploadRgba(pm.rgba.data(), pm.width, pm.height, false), pm.width, pm.height, pm.border};
    it = pictures_.emplace(id, std::move(p)).first;
  }
  return it->second;
}

void Renderer::framedQuad(glm::vec4 rect, const Picture& p, glm::vec4 colour) {
  // Nine pieces: the corners at one canvas pixel a texel (smaller when the rect is too small for them),
  // the edges stretched along, the middle both ways.
  const float b = static_cast<float>(p.border);
  // Limited to half of each side so that opposite corners never overlap: a border of 16 in a rect
  // of 20 by 100 gives corners of 10, which leaves a middle column of width 0.
  const float corner = std::min({b, rect.z / 2.f, rect.w / 2.f});
  const float xs[4] = {rect.x, rect.x + corner, rect.x + rect.z - corner, rect.x + rect.z};
  const float ys[4] = {rect.y, rect.y + corner, rect.y + rect.w - corner, rect.y + rect.w};
  // The texture is cut at the full border even where the corners on the canvas had to shrink, so
  // small frames show whole corners at a reduced size. A border of 16 in a width of 64 cuts at
  // 0.25 and 0.75.
  const float us[4] = {0.f, b / static_cast<float>(p.width), 1.f - b / static_cast<float>(p.width), 1.f};
  const float vs[4] = {0.f, b / static_cast<float>(p.height), 1.f - b / static_cast<float>(p.height), 1.f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const glm::vec4 piece{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // Where the corners meet, the pieces between them have no area and are left out of the
      // batch.
      if (piece.z <= 0.f || piece.w <= 0.f) continue;
      quad(piece, p.texture.get(), colour, {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
    }
  }
}

void Renderer::draw(const SceneView& scene, const std::vector<UiItem>& items, Viewport viewport,
                    int framebufferWidth, int framebufferHeight) {
  // glClear respects the scissor box, and the test is still on from the end of the previous frame.
  // Left on, it would keep the bars from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  const bool bars = viewport.x > 0 || viewport.y > 0 || viewport.width < framebufferWidth ||
                    viewport.height < framebufferHeight;
  // The bars around the canvas black, the canvas in its own colour: one clear when there are no bars.
  if (bars) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  // The viewport does not limit glClear. The scissor box is what keeps the background colour off
  // the bars.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  // The canvas's colour, or in a level the horizon's, where the sky meets what stands below it.
  const glm::vec3 background = scene.hasCamera ? scene.look.horizon : glm::vec3(0.08f, 0.09f, 0.12f);
  glClearColor(background.r, background.g, background.b, 1.f);
  // With bars, the first clear has already reset the depth of the whole framebuffer, so only the
  // colour is left to do.
  glClear(bars ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (scene.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CLIP_DISTANCE0);
    glEnable(GL_CLIP_DISTANCE1);
    glDepthFunc(GL_LESS);
    drawBoxes(scene);
    // The sky's shader writes distance 0 alone, and an enabled clip distance that a shader does
    // not write is undefined. The second one therefore goes off before the sky is drawn.
    glDisable(GL_CLIP_DISTANCE1);
    // The sky last, at the far end of the depth range: only where nothing stands is it shaded.
    glDepthFunc(GL_LEQUAL);
    // The sky's corners lie at depth 1, the same as the cleared depth, so the test has to accept
    // equal values for it to appear at all.
    drawSky(scene);
    glDisable(GL_CLIP_DISTANCE0);
    glDisable(GL_DEPTH_TEST);
  }

  quads_.clear();
  // The crosshair belongs to the view: the interface's panels cover it.
  if (scene.hasCamera) drawCrosshair(viewport);
  for (const UiItem& item : items) drawItem(item, viewport);
  // From here on the batch is complete. The quads have no depth, so the order in which they were
  // added alone decides which covers which.
  drawQuads();
  // The last run left its own scissor box behind. The canvas's box is put back so that the state
  // after a frame does not depend on its last item.
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  // The batch holds bare texture names taken from the text cache, so the cache hears of the
  // frame's end after they have been drawn.
  text_.endFrame();
}

// One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole screen. The inverse
// matrix carries a near and a far point of each corner back into the world, and their difference
// is the view ray, free of the eye's position.
void Renderer::drawSky(const SceneView& scene) {
  skyProgram_->use();
  const glm::mat4 inverse = glm::inverse(scene.projection * scene.view);
  glUniformMatrix4fv(skyProgram_->uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(skyProgram_->uniform("uSkyTop"), 1, glm::value_ptr(scene.look.skyTop));
  glUniform3fv(skyProgram_->uniform("uHorizon"), 1, glm::value_ptr(scene.look.horizon));
  glBindVertexArray(emptyArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Builds the mesh anew from the boxes that pass the frustum test, uploads it and draws it run by
// run. The level's boxes and the held ones share one mesh; the flag passed to add tells them
// apart.
void Renderer::drawBoxes(const SceneView& scene) {
  const glm::mat4 viewProjection = scene.projection * scene.view;
  const Frustum frustum(viewProjection);
  const auto inView = [&frustum](const BoxInstance& b) { return frustum.mayHold(b); };
  boxes_.clear();
  boxes_.add(scene.boxes, scene.eye, false, inView);
  boxes_.add(scene.held, scene.eye, true, inView);
  boxes_.finish();
  // With nothing in view there is nothing to upload or draw, and the sky fills the frame.
  if (boxes_.indices().empty()) return;
  boxVertices_.upload(GL_ARRAY_BUFFER, boxes_.vertices());
  // Binding an index buffer changes whichever vertex array is bound, so the box array comes before
  // the upload of the indices.
  glBindVertexArray(boxArray_.get());
  boxIndices_.upload(GL_ELEMENT_ARRAY_BUFFER, boxes_.indices());

  boxProgram_->use();
  glUniformMatrix4fv(boxProgram_->uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(boxProgram_->uniform("uEye"), 1, glm::value_ptr(scene.eye));
  glUniform3fv(boxProgram_->uniform("uHorizon"), 1, glm::value_ptr(scene.look.horizon));
  glUniform1f(boxProgram_->uniform("uFog"), scene.look.fogDensity);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(boxProgram_->uniform("uSurface"), 0);
  // The gun's own depth range comes with its vertices: changing the GL depth range between draws would
  // also start the frame over.
  glUniform1f(boxProgram_->uniform("uFrontDepth"), kHeldDepth);
  for (const BoxMesh::Run& run : boxes_.runs()) {
    const bool plain = run.surface == Surface::Plain;
    glBindTexture(GL_TEXTURE_2D,
                  plain ? white_.texture.get() : surfaceTextures_[static_cast<size_t>(run.surface)].get());
    // A run counts in indices, while glDrawElements takes its start as a byte offset into the
    // index buffer: first 36 becomes byte 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run.first * sizeof(uint32_t)));
  }
  // With no array bound, a later index buffer binding cannot change the box array by accident.
  glBindVertexArray(0);
}

void Renderer::quad(glm::vec4 rect, GLuint texture, glm::vec4 colour, glm::vec4 uv) {
  quads_.add(rect, texture, colour, uv);
}

void Renderer::drawQuads() {
  if (quads_.runs().empty()) return;
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that an opaque background stays opaque: source alpha 0.5 over
  // 1 gives 0.5 + 1 * 0.5 = 1. With the colour's factors it would be 0.75, and pixels read back
  // would be partly transparent.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  quadProgram_->use();
  glBindVertexArray(quadArray_.get());
  quadVertices_.upload(GL_ARRAY_BUFFER, quads_.vertices());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(quadProgram_->uniform("uTexture"), 0);
  // Runs go out in the order they were begun. Sorting them by texture would save draws but let
  // earlier items cover later ones.
  for (const QuadBatch::Run& run : quads_.runs()) {
    glScissor(run.scissor.x, run.scissor.y, run.scissor.z, run.scissor.w);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Adds one item to the batch; nothing reaches the screen until drawQuads. Rectangles stay in
// canvas units of 1280 by 720, while the scissor box and the text size are in framebuffer pixels,
// which is where the scale comes in.
void Renderer::drawItem(const UiItem& item, Viewport viewport) {
  const float s = viewport.scale();
  const glm::vec4 clip = item.clip;
  // The canvas counts y from the top and glScissor from the bottom, so the box starts at 720 - y -
  // height: a clip at y 100 with height 50 starts at 570 before scaling. Rounding the size up
  // keeps a clip thinner than a pixel from closing altogether.
  quads_.setScissor({viewport.x + static_cast<int>(std::floor(clip.x * s)),
                     viewport.y + static_cast<int>(std::floor((720.f - clip.y - clip.w) * s)),
                     static_cast<int>(std::ceil(clip.z * s)), static_cast<int>(std::ceil(clip.w * s))});
  if (item.kind == UiItem::Kind::Picture) {
    // Checked before the lookup, so a picture that would not show is not made for this item.
    if (item.fill <= 0.f || item.colour.a <= 0.f) return;
    const Picture& p = picture(item.picture);
    if (p.border > 0 && item.fill >= 1.f) {
      framedQuad(item.rect, p, item.colour);
      return;
    }
    // The fill narrows the rectangle and the part of the texture alike, so the picture is cut off
    // at the right and not squeezed: a fill of 0.25 on a width of 200 draws 50 units with the
    // texture's left quarter.
    const glm::vec4 rect{item.rect.x, item.rect.y, item.rect.z * item.fill, item.rect.w};
    quad(rect, p.texture.get(), item.colour, {0.f, 0.f, item.fill, 1.f});
    return;
  }
  // Text is made at its size in framebuffer pixels so that it stays sharp: font size 20 in a
  // viewport 1920 wide becomes 30. In small windows the size stops at 6.
  const int pixelSize = std::max(6, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * s)));
  const int wrap = static_cast<int>(item.rect.z * s);
  const TextTexture* t = text_.get(item.text, pixelSize, 0);
  if (!t) return;
  // Centred in its rectangle; a text too wide for it shrinks to its width, unless broken into lines it
  // reads larger (lines that shrink to fit the height as well).
  const auto fitOf = [&](const TextTexture& text, bool lines) {
    float fit = std::min(1.f, item.rect.z * s / std::max(1.f, static_cast<float>(text.width)));
    if (lines) fit = std::min(fit, item.rect.w * s / std::max(1.f, static_cast<float>(text.height)));
    return fit;
  };
  float fit = fitOf(*t, false);
  if (fit < 1.f && wrap > 0) {
    if (const TextTexture* wrapped = text_.get(item.text, pixelSize, wrap);
        wrapped && fitOf(*wrapped, true) > fit) {
      t = wrapped;
      fit = fitOf(*wrapped, true);
    }
  }
  // Dividing by the scale turns the texture's pixels back into canvas units: 300 pixels at scale
  // 1.5 and fit 0.5 come to 100 units.
  const float w = static_cast<float>(t->width) / s * fit;
  const float h = static_cast<float>(t->height) / s * fit;
  // The height is centred in both cases; centred decides only between the middle and the left
  // edge.
  const glm::vec4 rect{item.rect.x + (item.centred ? (item.rect.z - w) / 2.f : 0.f),
                       item.rect.y + (item.rect.w - h) / 2.f, w, h};
  quad(rect, t->texture.get(), item.colour, {0.f, 0.f, 1.f, 1.f});
}

void Renderer::drawCrosshair(Viewport viewport) {
  quads_.setScissor({viewport.x, viewport.y, viewport.width, viewport.height});
  const glm::vec2 c(640.f, 360.f);
  const glm::vec4 dark(0.f, 0.f, 0.f, 0.6f);
  const glm::vec4 light(1.f, 1.f, 1.f, 0.95f);
  // The first pass draws the shapes one unit larger on each side in dark, the second draws them in
  // light on top, which leaves an outline that shows against a bright scene.
  for (int pass = 0; pass < 2; ++pass) {
    const float pad = pass == 0 ? 1.f : 0.f;
    const glm::vec4 colour = pass == 0 ? dark : light;
    // An arm reaches from 14 to 4 units off the centre, 3 units clear of the dot in the middle.
    // The four arms mirror each other, so a change to one belongs in the others too.
    quad({c.x - 14.f - pad, c.y - 1.f - pad, 10.f + 2 * pad, 2.f + 2 * pad}, white_.texture.get(), colour,
         {0, 0, 1, 1});
    quad({c.x + 4.f - pad, c.y - 1.f - pad, 10.f + 2 * pad, 2.f + 2 * pad}, white_.texture.get(), colour,
         {0, 0, 1, 1});
    quad({c.x - 1.f - pad, c.y - 14.f - pad, 2.f + 2 * pad, 10.f + 2 * pad}, white_.texture.get(), colour,
         {0, 0, 1, 1});
    quad({c.x - 1.f - pad, c.y + 4.f - pad, 2.f + 2 * pad, 10.f + 2 * pad}, white_.texture.get(), colour,
         {0, 0, 1, 1});
    quad({c.x - 1.f - pad, c.y - 1.f - pad, 2.f + 2 * pad, 2.f + 2 * pad}, white_.texture.get(), colour,
         {0, 0, 1, 1});
  }
}

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
  GLuint ids[1];
  glGenFramebuffers(1, ids);
  // Each name goes into its member at once, because members already built are destroyed if the
  // check below throws.
  framebuffer_ = GlFramebuffer(ids[0]);
  glGenRenderbuffers(1, ids);
  colour_ = GlRenderbuffer(ids[0]);
  glGenRenderbuffers(1, ids);
  depth_ = GlRenderbuffer(ids[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // The destructor does not run for an object whose constructor throws, so the default
    // framebuffer is bound again here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    throw std::runtime_error("the offscreen framebuffer is not complete");
  }
}

RenderTarget::~RenderTarget() {
  // This body runs before the members are destroyed, so the framebuffer is no longer bound when
  // its turn comes.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
}

std::vector<unsigned char> RenderTarget::readPixels() const {
  // The target stays bound afterwards; a caller that was drawing elsewhere has to bind its own
  // framebuffer again.
  bind();
  std::vector<unsigned char> bottomUp(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<unsigned char> rows(bottomUp.size());
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    // OpenGL delivers the bottom row first, so the rows are copied in reverse: at height 3, the
    // first row out is row 2 as read.
    std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>((height_ - 1 - y) * row), row,
                rows.begin() + static_cast<ptrdiff_t>(y * row));
  }
  return rows;
}

float RenderTarget::readDepth(int x, int y) const {
  bind();
  float depth = 1.f;
  // The row is flipped as in readPixels: y 0 reads row height - 1. Coordinates must lie inside the
  // target, as pixels outside it are undefined.
  glReadPixels(x, height_ - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

}  // namespace frontend
