/*
 * Resets the current drawing parameters from their defaults, one entry at a time or all at once,
 * and sets the key-in line's start values. dminit chooses the scope by mode and checks the index
 * first, because the reset helpers use it unchecked. Indexes given to dminit count from 1.
 */
#include "session/dminit.h"

#include <cstring>
#include <initializer_list>

#include "base/blkall.h"
#include "base/units.h"

EV_KEYIN ev_keyin;

double dm_scale() {
  return drwunits.upi;
}

namespace {

constexpr int32_t kWords = 22;  // word entries 1-18 are i[], 19-22 w[]
constexpr int32_t kReals = 17;
constexpr int32_t kRows = DM_NTEXT;

// Entry 18 is i[17] and entry 19 is w[0]; k must already lie within 1 to kWords.
int32_t& word_entry(DIMPARM& p, int32_t k) {
  return k <= 18 ? p.i[k - 1] : p.w[k - 19];
}

void reset_word(int32_t k) {
  word_entry(dm_cur, k) = word_entry(dm_def, k);
}

void reset_real(int32_t k) {
  dm_cur.d[k - 1] = dm_def.d[k - 1];
  // The scale is applied to the freshly copied default, so a repeated reset does not scale twice.
  if (k == 15) dm_cur.d[14] *= dm_scale();
}

void reset_row(int32_t k) {
  // Row 12 gets back its first element only; the rest of that row keeps its current contents.
  if (k == 12)
    dm_cur.text[11][0] = dm_def.text[11][0];
  else
    std::memcpy(dm_cur.text[k - 1], dm_def.text[k - 1], sizeof dm_cur.text[k - 1]);
}

void reset_all(bool keep3022) {
  dm_cur.p0 = dm_def.p0;
  // Read before the loop, which overwrites entry 10. Entries 1, 19 and 21 are left out of the full
  // reset and keep their values.
  const int32_t cur10 = dm_cur.i[9];
  for (int32_t k = 2; k <= 18; ++k) reset_word(k);
  reset_word(20);
  reset_word(22);
  if (keep3022 && cur10 == 3022) dm_cur.i[9] = 3022;
  for (int32_t k = 1; k <= kReals; ++k) reset_real(k);
  for (int32_t k = 1; k <= kRows; ++k) reset_row(k);
  drw_degsym = DRW_DEGSYM_DEFAULT;
}

}  // namespace

extern "C" TAVRIN_API void dminit(int32_t* mode, int32_t* index) {
  if (mode == nullptr) return;
  const int32_t k = index != nullptr ? *index : 0;
  switch (*mode) {
    case 1:
      for (int32_t r : {1, 9, 10}) dm_cur.text[r - 1][9] = 17904;
      dm_cur.text[7][9] = 35;
      reset_real(15);
      break;
    case 2:
      // An index outside the table would write past the area: ignored.
      if (k >= 1 && k <= kWords) reset_word(k);
      break;
    case 3:
      if (k >= 1 && k <= kReals) reset_real(k);
      break;
    case 4:
      if (k >= 1 && k <= kRows) reset_row(k);
      break;
    case 5:
      reset_all(false);
      break;
    case 6:
      reset_all(true);
      break;
    default:
      break;
  }
}

void ev_keyinstart() {
  static constexpr float kLayout[22] = {2.0f, 17.0f, 35.0f, 17.0f, 2.0f, 14.5f, 35.0f, 14.5f,
                                        2.0f, 12.0f, 35.0f, 12.0f, 2.0f, 11.5f, 1.0f,  9.25f,
                                        1.0f, 7.25f, 1.0f,  5.25f, 1.0f, 3.25f};
  std::memcpy(ev_keyin.layout, kLayout, sizeof kLayout);
  ev_keyin.word = 0;
  ev_keyin.extra = 0.8f;
  ev_keyin.input1 = 0;
  ev_keyin.input2 = 0;
  ev_keyin.textmode = 1;
  ev_keyin.input3 = 0;
}
