// Replaces the C++ allocation operators of the whole process, so that C++ allocations (ours and
// the C++ runtime's) go through the wrapped malloc and free of alloc_hook.cpp: counted, capped
// and refused like the C allocations. Linked into the tests and the soak; not into the fuzz
// targets, whose fuzzing engine allocates through operator new for itself.
#include <cstddef>
#include <cstdlib>
#include <new>

void *operator new(size_t size) {
  void *block = std::malloc(size > 0 ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void *operator new[](size_t size) {
  return ::operator new(size);
}
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  return std::malloc(size > 0 ? size : 1);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  return std::malloc(size > 0 ? size : 1);
}
void operator delete(void *block) noexcept {
  std::free(block);
}
void operator delete[](void *block) noexcept {
  std::free(block);
}
void operator delete(void *block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void *block, size_t) noexcept {
  std::free(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept {
  std::free(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept {
  std::free(block);
}
