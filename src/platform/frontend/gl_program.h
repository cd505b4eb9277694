#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// A buffer refilled every frame: it grows to the largest data seen and is otherwise written in place.
struct GlStreamBuffer {
  GlBuffer buffer = makeBuffer();
  size_t capacity = 0;  // bytes
  // Binds it to `target` and fills it with `data`.
  template <typename T>
  void upload(GLenum target, const std::vector<T>& data) {
    glBindBuffer(target, buffer.get());
    const size_t bytes = data.size() * sizeof(T);
    if (bytes > capacity) {
      capacity = bytes * 2;
      glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data.data());
  }
};

GlVertexArray makeVertexArray();

// An RGBA texture of `width` x `height` from tightly packed bytes, linear filtering, repeating.
GlTexture uploadRgba(const unsigned char* pixels, int width, int height, bool repeat);

}  // namespace frontend
