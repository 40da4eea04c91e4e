#include "graphics/gica.h"

#include <cinttypes>
#include <cstdio>

#include "base/arena.h"
#include "base/memory.h"

GICA gica;

void gi_castart() {
  gica.chksw = 7;
}

void gi_fatal(const char* text) {
  if (text != nullptr) std::fputs(text, stderr);
}

int32_t GIGETMEM(int32_t nbytes) {
  int32_t st = 0;
  int32_t a = nbytes < 0 ? 0 : ut_getmem(0, nbytes, &st);
  if (a == 0) {
    char msg[80];
    std::snprintf(msg, sizeof msg, "GIGETMEM - memory allocation failed for size %d\n", nbytes);
    gi_fatal(msg);
  }
  return a;
}

int32_t GIGETCLR(int32_t count, int32_t size) {
  // The product is formed in 64 bits so that a request beyond the word range fails cleanly.
  int64_t total = static_cast<int64_t>(count) * static_cast<int64_t>(size);
  addr32 a = 0;
  if (count >= 0 && size >= 0 && total <= INT32_MAX)
    a = arena_calloc(static_cast<std::size_t>(total));
  if (a == 0)
    std::fprintf(stderr, "GIGETCLR - memory allocation failed for size %" PRId64 "\n", total);
  return static_cast<int32_t>(a);
}

int32_t GIREALOC(int32_t addr, int32_t nbytes) {
  int32_t st = 0;
  int32_t a = nbytes < 0 ? 0 : ut_growtab(0, addr, nbytes, &st);
  if (a == 0) std::fprintf(stderr, "GIREALOC - memory allocation failed for size %d\n", nbytes);
  return a;
}

void* gi_getmemp(int32_t nbytes) {
  return arena_ptr(static_cast<addr32>(GIGETMEM(nbytes)));
}

void* gi_getclrp(int32_t count, int32_t size) {
  return arena_ptr(static_cast<addr32>(GIGETCLR(count, size)));
}

void* gi_realocp(void* block, int32_t nbytes) {
  int32_t a = static_cast<int32_t>(arena_addr(block));
  return arena_ptr(static_cast<addr32>(GIREALOC(a, nbytes)));
}
