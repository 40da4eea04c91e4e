#include "base/memory.h"

#include <cstring>
#include <utility>

namespace {

unsigned char* bytes_at(int32_t p) {
  return static_cast<unsigned char*>(arena_ptr(static_cast<addr32>(p)));
}

}  // namespace

int32_t ut_getmem(int32_t /*zone*/, int32_t nbytes, int32_t* status) {
  addr32 a = nbytes < 0 ? 0 : arena_alloc(static_cast<std::size_t>(nbytes));
  if (status != nullptr) *status = a == 0 ? 1 : 0;
  return static_cast<int32_t>(a);
}

int32_t ut_growtab(int32_t /*zone*/, int32_t addr, int32_t nbytes, int32_t* status) {
  addr32 a =
      nbytes < 0 ? 0 : arena_grow(static_cast<addr32>(addr), static_cast<std::size_t>(nbytes));
  if (status != nullptr) *status = a == 0 ? 1 : 0;
  return static_cast<int32_t>(a);
}

extern "C" TAVRIN_API void rlvmem(int32_t* /*zone*/, int32_t addr) {
  try {
    arena_free(static_cast<addr32>(addr));
  } catch (...) {
    // The free-space bookkeeping had no room for the run: the block is released, its
    // space is simply not handed out again.
  }
}

int32_t ut_addrof(const void* var) {
  return static_cast<int32_t>(arena_addr(var));
}

void ut_getarr(int32_t zone, int32_t n, const int32_t* base, int32_t& index, int32_t& status) {
  int32_t st = 1;
  int32_t blk = 0;
  // A base array outside the arena cannot be reached by a 32-bit index.
  if (n >= 0 && n <= INT32_MAX / 4 && arena_contains(base)) blk = ut_getmem(zone, 4 * n, &st);
  if (blk == 0) {
    index = 0;
    status = 1;
    return;
  }
  uint32_t b = arena_addr(base);
  index = static_cast<int32_t>(((static_cast<uint32_t>(blk) - b) >> 2) + 1u);
  status = 0;
}

void ut_freearr(int32_t zone, const int32_t* base, int32_t& index) {
  if (index == 0) return;
  int32_t* w = ut_wordat(base, index);
  int32_t z = zone;
  rlvmem(&z, ut_addrof(w));
  index = 0;
}

int32_t* ut_wordat(const int32_t* base, int32_t index) {
  uint32_t b = arena_addr(base);
  uint32_t disp = (static_cast<uint32_t>(index) - 1u) * 4u;
  return static_cast<int32_t*>(arena_ptr(b + disp));
}

void ut_flt2dbl(int32_t n, const float* src, double* dst) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<double>(src[i]);
}

void ut_dbl2flt(int32_t n, const double* src, float* dst) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<float>(src[i]);
}

void ut_cpydbl(int32_t n, const double* src, double* dst) {
  if (n > 0) std::memcpy(dst, src, sizeof(double) * static_cast<std::size_t>(n));
}

void ut_cpydblb(int32_t n, const double* src, double* dst) {
  for (int32_t i = n - 1; i >= 0; --i) dst[i] = src[i];
}

void ut_revdbl(int32_t n, double* a) {
  for (int32_t i = 0; i < n / 2; ++i) std::swap(a[i], a[n - 1 - i]);
}

void ut_zerodbl(int32_t n, double* a) {
  if (n > 0) std::memset(a, 0, sizeof(double) * static_cast<std::size_t>(n));
}

void ut_cpywrd(int32_t n, const int32_t* src, int32_t* dst) {
  if (n > 0) std::memmove(dst, src, sizeof(int32_t) * static_cast<std::size_t>(n));
}

void ut_movwrd(int32_t n, const int32_t* src, int32_t* dst) {
  ut_cpywrd(n, src, dst);
}

void ut_cpywrdb(int32_t n, const int32_t* src, int32_t* dst) {
  for (int32_t i = n - 1; i >= 0; --i) dst[i] = src[i];
}

void ut_revwrd(int32_t n, int32_t* a) {
  for (int32_t i = 0; i < n / 2; ++i) std::swap(a[i], a[n - 1 - i]);
}

void ut_zerowrd(int32_t n, int32_t* a) {
  if (n > 0) std::memset(a, 0, sizeof(int32_t) * static_cast<std::size_t>(n));
}

void ut_cpybyt(int32_t n, const void* src, void* dst) {
  if (n > 0) std::memmove(dst, src, static_cast<std::size_t>(n));
}

void ut_copyd(const double* src, double* dst, int32_t n) {
  // Word pair by word pair, element 1 to element n.
  for (int32_t i = 0; i < n; ++i) std::memcpy(&dst[i], &src[i], sizeof(double));
}

void ut_bytesto(const void* a, int32_t aoff, int32_t boff, int32_t p, int32_t n) {
  if (n <= 0) return;
  std::memmove(bytes_at(p) + boff, static_cast<const unsigned char*>(a) + aoff,
               static_cast<std::size_t>(n));
}

void ut_bytesfrom(int32_t p, int32_t aoff, void* b, int32_t boff, int32_t n) {
  if (n <= 0) return;
  std::memmove(static_cast<unsigned char*>(b) + boff, bytes_at(p) + aoff,
               static_cast<std::size_t>(n));
}

void ut_movbyt(void* a, int32_t i, int32_t n, const void* b, int32_t j) {
  if (n <= 0) return;
  std::memmove(static_cast<unsigned char*>(a) + (i - 1),
               static_cast<const unsigned char*>(b) + (j - 1), static_cast<std::size_t>(n));
}

void ut_memcpya(int32_t p, int32_t n, int32_t q) {
  if (n <= 0) return;
  std::memmove(bytes_at(p), bytes_at(q), static_cast<std::size_t>(n));
}

void ut_memzeroa(int32_t p, int32_t n) {
  if (n > 0) std::memset(bytes_at(p), 0, static_cast<std::size_t>(n));
}

void ut_memseta(int32_t p, int32_t n, int32_t c) {
  if (n > 0) std::memset(bytes_at(p), c & 0xFF, static_cast<std::size_t>(n));
}

void ut_cpyunits(const void* src, int32_t n, void* dst, int32_t /*unused*/, int32_t unit) {
  int64_t nbytes = unit == 1 ? int64_t{n} : int64_t{n} * 4;
  if (nbytes < 1 || src == dst) return;
  std::memmove(dst, src, static_cast<std::size_t>(nbytes));
}

int32_t ut_memcmp3(int32_t n, const void* a, const void* b) {
  auto* x = static_cast<const unsigned char*>(a);
  auto* y = static_cast<const unsigned char*>(b);
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

int32_t ut_peekb(int32_t& value, int32_t i, int32_t p) {
  value = bytes_at(p)[i];
  return value;
}

int32_t ut_pokeb(int32_t value, int32_t i, int32_t p) {
  bytes_at(p)[i] = static_cast<unsigned char>(value & 0xFF);
  return value;
}

int32_t ut_allocst(int32_t nbytes, int32_t& status) {
  int32_t st = 0;
  int32_t a = ut_getmem(0, nbytes, &st);
  status = a == 0 ? 48 : 0;
  return a;
}

void ut_freest(int32_t zone, int32_t p, int32_t& status) {
  if (p != 0) {
    int32_t z = zone;
    rlvmem(&z, p);
  }
  status = 0;
}
