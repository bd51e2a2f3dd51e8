// The console render of every frame: a 32 x 32 grid of character codes drawn through the built-in
// 8 x 8 font into a 256 x 256 image; beside it SDL 1.2 doing the same 1024 colour-keyed blits of
// 8 x 8 from a surface of the same sheet, and the memory limit (1024 x 8 row copies of 32 bytes).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/baseline.h"
#include "program/assets.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "text/font.h"

namespace {

using vorn::bench::RowCopyBaseline;

constexpr int32_t kSide = 256;

// The grid's codes as the byte grid reaches them: cell (c, r) shows code (r * 32 + c) & 255.
uint8_t Code(int32_t c, int32_t r) {
  return static_cast<uint8_t>((r * 32 + c) & 255);
}

void ConsoleOurs(benchmark::State &state) {
  FONT *font = FONTNew();
  font->width = 8;
  font->height = 8;
  font->image = IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage);
  IMG *frame = IMGNew();
  IMGResize(frame, kSide, kSide);
  font->target = frame;
  BYTEMAP *grid = BYTEMAPNew();
  BYTEMAPResize(grid, 32, 32);
  for (int32_t r = 0; r < 32; r++) {
    for (int32_t c = 0; c < 32; c++) BYTEMAPSetPixel(grid, c, r, Code(c, r));
  }
  for (auto _ : state) {
    FONTDrawBYTEMAP(font, grid);
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
  BYTEMAPFree(&grid);
  FONTFree(&font);
  IMGFree(&frame);
}
BENCHMARK(ConsoleOurs)->Name("Console/ours");

void ConsolePeer(benchmark::State &state) {
  IMG *sheet = IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage);
  SDL_Surface *glyphs = SDL_CreateRGBSurface(SDL_SWSURFACE, sheet->width, sheet->height, 32, 0x00FF0000u,
                                             0x0000FF00u, 0x000000FFu, 0);
  SDL_Surface *frame =
      SDL_CreateRGBSurface(SDL_SWSURFACE, kSide, kSide, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
  if (glyphs == nullptr || frame == nullptr) {
    state.SkipWithError("SDL cannot make the surfaces");
    return;
  }
  SDL_LockSurface(glyphs);
  for (int32_t y = 0; y < sheet->height; y++) {
    auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(glyphs->pixels) + y * glyphs->pitch);
    for (int32_t x = 0; x < sheet->width; x++) row[x] = sheet->pixels[y * sheet->width + x];
  }
  SDL_UnlockSurface(glyphs);
  SDL_SetColorKey(glyphs, SDL_SRCCOLORKEY, 0); // the font's transparent key
  for (auto _ : state) {
    for (int32_t r = 0; r < 32; r++) {
      for (int32_t c = 0; c < 32; c++) {
        const int32_t code = Code(c, r);
        SDL_Rect from = {static_cast<Sint16>(code % 32 * 8), static_cast<Sint16>(code / 32 * 8), 8, 8};
        SDL_Rect to = {static_cast<Sint16>(c * 8), static_cast<Sint16>(r * 8), 8, 8};
        SDL_BlitSurface(glyphs, &from, frame, &to);
      }
    }
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(glyphs);
  SDL_FreeSurface(frame);
  IMGFree(&sheet);
}
BENCHMARK(ConsolePeer)->Name("Console/peer");

BENCHMARK(RowCopyBaseline)->Name("Console/limit");

} // namespace
