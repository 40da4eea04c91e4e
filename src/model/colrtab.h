// The program-wide colour table COLRTAB (eight fixed colours, 120 table colours, their
// protection words, the current colour and the role words), the global display attribute
// words DSPATTR, and the palette operations that push colours to the graphics workstation.
#pragma once

#include <cstdint>

constexpr int32_t COLR_FIXED = 8;      // fixed colours 0-7
constexpr int32_t COLR_TABLE = 120;    // table colours 1-120
constexpr int32_t COLR_ROLES = 17;     // role words 1-17
constexpr int32_t COLR_PROTECTED = 2;  // state word of a colour that may not be changed

// Components are reals from 0 to 1 (red, green, blue).
struct COLRTAB {
  int32_t current;                   // colour index of the current colour
  float fixed[COLR_FIXED][3];        // fixed colours 0-7
  int32_t fixstate[COLR_FIXED - 1];  // state words of fixed colours 1-7
  float table[COLR_TABLE][3];        // table colours 1-120 (colour i at i - 1)
  int32_t tabstate[COLR_TABLE];      // state words of table colours 1-120
  int32_t role[COLR_ROLES];          // role words 1-17 (word k at k - 1)
};
extern COLRTAB colrtab;

// Role word k (1-17) of the colour table, 0 outside.
inline int32_t colr_role(int32_t k) {
  return k >= 1 && k <= COLR_ROLES ? colrtab.role[k - 1] : 0;
}
// Role words of the fixed colours of priority roles 1-5.
inline int32_t colr_priorole(int32_t k) {
  constexpr int32_t words[5] = {10, 9, 8, 11, 3};
  return k >= 1 && k <= 5 ? words[k - 1] : 0;
}
// The fixed colour index that plays priority role k (1-5).
inline int32_t colr_priofixed(int32_t k) {
  return colr_role(colr_priorole(k));
}
// State word of fixed colour f (0 for colour 0 and outside 1-7).
inline int32_t colr_fixstate(int32_t f) {
  return f >= 1 && f < COLR_FIXED ? colrtab.fixstate[f - 1] : 0;
}
// Colour count: the highest valid table colour index (role word 14), kept within the table.
inline int32_t colr_count() {
  int32_t n = colr_role(14);
  return n < 0 ? 0 : n > COLR_TABLE ? COLR_TABLE : n;
}

// Global display attribute words 1-20 (word k at w[k - 1]).
struct DSPATTR {
  int32_t w[20];
};
extern DSPATTR dspattr;

// Start values of COLRTAB and DSPATTR (the colour-table step of blkall).
void bd_colrtab();

// Palette operations 1-8 on the graphics workstation. colour: the colour of ops 7 and 8;
// rgb: three hundredths (0-100) for ops 7 and 8, not read otherwise. Status 0; 1 bad op,
// or no attribute control element for ops 4-8; 2 index or component out of range (ops 7
// and 8); 3 the workstation has no colour indexes.
void at_colortab(const int32_t& op, const int32_t& colour, const int32_t* rgb, int32_t& status);
