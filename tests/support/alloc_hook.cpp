#include "tests/support/alloc_hook.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);
}

namespace vorn::alloc_hook {

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> releases{0};
std::atomic<size_t> cap{0};

// The armed state: the allocation to refuse first (0: none), whether every later one is refused
// too, and how many were asked for since arming.
std::atomic<bool> armed{false};
std::atomic<uint64_t> refuse_at{0};
std::atomic<bool> persistent_refusal{false};
std::atomic<uint64_t> asked{0};

// The blocks granted while armed and not yet freed. A call under test makes a few hundred at
// most; the record is a flat list searched from the end, and a list that overflows counts as
// a leak of its own, so nothing goes unseen.
struct Block {
  void *at;
  size_t size;
  uint64_t serial;
};
constexpr size_t kMaxBlocks = 4096;
Block blocks[kMaxBlocks];
size_t block_count = 0;
bool overflowed = false;
std::atomic_flag lock = ATOMIC_FLAG_INIT;

class Locked {
public:
  Locked() {
    while (lock.test_and_set(std::memory_order_acquire)) continue;
  }
  ~Locked() { lock.clear(std::memory_order_release); }
  Locked(const Locked &) = delete;
  Locked &operator=(const Locked &) = delete;
};

void Remember(void *at, size_t size, uint64_t serial) {
  Locked locked;
  if (block_count == kMaxBlocks) {
    overflowed = true;
    return;
  }
  blocks[block_count++] = Block{at, size, serial};
}

// Forgets AT if it is remembered and returns its serial; 0 for a block made before arming,
// whose free passes unseen.
uint64_t Forget(void *at) {
  Locked locked;
  for (size_t i = block_count; i-- > 0;) {
    if (blocks[i].at == at) {
      const uint64_t serial = blocks[i].serial;
      blocks[i] = blocks[--block_count];
      return serial;
    }
  }
  return 0;
}

// Decides about one allocation of BYTES (BIG when its size overflowed): 0 to refuse it, else
// its serial while armed (1, 2, ...) or UINT64_MAX when not armed.
uint64_t Admit(size_t bytes, bool big) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const size_t limit = cap.load(std::memory_order_relaxed);
  bool refuse = big || (limit != 0 && bytes > limit);
  if (!armed.load(std::memory_order_acquire)) return refuse ? 0 : UINT64_MAX;
  const uint64_t serial = asked.fetch_add(1, std::memory_order_relaxed) + 1;
  const uint64_t k = refuse_at.load(std::memory_order_relaxed);
  if (serial == k || (serial > k && persistent_refusal.load(std::memory_order_relaxed))) refuse = true;
  return refuse ? 0 : serial;
}

void Granted(void *at, size_t size, uint64_t serial) {
  if (at != nullptr && serial != UINT64_MAX) Remember(at, size, serial);
}

} // namespace

uint64_t Allocations() {
  return allocations.load();
}

uint64_t Releases() {
  return releases.load();
}

void SetCap(size_t bytes) {
  cap.store(bytes);
}

void Arm(uint64_t k, bool persistent) {
  refuse_at.store(k);
  persistent_refusal.store(persistent);
  asked.store(0);
  armed.store(true, std::memory_order_release);
}

uint64_t Disarm() {
  armed.store(false, std::memory_order_release);
  return asked.load();
}

size_t Live() {
  Locked locked;
  return block_count + (overflowed ? 1 : 0);
}

std::string DescribeLive() {
  // Copied out first: building the text allocates, which must not happen under the lock.
  Block copy[64];
  size_t n = 0;
  bool over = false;
  {
    Locked locked;
    for (size_t i = 0; i < block_count && n < 64; i++) copy[n++] = blocks[i];
    over = overflowed || block_count > n;
  }
  std::string text;
  for (size_t i = 0; i < n; i++) {
    char line[96];
    std::snprintf(line, sizeof line, "allocation %llu: %zu bytes\n",
                  static_cast<unsigned long long>(copy[i].serial), copy[i].size);
    text += line;
  }
  if (over) text += "(more blocks than the record holds)\n";
  return text;
}

void ReleaseLive() {
  Locked locked;
  for (size_t i = 0; i < block_count; i++) __real_free(blocks[i].at);
  block_count = 0;
  overflowed = false;
}

void ForgetLive() {
  Locked locked;
  block_count = 0;
  overflowed = false;
}

} // namespace vorn::alloc_hook

using namespace vorn::alloc_hook;

extern "C" {

void *__wrap_malloc(size_t size) {
  const uint64_t serial = Admit(size, false);
  if (serial == 0) return nullptr;
  void *block = __real_malloc(size);
  Granted(block, size, serial);
  return block;
}

void *__wrap_calloc(size_t count, size_t size) {
  const bool big = count != 0 && size > SIZE_MAX / count;
  const uint64_t serial = Admit(big ? SIZE_MAX : count * size, big);
  if (serial == 0) return nullptr;
  void *block = __real_calloc(count, size);
  Granted(block, count * size, serial);
  return block;
}

void *__wrap_realloc(void *block, size_t size) {
  const uint64_t serial = Admit(size, false);
  // A refused realloc leaves the old block as it was, as a failing one does.
  if (serial == 0) return nullptr;
  void *moved = __real_realloc(block, size);
  if (moved == nullptr) return nullptr;
  // A remembered block stays remembered where it moved, armed or not.
  const uint64_t earlier = block != nullptr ? Forget(block) : 0;
  Granted(moved, size, serial != UINT64_MAX ? serial : earlier != 0 ? earlier : UINT64_MAX);
  return moved;
}

void __wrap_free(void *block) {
  if (block != nullptr) {
    releases.fetch_add(1, std::memory_order_relaxed);
    Forget(block);
  }
  __real_free(block);
}
}
