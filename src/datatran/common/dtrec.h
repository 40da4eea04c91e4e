// The transfer record buffer DTREC: 67,000 words in transfer byte order (most significant
// byte first), the record header word, the word, real and record writers and readers, the
// record-code look-up with its report-mode check, and the counted lists of element data.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/mdtab.h"

constexpr int32_t DT_RECWORDS = 67000;
constexpr int32_t DT_STOP = 99;  // status of a record that does not fit
constexpr int32_t DT_FULLMSG = 800014;
constexpr int32_t DT_FIRSTREC = 128;  // fill position of a model's first record

struct DTREC_AREA {
  uint32_t w[DT_RECWORDS];  // word k at w[k - 1], its bytes in transfer order
  int32_t fill;             // next free position
  int32_t capacity;         // last position a writer may fill
  int32_t stop;             // status of a record that does not fit
  int32_t refused;          // set when a position outside 1..67,000 was asked for
  // Reals the host form could not hold, counted by the real writers since the attribute
  // writer last took them: finite values beyond the range (written as the largest value of
  // their sign) and values that are not finite (written as 0).
  int32_t clamped;
  int32_t nonfinite;
};
extern DTREC_AREA DTREC;

constexpr int32_t DT_VIEWTAB = 64;  // view-position table entries (views 1 to 64)
constexpr int32_t DT_PENS = 120;    // pens with a usage list
constexpr int32_t DT_WIDTHS = 240;  // line widths with a usage list

// The export state the record writers read: long-real option, short-real override, current
// view number and parametric-drawing flag.
struct DTEXP_AREA {
  int32_t longreal;
  int32_t shortover;
  int32_t view;
  int32_t parametric;
  // The location that report lines name a dimension by, shared with the view writer: the
  // current view or detail number (negative for a detail, 0 for a view), the view's
  // 4-character name and its transformation element (type 2000 subtype 1).
  int32_t viewnum;
  char viewname[4];
  ELEM_REF viewxf;
  // Per-model words, cleared by dt_expmodel. The view-position tables are indexed by view
  // number 1 to 64 (entry 0 unused); the converters store record numbers of views 1 to 63.
  int32_t auxview;                  // |auxiliary view number| while the walk is in one
  int32_t vxrec[DT_VIEWTAB + 1];    // record of each view's own view element
  int32_t p1s1rec[DT_VIEWTAB + 1];  // type-1 subtype-1 record, by |auxiliary view|
  int32_t orgflag[DT_VIEWTAB + 1];  // 1 once the view's origin name was written
  int32_t orgrec[DT_VIEWTAB + 1];   // record of the view's named origin point
  int32_t xfrec[DT_VIEWTAB + 1];    // record of the view's transformation
  int32_t sheet;                    // the sheet-format record was written
  int32_t patflag;                  // the line-pattern record was written
  int32_t mainviews, auxviews;      // views counted by the walk
  ELEM_REF curtext;                 // the text element being written
  int32_t approxret;                // the dimension's approximation marker was found
  int32_t symcount;                 // symbol counter
  // Usage lists of pens 1 to 120 and line widths 1 to 240 (entry 0 unused): the position
  // of each one's usage group (0: none) and the count of group positions added to it.
  int32_t penpos[DT_PENS + 1], pencount[DT_PENS + 1];
  int32_t widthpos[DT_WIDTHS + 1], widthcount[DT_WIDTHS + 1];
  int32_t viewcolour;  // a view entry has a colour (set by the view writer)
  int32_t sheetpos;    // position of the sheet group, 0 while none was written
  double sheetscale;   // the sheet scale of the sheet group
  // Size option of dimension texts in the approximated form: with sizeopt 1 and sizealways
  // 0, a text of the standard size stdtxtsize is written with size word 0.
  int32_t sizeopt, sizealways;
  double stdtxtsize;
  // The export run and its model walk: the abort and omission flags of the model (set on a
  // writer's 101 and 100), the walk's pass (1 or 2) and its converting phase (1 while the
  // elements go to the dispatcher, 0 in the layer phase).
  int32_t abortflag, omitflag;
  int32_t pass, converting;
};
extern DTEXP_AREA DTEXP;

// Start values: buffer zero, fill position 128, capacity 67,000, stop status 99.
void dt_recstart();
// Start of a model's export: buffer cleared, fill position 128.
void dt_recmodel();
// Start of a model's export: the per-model words of DTEXP cleared (view number, view
// tables, sheet and pattern flags, view counts, current text, counters), and the
// layer-table state (its fourth word 3).
void dt_expmodel();
// The capacity of a run from the host's transfer buffer size, at most 67,000.
void dt_reccapacity(const int32_t& words);

// The one accessor of the buffer: true with the word at position pos; a position outside
// 1..67,000 gives false and sets the refused flag.
bool dt_recword(const int32_t& pos, uint32_t*& word);

// Record header word: flag bit 31, class 28-30, kind 24-27, view 16-22 (negative + 128),
// length 0-15.
int32_t dt_hdrword(const int32_t* desc, const int32_t& length);

void dt_putwords(const int32_t& p, const int32_t& n, const int32_t& q, const int32_t* values);
void dt_getwords(const int32_t& p, const int32_t& n, const int32_t& q, int32_t* values);
void dt_putraw(const int32_t& p, const int32_t& n, const int32_t& q, const int32_t* values);
void dt_newrec(const int32_t* desc, const int32_t& n, const int32_t* words, int32_t& hdrpos,
               int32_t& status);
// Refuses (800014, stop status) a block that does not fit or that would take the record's
// length past 65,535 words.
void dt_putblock(const int32_t& hdrpos, const int32_t* words, const int32_t& n, int32_t& status);
// The long hexadecimal form of a value outside the band of exponent fields that the host form
// holds (zero, below or above the range, not finite) as high word << 32 | low word, counted
// as dt_dbl2hfp says.
uint64_t dt_hfpedge(const double& x);
// Long hexadecimal floating point, truncated, as high word << 32 | low word. An exponent
// field f of 763 to 1274 gives the characteristic (f - 763) / 4 (0 to 127) and as the 56-bit
// fraction the 53-bit significand shifted left by (f - 763) mod 4, the unbiased exponent mod 4.
inline uint64_t dt_hfplong(const double& x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const uint32_t band = static_cast<uint32_t>((bits >> 52) & 0x7FF) - 763u;
  if (band > 511u) return dt_hfpedge(x);
  const uint64_t sig = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  return (bits & (uint64_t{1} << 63)) | (static_cast<uint64_t>(band >> 2) << 56) |
         (sig << (band & 3u));
}
// Short hexadecimal floating point, truncated. A finite value above the range becomes the
// largest value of its sign (0x7FFFFFFF or 0xFFFFFFFF) and is counted in DTREC.clamped; a
// value that is not finite becomes 0 and is counted in DTREC.nonfinite; below the range
// 0x00100000.
inline void dt_dbl2hfp(const double& x, int32_t& w) {
  w = static_cast<int32_t>(static_cast<uint32_t>(dt_hfplong(x) >> 32));
}
// The status of an element converter that left its element out for a value that is not
// finite: nothing written.
constexpr int32_t DT_NONFINITE = 13;
// Report lines with the element's kind: a value beyond the range written as the largest of
// its sign; a value that is not finite.
constexpr int32_t DT_MSGCLAMPED = 800339, DT_MSGNONFINITE = 800340;
void dt_getrec(const int32_t& kind, const int32_t& msg, int32_t& code, int32_t& status);
void dt_chkstat(const int32_t& msg, const int32_t& code, int32_t& status);
void dt_listent(const ELEM_REF& elem, const int32_t& i, int32_t& top, int32_t& last,
                int32_t& second, int32_t& third, int32_t& status);
