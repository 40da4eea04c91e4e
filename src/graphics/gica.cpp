/*
 * Keeps the shared control area gica, from which the graphics interface takes its standard
 * palettes, its viewport and class name ids and the pointers registered by other packages.
 * gi_castart has to clear the area before GIINIT, which builds the palette queue and both id
 * pools, records success or failure in the flags and then starts the viewport and window managers.
 * Palette copies and the registered pointers are handed out only while gi_ready holds. The memory
 * routines at the end work on arena blocks, by 32-bit address or by pointer, and report failures
 * on stderr.
 */
#include "graphics/gica.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/arena.h"
#include "base/memory.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/pnrec.h"

GICA gica;

namespace {

// Row n - 1 holds the colours of the standard palette with id n.
constexpr int32_t kPalette[2][PAL_NCOLORS] = {
    {3, 1, 3, 5, 4, 3, 2, 2, 0, 3, 0, 2, 0, 2, 0, 3, 3, 3},
    {0, 3, 7, 5, 4, 1, 7, 3, 0, 7, 3, 7, 7, 7, 0, 7, 7, 4}};

constexpr int32_t kPoolMax = 0xFFFFFF;

// An existing pool is left alone with status 4, so a second call cannot lose the ids already given
// out.
void pool_int(BITMAP*& pool, int32_t size, const char* msg, int32_t& status) {
  if (pool != nullptr) {
    status = 4;
    return;
  }
  pool = BMCREATE(size, kPoolMax);
  if (pool == nullptr) {
    gi_fatal(msg);
    status = 5;
    return;
  }
  status = 0;
}

// On failure id keeps its old value, and status 100 stands for a missing pool as well as for one
// with no id left. Valid ids start at 1.
int32_t pool_get(BITMAP* pool, int32_t& id, int32_t& status) {
  int32_t k = pool != nullptr ? BMALLOC(pool) : 0;
  if (k <= 0) {
    status = 100;
  } else {
    id = k;
    status = 0;
  }
  return status;
}

void pool_ret(BITMAP* pool, int32_t id, int32_t& status) {
  int32_t r = pool != nullptr ? BMCLRBIT(pool, id) : -1;
  // A result of 1 gives status 0 and a result of 0 gives 4; all others, including the -1 for a
  // missing pool, give 2.
  status = r == 1 ? 0 : r == 0 ? 4 : 2;
}

void pool_free(BITMAP*& pool, int32_t& status) {
  if (pool == nullptr) {
    status = 4;
    return;
  }
  BMFREE(pool);
  // The null pointer lets pool_int create the pool again.
  pool = nullptr;
  status = 0;
}

}  // namespace

void gi_castart() {
  // Clearing also zeroes the flags, without which GIINIT would refuse to run, and the bytes after
  // "GICA" that gi_ready compares.
  std::memset(&gica, 0, sizeof gica);
  std::memcpy(gica.insig, "GICA", 4);
  gica.chksw = 7;
}

bool gi_ready() {
  return std::memcmp(gica.insig, "GICA\0\0\0\0", 8) == 0 && (gica.flags & GICA_READY) != 0 &&
         (gica.flags & GICA_FAILED) == 0;
}

void GIINIT(const int32_t& wkid, int32_t& status) {
  // A failed start also blocks a second try: status stays 4 until gi_castart clears the flags.
  if ((gica.flags & (GICA_READY | GICA_FAILED)) != 0) {
    status = 4;
    return;
  }
  status = 0;
  gica.wkid = wkid;
  gica.vidpool = nullptr;
  gica.clnpool = nullptr;
  SLLINITQ(&gica.palq);
  for (int32_t n = 1; n <= 2; ++n) {
    auto* p = static_cast<PALREC*>(gi_getmemp(static_cast<int32_t>(sizeof(PALREC))));
    if (p == nullptr) {
      gi_fatal("GIINIT - out of memory for standard palettes\n");
      status = 5;
      break;
    }
    SLLINITEL(&p->hdr);
    p->hdr.id = n;
    std::memset(p->insig, 0, sizeof p->insig);
    std::memcpy(p->insig, "PALREC", 6);
    std::memcpy(p->colr, kPalette[n - 1], sizeof p->colr);
    SLLAPPEND(&gica.palq, &p->hdr);
  }
  // Each step runs only while status is 0, because a pool created successfully would overwrite an
  // earlier error with 0.
  if (status == 0) VIDint(status);
  if (status == 0) CLNint(status);
  if (status == 0) {
    // The flags are settled before the managers start, so gi_ready can already hold inside VMINIT.
    // They cover the palettes and pools; a manager's failure shows in status.
    gica.flags = (gica.flags | GICA_READY) & ~GICA_FAILED;
  } else {
    gica.flags = (gica.flags | GICA_FAILED) & ~GICA_READY;
  }
  char cwd[257] = {};
  // A failed getcwd leaves the buffer undefined, so pn_init gets an empty string instead.
  if (getcwd(cwd, 256) == nullptr) cwd[0] = '\0';
  pn_init(cwd);
  // The status is that of the first step that fails: the managers still start after a
  // failure here (so that their own areas are known), but cannot hide it.
  int32_t st = 0;
  VMINIT(wkid, 3, st);
  if (status == 0) status = st;
  // Unlike VMINIT, the window manager starts only if all earlier steps succeeded.
  if (status == 0) WMINIT(wkid, status);
}

// Returns a private copy that the caller may change and must release with gi_freepal; the queued
// standard palette is untouched.
PALREC* GIGETPAL(int32_t number, int32_t& status) {
  if (!gi_ready()) {
    status = 4;
    return nullptr;
  }
  auto* p = static_cast<PALREC*>(gi_getmemp(static_cast<int32_t>(sizeof(PALREC))));
  if (p == nullptr) {
    gi_fatal("GIGETPAL - insufficient memory for palette rec allocation\n");
    status = 5;
    return nullptr;
  }
  SLLQEL* e = SLLFIND(&gica.palq, number);
  if (e == nullptr) {
    gi_fatal("GIGETPAL - requested initialzation palette not available\n");
    gi_freep(p);
    status = 4;
    return nullptr;
  }
  // Copying from the queue element takes the whole record only because hdr is the first member of
  // PALREC. The link and id are then cleared, since the copy is not in the queue.
  std::memcpy(p, e, sizeof(PALREC));
  p->hdr.next = nullptr;
  p->hdr.id = 0;
  status = 0;
  return p;
}

void gi_freepal(PALREC* pal) {
  gi_freep(pal);
}

void VIDint(int32_t& status) {
  pool_int(gica.vidpool, 1024, "VIDint - no memory for viewport id control\n", status);
}
int32_t VIDget(int32_t& id, int32_t& status) {
  return pool_get(gica.vidpool, id, status);
}
void VIDret(const int32_t& id, int32_t& status) {
  pool_ret(gica.vidpool, id, status);
}
void VIDfree(int32_t& status) {
  pool_free(gica.vidpool, status);
}
void CLNint(int32_t& status) {
  pool_int(gica.clnpool, 32, "CLNint - no memory for class name id control\n", status);
}
int32_t CLNget(int32_t& id, int32_t& status) {
  return pool_get(gica.clnpool, id, status);
}
void CLNret(const int32_t& id, int32_t& status) {
  pool_ret(gica.clnpool, id, status);
}
void CLNfree(int32_t& status) {
  pool_free(gica.clnpool, status);
}

void gi_setcomm(void* first, void* second, int32_t& status) {
  if (!gi_ready()) {
    status = 4;
    return;
  }
  gica.comm1 = first;
  gica.comm2 = second;
  status = 0;
}

void gi_setdev(int32_t* devword, int32_t& status) {
  if (!gi_ready()) {
    status = 4;
    return;
  }
  // The address is kept, not the value, so giqdev shows later changes and the word must outlive
  // its use here.
  gica.devword = devword;
  status = 0;
}

void gi_setsetup(void* block, int32_t& status) {
  if (!gi_ready()) {
    status = 4;
    return;
  }
  gica.setup = block;
  status = 0;
}

void* gi_qcommon1() {
  return gi_ready() ? gica.comm1 : nullptr;
}
void* gi_qcommon2() {
  return gi_ready() ? gica.comm2 : nullptr;
}

extern "C" TAVRIN_API int32_t* giqdev(void) {
  return gi_ready() ? gica.devword : nullptr;
}
extern "C" TAVRIN_API void* giqsetup(void) {
  return gi_ready() ? gica.setup : nullptr;
}

// Control returns to the caller despite the name, so callers must still set their status and clean
// up.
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
  // Both signs are tested because two negatives give a valid-looking product: -2 times -8 is 16. A
  // request of 65536 by 65536 is 4294967296 bytes, above INT32_MAX, and is refused.
  if (count >= 0 && size >= 0 && total <= INT32_MAX)
    a = arena_calloc(static_cast<std::size_t>(total));
  if (a == 0)
    std::fprintf(stderr, "GIGETCLR - memory allocation failed for size %" PRId64 "\n", total);
  return static_cast<int32_t>(a);
}

// Callers must go on with the returned address, not addr; 0 means failure.
int32_t GIREALOC(int32_t addr, int32_t nbytes) {
  int32_t st = 0;
  int32_t a = nbytes < 0 ? 0 : ut_growtab(0, addr, nbytes, &st);
  if (a == 0) std::fprintf(stderr, "GIREALOC - memory allocation failed for size %d\n", nbytes);
  return a;
}

void* gi_getmemp(int32_t nbytes) {
  // Callers such as GIINIT test for a null pointer, so this relies on arena_ptr turning address 0
  // into null.
  return arena_ptr(static_cast<addr32>(GIGETMEM(nbytes)));
}

void* gi_getclrp(int32_t count, int32_t size) {
  return arena_ptr(static_cast<addr32>(GIGETCLR(count, size)));
}

void* gi_realocp(void* block, int32_t nbytes) {
  int32_t a = static_cast<int32_t>(arena_addr(block));
  return arena_ptr(static_cast<addr32>(GIREALOC(a, nbytes)));
}

void gi_freep(void* block) {
  if (block != nullptr) arena_free(arena_addr(block));
}
