// Heap blocks with a status word, the word-array pool, and copy, fill, reverse and
// byte helpers over words, doubles and bytes. Every block lives in the engine arena and
// is known by its 32-bit address value.
#pragma once

#include <cstdint>

#include "base/arena.h"
#include "tavrin.h"

// Heap blocks. The zone is accepted and not interpreted. status may be null.
int32_t ut_getmem(int32_t zone, int32_t nbytes, int32_t* status);
int32_t ut_growtab(int32_t zone, int32_t addr, int32_t nbytes, int32_t* status);
// rlvmem(zone*, addr) is exported; see tavrin.h.

// Address value of a variable that lives in the arena; 0 for any other place.
int32_t ut_addrof(const void* var);

// Word-array pool: blocks of n words known by a 1-based index relative to a base array.
void ut_getarr(int32_t zone, int32_t n, const int32_t* base, int32_t& index, int32_t& status);
void ut_freearr(int32_t zone, const int32_t* base, int32_t& index);

// Word i (1-based) of the word array based at base, with 32-bit index arithmetic:
// reaches base + 4*(i-1) bytes, wrapping within the arena's 32-bit address space.
int32_t* ut_wordat(const int32_t* base, int32_t index);

// Copy, fill and reverse over words and doubles; a count of 0 or less does nothing.
void ut_flt2dbl(int32_t n, const float* src, double* dst);
void ut_dbl2flt(int32_t n, const double* src, float* dst);
void ut_cpydbl(int32_t n, const double* src, double* dst);
void ut_cpydblb(int32_t n, const double* src, double* dst);
void ut_revdbl(int32_t n, double* a);
void ut_zerodbl(int32_t n, double* a);
void ut_cpywrd(int32_t n, const int32_t* src, int32_t* dst);
void ut_movwrd(int32_t n, const int32_t* src, int32_t* dst);
void ut_cpywrdb(int32_t n, const int32_t* src, int32_t* dst);
void ut_revwrd(int32_t n, int32_t* a);
void ut_zerowrd(int32_t n, int32_t* a);
void ut_cpybyt(int32_t n, const void* src, void* dst);
void ut_copyd(const double* src, double* dst, int32_t n);

// Byte helpers over address values and byte positions.
void ut_bytesto(const void* a, int32_t aoff, int32_t boff, int32_t p, int32_t n);
void ut_bytesfrom(int32_t p, int32_t aoff, void* b, int32_t boff, int32_t n);
void ut_movbyt(void* a, int32_t i, int32_t n, const void* b, int32_t j);
void ut_memcpya(int32_t p, int32_t n, int32_t q);
void ut_memzeroa(int32_t p, int32_t n);
void ut_memseta(int32_t p, int32_t n, int32_t c);
void ut_cpyunits(const void* src, int32_t n, void* dst, int32_t unused, int32_t unit);
int32_t ut_memcmp3(int32_t n, const void* a, const void* b);
int32_t ut_peekb(int32_t& value, int32_t i, int32_t p);
int32_t ut_pokeb(int32_t value, int32_t i, int32_t p);
int32_t ut_allocst(int32_t nbytes, int32_t& status);
void ut_freest(int32_t zone, int32_t p, int32_t& status);
