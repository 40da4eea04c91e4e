// Bitmap id pools: bit k (from 1) stands for identifier k, a set bit meaning in use.
// Allocation hands out the lowest free identifier; the pool doubles, up to its maximum,
// when it is full. Two hints (first byte with a 0-bit, first byte with a 1-bit) keep
// allocation from scanning from the start.
//
// Bit k lies in byte (k - 1) / 8 at mask 128 >> ((k - 1) % 8). The control area and the
// bit string are blocks of the graphics packages' memory routines. While bit 0 of the
// GICA check switches is set, every operation checks the control area; a null or broken
// one ends the process through ut_fatalexit.
#pragma once

#include <cstdint>
#include <cstdio>

// Bitmap control area.
struct BITMAP {
  char insig[8];        // "BITMAP" while alive, "EXBITMP" after BMFREE
  int32_t nbits;        // size in bits, n >= 1
  int32_t nchars;       // size of the bit string in bytes, (n + 7) / 8
  int32_t maxbits;      // size up to which the bitmap may grow; never below n
  int32_t first0;       // byte index where the search for a 0-bit starts (nchars: none)
  int32_t nzero;        // 0-bits among the n bits
  int32_t first1;       // byte index where the search for a 1-bit starts (nchars: none)
  int32_t nones;        // 1-bits among the n bits
  int32_t hwm;          // largest value nones has reached
  unsigned char* bits;  // the bit string, nchars bytes
};

BITMAP* BMCREATE(int32_t n, int32_t max);
int32_t BMFREE(BITMAP* bm);
int32_t BMSETALL(BITMAP* bm, int32_t value);
int32_t BMSETBIT(BITMAP* bm, int32_t k);
int32_t BMTSTSET(BITMAP* bm, int32_t k);
int32_t BMRESBIT(BITMAP* bm, int32_t k);
int32_t BMCLRBIT(BITMAP* bm, int32_t k);
int32_t BMTSTBIT(BITMAP* bm, int32_t k);
int32_t BMFIRST0(BITMAP* bm);
int32_t BMFIRST1(BITMAP* bm);
int32_t BMALLOC(BITMAP* bm);
void BMGROW(BITMAP* bm);
void BMCHECK(BITMAP* bm);
void BMDAR(const BITMAP* bm);
void BMDUMP(const BITMAP* bm, std::FILE* stream);  // null stream: the error output
void BMAFTSET(BITMAP* bm, int32_t index, int32_t byte);
void BMAFTCLR(BITMAP* bm, int32_t index, int32_t byte);
