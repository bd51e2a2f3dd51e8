// A small X client for the window test: photographs a window or asks it to close the way a
// window manager does.
//
//   window_probe shot WINDOW FILE.ppm   writes the window's picture as a P6 file and prints
//                                       "width W height H white N black N cells N", where cells
//                                       counts the 8 x 8 cells that are not all white
//   window_probe close WINDOW           sends WM_PROTOCOLS / WM_DELETE_WINDOW, as a window
//                                       manager's close button does
//
// WINDOW is an X window id in decimal or 0x hexadecimal. Exit status 0 on success, 1 with a
// line on standard error otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Usage(void) {
  std::fprintf(stderr, "usage: window_probe shot WINDOW FILE.ppm | window_probe close WINDOW\n");
  return 1;
}

int Shot(Display *x, Window window, const char *path) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, window, &attributes)) {
    std::fprintf(stderr, "window_probe: no such window\n");
    return 1;
  }
  const int w = attributes.width, h = attributes.height;
  XImage *image = XGetImage(x, window, 0, 0, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "window_probe: cannot read the window's picture\n");
    return 1;
  }
  std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
  for (int py = 0; py < h; py++) {
    for (int px = 0; px < w; px++) {
      const unsigned long p = XGetPixel(image, px, py);
      const uint32_t r = (p & image->red_mask) * 255 / image->red_mask;
      const uint32_t g = (p & image->green_mask) * 255 / image->green_mask;
      const uint32_t b = (p & image->blue_mask) * 255 / image->blue_mask;
      rgb[static_cast<size_t>(py) * w + px] = r << 16 | g << 8 | b;
    }
  }
  XDestroyImage(image);

  long white = 0, black = 0, cells = 0;
  for (uint32_t p : rgb) {
    white += p == 0xFFFFFF;
    black += p == 0;
  }
  for (int cy = 0; cy + 8 <= h; cy += 8) {
    for (int cx = 0; cx + 8 <= w; cx += 8) {
      bool blank = true;
      for (int i = 0; i < 64 && blank; i++)
        blank = rgb[static_cast<size_t>(cy + i / 8) * w + cx + i % 8] == 0xFFFFFF;
      cells += !blank;
    }
  }

  std::FILE *out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "window_probe: cannot write %s\n", path);
    return 1;
  }
  std::fprintf(out, "P6\n%d %d\n255\n", w, h);
  for (uint32_t p : rgb) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
    std::fwrite(bytes, 1, 3, out);
  }
  std::fclose(out);
  std::printf("width %d height %d white %ld black %ld cells %ld\n", w, h, white, black, cells);
  return 0;
}

int Close(Display *x, Window window) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(x, window, False, NoEventMask, &event)) {
    std::fprintf(stderr, "window_probe: cannot send the close request\n");
    return 1;
  }
  XSync(x, False);
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  if (argc < 3) return Usage();
  const bool shot = std::strcmp(argv[1], "shot") == 0;
  const bool close = std::strcmp(argv[1], "close") == 0;
  if (!(shot && argc == 4) && !(close && argc == 3)) return Usage();
  Display *x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "window_probe: cannot open the X display\n");
    return 1;
  }
  const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  const int status = shot ? Shot(x, window, argv[3]) : Close(x, window);
  XCloseDisplay(x);
  return status;
}
