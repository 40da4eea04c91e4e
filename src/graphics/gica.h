// Graphics interface control area and the memory routines of the graphics packages.
//
// pending: only the check-switch word of GICA is here; its insignia, flags, workstation
// id, palette queue, id pools and registered area addresses, GIINIT and the palette and
// pool routines of the graphics interface are still to come.
#pragma once

#include <cstdint>

// The graphics interface control area (pending: the fields other than the check switches).
struct GICA {
  int32_t chksw;  // check switches; bit 0 set = bitmap id pools check their control area
};

extern GICA gica;

// Start values of GICA: check switches 7.
void gi_castart();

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
