#include "tools/record/pngfile.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/save.h"
#include "raster/bytemap.h"
#include "raster/img.h"

namespace {

// libpng's errors end the write (back at the setjmp below) without a print of their own: the
// caller says what went wrong, from errno.
void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void Ignore(png_structp, png_const_charp) {}

void Put(png_structp png, png_bytep data, size_t length) {
  auto *file = static_cast<std::FILE *>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) png_error(png, "write");
}
void Flush(png_structp) {}

// Fills ROW with row Y of IMAGE or MAP, whichever is given.
void Row(const IMG *image, const BYTEMAP *map, int32_t y, uint8_t *row) {
  if (map != nullptr) {
    const uint8_t *values = map->pixels + static_cast<size_t>(y) * static_cast<size_t>(map->width);
    for (int32_t x = 0; x < map->width; x++) row[x] = values[x];
    return;
  }
  const uint32_t *pixels = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->width);
  for (int32_t x = 0; x < image->width; x++) {
    row[3 * x] = static_cast<uint8_t>(pixels[x] >> 16);
    row[3 * x + 1] = static_cast<uint8_t>(pixels[x] >> 8);
    row[3 * x + 2] = static_cast<uint8_t>(pixels[x]);
  }
}

// Writes the PNG of IMAGE or MAP (one of them null) into FILE; 1 when libpng took every row.
// Kept apart from the file's opening and closing, so that nothing with a destructor lives
// across the setjmp.
uint8_t Write(std::FILE *file, const IMG *image, const BYTEMAP *map, int32_t width, int32_t height,
              uint8_t *row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  if (png == nullptr) return 0;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(png, file, Put, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               map != nullptr ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; y++) {
    Row(image, map, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return 1;
}

uint8_t Save(const IMG *image, const BYTEMAP *map, const char *name) {
  const int32_t width = map != nullptr ? map->width : image->width;
  const int32_t height = map != nullptr ? map->height : image->height;
  const bool empty = map != nullptr ? map->pixels == nullptr : image->pixels == nullptr;
  if (name == nullptr || empty || width <= 0 || height <= 0) return 0;
  auto *row = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(width) * (map != nullptr ? 1 : 3)));
  if (row == nullptr) return 0;
  // Through a temporary beside the file, put in place when whole (core/save.h).
  SAVEFILE *save = SAVEOpen(name);
  if (save == nullptr) {
    std::free(row);
    return 0;
  }
  errno = 0;
  const uint8_t written = Write(save->file, image, map, width, height, row);
  const int error = errno;
  std::free(row);
  errno = error;
  return SAVEClose(&save, written);
}

} // namespace

uint8_t PNGFILESaveIMG(const IMG *image, const char *name) {
  return image != nullptr ? Save(image, nullptr, name) : 0;
}

uint8_t PNGFILESaveBYTEMAP(const BYTEMAP *map, const char *name) {
  return map != nullptr ? Save(nullptr, map, name) : 0;
}
