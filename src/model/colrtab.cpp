// Colour table start values and the palette operations.
#include "model/colrtab.h"

#include <cstring>

#include "graphics/gicolor.h"
#include "model/attr.h"
#include "model/elarray.h"

// Until bd_colrtab has run, role word 14 is 0, so colr_count returns 0 and at_colortab pushes no
// table colour at all.
COLRTAB colrtab;
DSPATTR dspattr;

namespace {

constexpr float kFixed[COLR_FIXED][3] = {
    {0.0f, 0.0f, 0.0f},  {0.07f, 0.07f, 0.13f}, {0.5f, 0.75f, 1.0f}, {1.0f, 1.0f, 1.0f},
    {1.0f, 0.47f, 0.0f}, {1.0f, 1.0f, 0.0f},    {0.0f, 1.0f, 0.0f},  {0.87f, 0.87f, 0.87f}};

// Table colours 1-120 in hundredths.
constexpr int16_t kTable[COLR_TABLE][3] = {
    {100, 0, 0},    {100, 100, 0},  {7, 13, 100},    {100, 0, 100},  {0, 100, 100},  {100, 73, 0},
    {47, 27, 27},   {100, 40, 0},   {47, 0, 100},    {67, 100, 53},  {73, 73, 73},   {100, 67, 67},
    {100, 73, 100}, {73, 73, 100},  {100, 0, 47},    {13, 40, 100},  {7, 53, 53},    {47, 47, 47},
    {73, 0, 27},    {27, 0, 73},    {100, 73, 73},   {100, 60, 60},  {100, 47, 47},  {100, 33, 33},
    {100, 13, 13},  {93, 0, 0},     {80, 0, 0},      {67, 0, 0},     {47, 0, 0},     {33, 0, 0},
    {100, 87, 47},  {100, 80, 33},  {100, 73, 27},   {100, 67, 20},  {100, 60, 13},  {100, 53, 7},
    {100, 47, 7},   {93, 40, 0},    {73, 33, 0},     {53, 27, 0},    {100, 73, 60},  {93, 67, 53},
    {87, 60, 47},   {80, 53, 40},   {73, 47, 33},    {67, 40, 27},   {61, 33, 20},   {53, 27, 13},
    {47, 20, 7},    {40, 13, 0},    {100, 100, 73},  {100, 100, 60}, {100, 100, 47}, {100, 100, 33},
    {100, 100, 20}, {87, 87, 0},    {73, 73, 0},     {60, 60, 0},    {47, 47, 0},    {33, 33, 0},
    {80, 100, 80},  {67, 100, 67},  {53, 100, 53},   {40, 100, 40},  {27, 100, 27},  {0, 93, 0},
    {0, 80, 0},     {0, 60, 0},     {0, 40, 0},      {0, 33, 0},     {73, 100, 100}, {53, 100, 100},
    {33, 100, 100}, {13, 100, 100}, {0, 93, 93},     {0, 80, 80},    {0, 67, 67},    {0, 53, 53},
    {0, 40, 40},    {0, 33, 33},    {80, 80, 100},   {67, 67, 100},  {53, 53, 100},  {40, 40, 100},
    {27, 27, 100},  {13, 13, 100},  {0, 0, 100},     {0, 0, 80},     {0, 0, 60},     {0, 0, 47},
    {87, 73, 100},  {80, 60, 100},  {73, 47, 100},   {67, 33, 100},  {60, 20, 100},  {53, 0, 93},
    {47, 0, 80},    {40, 0, 67},    {33, 0, 53},     {27, 0, 40},    {100, 80, 100}, {100, 67, 100},
    {100, 53, 100}, {100, 40, 100}, {100, 27, 100},  {93, 0, 93},    {73, 0, 73},    {53, 0, 53},
    {40, 0, 40},    {27, 0, 27},    {100, 100, 100}, {90, 90, 90},   {80, 80, 80},   {70, 70, 70},
    {60, 60, 60},   {50, 50, 50},   {40, 40, 40},    {30, 30, 30},   {20, 20, 20},   {10, 10, 10}};

// Word 12 is the palette index of table colour 1 and word 14 the highest table colour, so the
// table fills indexes 8 to 127 and the white block follows directly at 128. Through words 10, 9,
// 8, 11 and 3 the priority roles 1-5 land on fixed colours 6, 5, 4, 7 and 1.
constexpr int32_t kRoles[COLR_ROLES] = {0, 0, 1, 3, 3, 3, 3, 4, 5, 6, 7, 8, 120, 120, 2, 0, 1};

constexpr int32_t kDspattr[20] = {5, 1, 6, 11, 8, 10, 4, 1, 0, 0, 1, 0, 0, 0, 0, 4, 3, 2, 1, 5};

// A colour word's component in hundredths (byte 2 red, 1 green, 0 blue) as a real 0-1.
float hundredths(int32_t word, int byte) {
  return static_cast<float>(word_bits(static_cast<uint32_t>(word), 8 * byte, 8)) / 100.0f;
}

// Pushes one colour when the workstation has that index.
void push(int32_t wk, int32_t s, int32_t ci, const float* rgb) {
  // An index outside 0 to s - 1 is dropped silently, so callers may offer every colour to a small
  // workstation.
  if (ci >= 0 && ci < s) gi_setcolr(wk, ci, rgb[0], rgb[1], rgb[2]);
}

// Fixed colours 1-7 onto indexes 1-7.
void push_fixed(int32_t wk, int32_t s) {
  for (int32_t f = 1; f < COLR_FIXED; ++f) push(wk, s, f, colrtab.fixed[f]);
}

// Indexes 128-255 white, as far as the workstation has them.
void push_white(int32_t wk, int32_t s) {
  // With 200 workstation colours, count is 72 and indexes 128-199 turn white; with 128 or fewer
  // there is nothing to do.
  int32_t last = s < 256 ? s : 256;
  int32_t count = last - 128;
  if (count < 1) return;
  static float white[128][3];
  for (auto& c : white) c[0] = c[1] = c[2] = 1.0f;
  gi_setclrs(wk, 128, count, &white[0][0]);
}

// Number of table colours that fit on the workstation.
int32_t fitting(int32_t s) {
  // With 256 workstation colours 248 places are free and the colour count caps the result at 120;
  // with 64 it is 56, and with fewer than 8 the negative difference becomes 0.
  int32_t n = s - colr_role(12);
  int32_t c = colr_count();
  if (n > c) n = c;
  return n < 0 ? 0 : n;
}

}  // namespace

void bd_colrtab() {
  // Clearing first leaves the current colour and all state words at 0, so no colour starts out as
  // COLR_PROTECTED.
  std::memset(&colrtab, 0, sizeof colrtab);
  std::memcpy(colrtab.fixed, kFixed, sizeof kFixed);
  for (int32_t i = 0; i < COLR_TABLE; ++i)
    for (int c = 0; c < 3; ++c) colrtab.table[i][c] = static_cast<float>(kTable[i][c]) / 100.0f;
  std::memcpy(colrtab.role, kRoles, sizeof kRoles);
  std::memcpy(dspattr.w, kDspattr, sizeof kDspattr);
}

void at_colortab(const int32_t& op, const int32_t& colour, const int32_t* rgb, int32_t& status) {
  status = 0;
  if (op < 1 || op > 8) {
    status = 1;
    return;
  }
  int32_t wk = gi_curwk();
  int32_t s = gi_ncolors(wk);
  if (s <= 0) {
    status = 3;
    return;
  }
  int32_t n = fitting(s);
  int32_t first = colr_role(12);
  ELEM_REF ctl{0, 0};
  // Ops 7 and 8 take their colour from rgb, yet they too end with status 1 when the model has no
  // control element.
  if (op >= 4) {
    int32_t index = 0;
    at_ctlref(index, ctl);
    if (ctl.off == 0) {
      status = 1;
      return;
    }
  }
  if (op == 7 || op == 8) {
    int32_t hi = op == 7 ? 5 : n;
    int32_t lo = op == 7 ? 1 : 0;
    if (rgb == nullptr || colour < lo || colour > hi) {
      status = 2;
      return;
    }
    for (int c = 0; c < 3; ++c)
      if (rgb[c] < 0 || rgb[c] > 100) {
        status = 2;
        return;
      }
    float f[3] = {static_cast<float>(rgb[0]) / 100.0f, static_cast<float>(rgb[1]) / 100.0f,
                  static_cast<float>(rgb[2]) / 100.0f};
    // Under the start roles, op 7 with colour 1 sets index 6, op 8 with colour 5 sets index 12 (8
    // + 5 - 1), and op 8 with colour 0 sets index 6 through role word 10.
    int32_t ci = op == 7       ? colr_priofixed(colour)
                 : colour == 0 ? colr_role(10)
                               : first + colour - 1;
    push(wk, s, ci, f);
    return;
  }
  switch (op) {
    case 1:
    case 2:
    case 3:
      // Op 2 pushes the fixed and white colours, op 3 the program's own table, and op 1 both; none
      // of them reads the model.
      if (op != 3) {
        push_fixed(wk, s);
        push_white(wk, s);
      }
      if (op != 2 && n > 0) gi_setclrs(wk, first, n, &colrtab.table[0][0]);
      return;
    default:
      break;
  }
  if (op == 4) gi_rdpcc();
  if (op == 4 || op == 5) {
    // The fixed colours go first because the priority colours then replace five of them. Indexes 2
    // and 3, and any role the record is too short to hold, keep the fixed colour.
    push_fixed(wk, s);
    int32_t len = el_datlen(ctl);
    for (int32_t k = 1; k <= 5; ++k) {
      int32_t at = AT_PRIOWORD + 2 * (k - 1);
      if (at >= len) break;
      int32_t w = 0;
      el_getwords(ctl, 1, at, &w);
      float f[3] = {hundredths(w, 2), hundredths(w, 1), hundredths(w, 0)};
      push(wk, s, colr_priofixed(k), f);
    }
  }
  if (op == 4 || op == 6) {
    // The record's own colour count bounds the read: a record made when the table was
    // smaller holds fewer colours than the global count.
    int32_t m = at_ctlcount(ctl);
    // The workstation limits the count as well: a record with 120 colours on a 64-colour
    // workstation pushes only the first 56.
    if (m > n) m = n;
    for (int32_t i = 1; i <= m; ++i) {
      int32_t w = 0;
      el_getwords(ctl, 1, AT_COLRWORD + 2 * (i - 1), &w);
      float f[3] = {hundredths(w, 2), hundredths(w, 1), hundredths(w, 0)};
      push(wk, s, first + i - 1, f);
    }
  }
}
