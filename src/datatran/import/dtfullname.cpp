/*
 * Splits a typed name at its commas and lays the fields into fixed-width columns of a blanked
 * result, with the widths taken from MDLNAMEFMT. dt_fullname does this work; the other entries
 * choose the reference name, the mode and the result width and pass its status back. A malformed
 * name gives status 2 but does not stop the layout, so the result still holds whatever fitted.
 */
#include "datatran/import/dtfullname.h"

#include <algorithm>
#include <cstring>

#include "datatran/import/mdlnamefmt.h"
#include "modelfile/views/mfnewdrw.h"

namespace {

constexpr int32_t kRefLen = 20;
constexpr int32_t kCurName = 80;
constexpr int32_t kRefModels[3] = {227, 1, 230};  // the model in use, slot 1, model 230

// The typed name's length: up to its last non-blank character, a NUL byte or a newline
// ending it earlier.
int32_t typed_length(const char* t, int32_t tlen) {
  int32_t end = 0;
  while (end < tlen && t[end] != '\0' && t[end] != '\n') ++end;
  while (end > 0 && t[end - 1] == ' ') --end;
  return end;
}

// Copies n characters to result columns from col on (0-based), within the result's width.
void put(char* result, int32_t rlen, int32_t col, const char* src, int32_t n) {
  for (int32_t i = 0; i < n && col + i < rlen; ++i) result[col + i] = src[i];
}

}  // namespace

void dt_fullname(const int32_t& mode, const char* typed, const char* ref, char* result,
                 int32_t& status, const int32_t& tlen, const int32_t& rlen) {
  if (rlen > 0) std::memset(result, ' ', static_cast<size_t>(rlen));
  status = 0;
  if (mode != 1 && mode != 2) {
    status = 2;
    return;
  }
  char work[kRefLen];
  std::memset(work, ' ', sizeof work);
  for (int32_t i = 0; ref != nullptr && i < kRefLen && ref[i] != '\0'; ++i) work[i] = ref[i];
  const int32_t n = typed == nullptr ? 0 : typed_length(typed, tlen);
  const int32_t nf = std::clamp(MDLNAMEFMT.nfields, 1, MDL_MAXFIELDS);
  int32_t start = 0, col = 0;
  for (int32_t k = 0; k < nf; ++k) {
    const int32_t width = std::max(0, MDLNAMEFMT.width[k]);
    int32_t comma = start;
    while (comma < n && typed[comma] != ',') ++comma;
    const bool found = comma < n;
    // A name without a comma is copied whole and may run across field borders: with widths 8 and 8
    // and total 16, ABCDEFGHIJ fills columns 0 to 9 with status 0. A longer one falls through to
    // the field checks.
    if (k == 0 && !found && n <= MDLNAMEFMT.total) {
      put(result, rlen, 0, typed, n);
      return;
    }
    const int32_t len = comma - start;
    if (len > width) status = 2;
    // Only a field closed by a comma counts as empty. In mode 2 with widths 8 and 8, ",B" takes
    // columns 0 to 7 from the reference and puts B in column 8, while "A," leaves the second field
    // blank.
    if (len == 0 && found) {
      if (mode == 2) {
        for (int32_t c = col; c < col + width && c < rlen; ++c)
          result[c] = c < kRefLen ? work[c] : ' ';
      }
    } else if (len > 0) {
      put(result, rlen, col, typed + start, std::min(len, width));
    }
    start = found ? comma + 1 : n;
    col += width;
  }
  // Surplus commas and blanks after the last field are accepted. With two fields, "A,B,," passes
  // but "A,B,C" gives 2.
  for (int32_t i = start; i < n; ++i)
    if (typed[i] != ',' && typed[i] != ' ' && typed[i] != '\0') status = 2;
}

void dt_fullnamecur(const char* typed, char* result, int32_t& status, const int32_t& tlen,
                    const int32_t& rlen) {
  char ref[kCurName];
  std::memset(ref, ' ', sizeof ref);
  // The first model that yields a name wins; if none does, ref stays blank and empty fields come
  // out blank.
  for (int32_t m : kRefModels) {
    int32_t st = 0;
    char name[kCurName];
    std::memset(name, ' ', sizeof name);
    mf_mdlname(m, name, st, kCurName);
    if (st == 0) {
      std::memcpy(ref, name, sizeof ref);
      break;
    }
  }
  dt_fullname(2, typed, ref, result, status, tlen, rlen);
  if (status != 0) status = 2;
}

void dt_nameparse(const int32_t& mode, const char* text, const char* prev, char* name,
                  int32_t& status, const int32_t& tlen, const int32_t& nlen) {
  dt_fullname(mode, text, prev, name, status, tlen, nlen);
}

void dt_symfile(const int32_t& mode, const char* name, char* fields, int32_t& status) {
  constexpr int32_t kFields = 24, kNameMax = 256;
  char ref[kFields];
  // The reference is copied first because fields is also the result, which dt_fullname blanks at
  // once.
  std::memcpy(ref, fields, sizeof ref);
  const int32_t n = name == nullptr ? 0 : static_cast<int32_t>(strnlen(name, kNameMax));
  dt_fullname(mode, name, ref, fields, status, n, kFields);
}

void dt_symtbpath(const char* text, char* name, int32_t& status, const int32_t& tlen,
                  const int32_t& nlen) {
  dt_fullnamecur(text, name, status, tlen, nlen);
}
