// The demo's entry. The scene is not built yet: say so instead of opening an empty window.
#include <cstdio>

int main() {
  std::fprintf(stderr, "VORN4019: the demo is not finished yet; only the library is built.\n");
  return 1;
}
