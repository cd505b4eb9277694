#pragma once

#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace frontend {

// A linked vertex + fragment program. Compile or link faults throw with the driver's own message: a
// shader of ours that does not build is a programming error, found by the first test that draws.
class GlProgram {
 public:
  GlProgram(std::string_view vertexSource, std::string_view fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

// An owned GL name that is deleted with its holder.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : id_(id) {}
  ~GlName() {
    if (id_) Delete(id_);
  }
  GlName(GlName&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      if (id_) Delete(id_);
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  GLuint get() const { return id_; }

 private:
  GLuint id_ = 0;
};

void deleteTexture(GLuint id);
void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);

using GlTexture = GlName<deleteTexture>;
using GlBuffer = GlName<deleteBuffer>;
using GlVertexArray = GlName<deleteVertexArray>;
using GlFramebuffer = GlName<deleteFramebuffer>;
using GlRenderbuffer = GlName<deleteRenderbuffer>;

GlTexture makeTexture();
GlBuffer makeBuffer();
GlVertexArray makeVertexArray();

// An RGBA texture of `width` x `height` from tightly packed bytes, linear filtering, repeating.
GlTexture uploadRgba(const unsigned char* pixels, int width, int height, bool repeat);

}  // namespace frontend
