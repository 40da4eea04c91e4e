// Graphics interface control area GICA: start-up of the graphics packages, the two
// standard palettes, the structure-id and class-name-id pools, the registered addresses
// of other packages' shared areas, and the memory routines of the graphics packages.
#pragma once

#include <cstdint>

#include "base/bitmap.h"
#include "base/sllqueue.h"

constexpr int32_t GICA_READY = 1;   // flag bit 0: initialised
constexpr int32_t GICA_FAILED = 2;  // flag bit 1: initialisation failed
constexpr int32_t PAL_NCOLORS = 18;

// A palette of 18 colour indexes for windows, icons, lists and panels.
struct PALREC {
  SLLQEL hdr;                 // link in the palette queue; id = palette number (0 in a copy)
  char insig[8];              // "PALREC"
  int32_t colr[PAL_NCOLORS];  // colours 1-18 at colr[0..17]
};

struct VMCA;
struct WMCA;
struct LDCA;

struct GICA {
  char insig[8];     // "GICA", zero-padded
  int32_t flags;     // GICA_READY, GICA_FAILED
  int32_t chksw;     // check switches; bit 0 set = bitmap id pools check their control area
  int32_t wkid;      // PHIGS workstation id given to GIINIT
  SLLQUE palq;       // the standard palettes 1 and 2
  BITMAP* vidpool;   // PHIGS structure ids, null until VIDint
  BITMAP* clnpool;   // class-name ids, null until CLNint
  VMCA* vmca;        // viewport manager area (VMINIT)
  WMCA* wmca;        // window manager area (WMINIT)
  LDCA* ldca;        // list display area
  void* comm1;       // first registered area of the input code
  void* comm2;       // second registered area (input state words)
  int32_t* devword;  // device word of PHSTAT
  void* setup;       // personal set-up values block
};

extern GICA gica;

// Start values of GICA: insignia "GICA", check switches 7, everything else zero.
void gi_castart();
// 1 when GICA carries its insignia, is initialised and has not failed.
bool gi_ready();

// Start-up of the graphics interface: palettes, id pools, panel manager, viewport and
// window managers. Status 0, 4 called twice or after a failure, 5 no memory, or the
// status of VMINIT or WMINIT.
void GIINIT(const int32_t& wkid, int32_t& status);
// A copy of standard palette 1 or 2 (the caller owns it, gi_freepal releases it); null
// and status 4 when GICA is not ready or there is no such palette, 5 no memory.
PALREC* GIGETPAL(int32_t number, int32_t& status);
void gi_freepal(PALREC* pal);

// The structure-id pool (ids 1 up to 0xFFFFFF) and the class-name-id pool. Statuses:
// int 0, 4 exists, 5 no memory; get 0 or 100 none left (id unchanged), also the result;
// ret 0 taken, 4 already free, 2 outside the pool; free 0, 4 no pool.
void VIDint(int32_t& status);
int32_t VIDget(int32_t& id, int32_t& status);
void VIDret(const int32_t& id, int32_t& status);
void VIDfree(int32_t& status);
void CLNint(int32_t& status);
int32_t CLNget(int32_t& id, int32_t& status);
void CLNret(const int32_t& id, int32_t& status);
void CLNfree(int32_t& status);

// Registered addresses; status 4 (nothing stored) when GICA is not ready.
void gi_setcomm(void* first, void* second, int32_t& status);
void gi_setdev(int32_t* devword, int32_t& status);
void gi_setsetup(void* block, int32_t& status);
// The stored addresses, null when GICA is not ready (giqdev, giqsetup: tavrin.h).
void* gi_qcommon1();
void* gi_qcommon2();

// Writes a NUL-terminated text unchanged to the error output.
void gi_fatal(const char* text);

// Heap blocks of the graphics packages, all in the engine arena (results are address
// values, 0 on failure). Each reports a failed request on the error output.
int32_t GIGETMEM(int32_t nbytes);
int32_t GIGETCLR(int32_t count, int32_t size);   // zero-filled, count x size bytes
int32_t GIREALOC(int32_t addr, int32_t nbytes);  // contents kept; old block untouched on failure

// The same three as pointers, for records that keep real pointers.
void* gi_getmemp(int32_t nbytes);
void* gi_getclrp(int32_t count, int32_t size);
void* gi_realocp(void* block, int32_t nbytes);
// Releases a block of gi_getmemp or gi_getclrp (null does nothing).
void gi_freep(void* block);
