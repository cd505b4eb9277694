/*
 * Encodes 8-bit RGBA rows through libpng into a file opened for the call. Both libpng structures
 * and the file are released on each path out, and a failure after opening can leave a partial file
 * behind.
 */
#include "platform/frontend/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <png.h>

namespace frontend {

bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string& why) {
  // Checked before opening, so a mismatch leaves an existing file untouched and the row pointers
  // below stay within the pixels.
  if (rgba.size() != static_cast<size_t>(width) * height * 4) {
    why = "the picture's size does not match its pixels";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so this branch also cleans up after any
  // failed call below.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    why = "cannot encode " + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show up only here.
  if (std::fclose(file) != 0) {
    why = "cannot finish " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace frontend
