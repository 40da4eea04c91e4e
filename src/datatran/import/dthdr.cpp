#include "datatran/import/dthdr.h"

#include <cmath>
#include <cstring>

#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/common/dtread.h"
#include "model/colrtab.h"
#include "modelfile/upgrade/mfupggeom.h"

namespace {

constexpr int32_t kHeader = 28;     // the drawing header words
constexpr int32_t kFirst20 = 155;   // first element of a form-20 drawing
constexpr int32_t kViewTable = 33;  // older form: view table from word 33
constexpr int32_t kVersionLen = 20;
constexpr uint8_t kMarker[4] = {0xC2, 0xE5, 0xC5, 0xD4};

// A real truncated towards zero, within the range of a word (a drawing may hold any real).
int32_t trunc_word(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  return static_cast<int32_t>(std::trunc(v));
}

double real1(int32_t w) {
  double v = 0.0;
  mf_upg_13a(&w, 1, &v);
  return v;
}

// The host characters converted into the version field from character `at` (0-based).
void version_text(const int32_t* raw, int32_t bytes, char* field, int32_t at) {
  char out[kVersionLen + 1] = {};
  int32_t st = 0;
  dt_cnvtext(2, bytes, raw, out, kVersionLen + 1 - at, st);
  for (int32_t i = 0; at + i < kVersionLen && out[i] != '\0'; ++i) field[at + i] = out[i];
}

bool at(const char* field, int32_t col, const char* text) {
  return std::strncmp(field + col - 1, text, std::strlen(text)) == 0;
}

// The transfer version code from the version text, the most specific match deciding.
void version_code(const char* f) {
  int32_t& v = DTCOM.version;
  if (at(f, 5, "V3R3"))
    v = 3300;
  else if (at(f, 5, "V3"))
    v = 2100;
  else if (at(f, 5, "R20.0"))
    v = 1920;
  else if (at(f, 5, "R20."))
    v = 2010;
  else if (at(f, 9, "20.0"))
    v = 1920;
  else if (at(f, 5, "R19."))
    v = 1920;
  else if (at(f, 5, "R21."))
    v = 2100;
  else if (at(f, 9, "20."))
    v = 2010;  // the form the export writes for 2010: four marker characters, then "20.2"
}

// The last word of the buffer that the drawing may use: the staged record's last whole
// word when a record was staged, else the buffer's end.
int32_t buffer_end() {
  return DTRECTAB.staged > 0 && DTRECTAB.staged < DT_RECWORDS ? DTRECTAB.staged : DT_RECWORDS;
}

// Bounds a drawing's element area to the record buffer and the staged record.
void bound_area() {
  if (DTRECTAB.first < 1 || DTRECTAB.first > DT_RECWORDS) DTRECTAB.first = DT_RECWORDS;
  const int32_t room = buffer_end() - DTRECTAB.first + 1;
  if (DTRECTAB.arealen < 0) DTRECTAB.arealen = 0;
  if (DTRECTAB.arealen > room) DTRECTAB.arealen = room < 0 ? 0 : room;
}

// The ".fixup" rebuild: views and set count from the elements themselves.
void fixup() {
  DTRECTAB.views = 1;
  DTRECTAB.sets = 0;
  int32_t cur = 0;
  // The walk moves forward through the bounded area, so it ends with it.
  for (;;) {
    int32_t next = 0, k = 0, s = 0;
    dt_nextelem(2, cur, next, k, s);
    if (k == 0 && s == 0) break;
    cur = next;
    int32_t f[6];
    dt_hdrbits(next, f);
    const int32_t y = f[DT_HLAYER];
    if (k == 1 && (s == 1 || s == 2) && y >= 0) {
      f[DT_HSUB] = 0;
      dt_puthdr(next, f);
    }
    if (y < 0 && k != 0) DTIMP.setused[-y] = 1;
    if (y < 0 || y > 63 || next > 0xFFFF) continue;
    uint32_t e = static_cast<uint32_t>(DTIMP.rebuild[y + 1]);
    if (k == 5 && s == 1) {
      e = (e & 0xFFFF0000u) | static_cast<uint32_t>(next);
      ++DTRECTAB.views;
    } else if (k == 6 && s == 1) {
      e = (e & 0x0000FFFFu) | (static_cast<uint32_t>(next) << 16);
    }
    DTIMP.rebuild[y + 1] = static_cast<int32_t>(e);
  }
  for (int32_t i = 1; i < DT_LAYERS; ++i) DTRECTAB.sets += DTIMP.setused[i];
}

}  // namespace

void dt_inversion(double& factor) {
  factor = 0.0;
  std::memset(DTIMP.rebuild, 0, sizeof DTIMP.rebuild);
  std::memset(DTIMP.setused, 0, sizeof DTIMP.setused);
  int32_t w[4] = {0, 0, 0, 0};
  dt_getwords(kHeader - 1, 4, 0, w);
  char field[kVersionLen];
  std::memset(field, ' ', sizeof field);
  bool found = false;
  if (DTIMP.form20 != 0) {
    DTRECTAB.arealen = w[0] - 129;
    DTRECTAB.hdrval = -1;
    DTRECTAB.views = w[1];
    DTRECTAB.sets = -1 - w[2];
    DTRECTAB.first = kFirst20;
    int32_t raw[2] = {0, 0};
    dt_getraw(31, 2, 0, raw);
    version_text(raw, 8, field, 4);
    int32_t f = 0;
    dt_getwords(33, 1, 0, &f);
    factor = real1(f);
    found = true;
    bound_area();
  } else {
    double h[4];
    mf_upg_13a(w, 4, h);
    DTRECTAB.arealen = trunc_word(h[0]);
    DTRECTAB.hdrval = trunc_word(h[1]);
    DTRECTAB.views = trunc_word(h[2]);
    DTRECTAB.sets = trunc_word(-1.0 - h[3]);
    const int64_t first = static_cast<int64_t>(DTRECTAB.views) + DTRECTAB.sets + kViewTable + 1;
    DTRECTAB.first = first < 1 || first > DT_RECWORDS ? DT_RECWORDS : static_cast<int32_t>(first);
    bound_area();
    // The version trailer: the last 8 words of the area.
    const int32_t t = DTRECTAB.first + DTRECTAB.arealen - 8;
    if (DTRECTAB.arealen >= 8 && dt_inarea(t, 8)) {
      int32_t raw[5];
      dt_getraw(t - 1, 5, 0, raw);
      if (std::memcmp(&raw[0], kMarker, 4) == 0) {
        version_text(raw, 20, field, 0);
        int32_t f = 0;
        dt_getwords(t, 1, 4, &f);
        factor = real1(f);
        found = true;
      }
    }
  }
  if (found) version_code(field);
  if (DTOPTS.fixup != 0) fixup();
}

void dt_puthdr(const int32_t& p, const int32_t* fields) {
  const int32_t y = fields[DT_HLAYER] < 0 ? fields[DT_HLAYER] + 128 : fields[DT_HLAYER];
  const uint32_t h = ((static_cast<uint32_t>(fields[DT_HVIS]) & 1u) << 31) |
                     ((static_cast<uint32_t>(fields[DT_HSUB]) & 7u) << 28) |
                     ((static_cast<uint32_t>(fields[DT_HKIND]) & 15u) << 24) |
                     ((static_cast<uint32_t>(fields[DT_HBIT23]) & 1u) << 23) |
                     ((static_cast<uint32_t>(y) & 0x7Fu) << 16) |
                     (static_cast<uint32_t>(fields[DT_HLEN]) & 0xFFFFu);
  const int32_t v = static_cast<int32_t>(h);
  dt_putwords(p, 1, -1, &v);
}

void dt_colnumchk(const int32_t& kind, const int32_t& number, const int32_t& value,
                  int32_t& status) {
  static_cast<void>(value);
  if (kind == 1) {
    status = number >= 1 && number <= 5 ? 0 : 2;
  } else if (kind == 2) {
    status = number >= 0 && number <= COLR_TABLE ? 0 : 2;
  } else {
    status = 1;
  }
}
