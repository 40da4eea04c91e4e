#include "datatran/export/dtoutelem.h"

#include <algorithm>
#include <iterator>

#include "base/units.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtconic.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtoutcomp.h"
#include "datatran/export/dtoutconic.h"
#include "datatran/export/dtoutcurve.h"
#include "datatran/export/dtoutdim.h"
#include "datatran/export/dtoutdimform.h"
#include "datatran/export/dtoutfill.h"
#include "datatran/export/dtoutinst.h"
#include "datatran/export/dtouttext.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

using Converter = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&,
                           int32_t&, int32_t&, int32_t&);

enum class Act {
  convert,  // dt_getrec, then the converter
  report,   // named in the report as left out
  skip,     // passed over
  mark,     // marked handled without a record
  view,     // a view element: the current view's own or another
  xform,    // the view transformation
  layers,   // a layer counted for the layer table
  conic,    // a conic written as the composite curve made from it
  dimform,  // a dimension that may carry a record form of its own
  curve,    // a curve or surface: its converter chooses kind and message
};

constexpr int32_t kAny = -1;

// One row: types type to last, subtype sub (kAny: every subtype not named in an earlier
// row of the type), record kind index, report message, action, converter.
struct Row {
  int32_t type, last, sub, kind, msg;
  Act act;
  Converter conv;
};

constexpr Row kRows[] = {
    {1, 1, 0, 1, 800027, Act::convert, dt_out1s0},
    {1, 1, 1, 76, 800106, Act::convert, dt_out1s1},
    {1, 1, 5, 2, 800028, Act::convert, dt_out1s5},
    {2, 2, 0, 13, 800039, Act::convert, dt_outtype2},
    {2, 2, 1, 0, 800108, Act::report, nullptr},
    {2, 2, 2, 0, 800109, Act::report, nullptr},
    {2, 2, 3, 0, 800110, Act::report, nullptr},
    {2, 2, 4, 0, 800111, Act::report, nullptr},
    {2, 2, 5, 0, 800112, Act::report, nullptr},
    {2, 2, 6, 0, 800113, Act::report, nullptr},
    {2, 2, 12, 0, 800113, Act::report, nullptr},
    {2, 2, 7, 0, 800094, Act::report, nullptr},
    {2, 2, 8, 83, 800114, Act::convert, dt_out2s8},
    {2, 2, 9, 0, 800115, Act::report, nullptr},
    {2, 2, 10, 0, 800116, Act::report, nullptr},
    {2, 2, 11, 0, 800117, Act::report, nullptr},
    {3, 3, 0, 14, 800040, Act::convert, dt_out3s0},
    {3, 3, 1, 0, 800118, Act::report, nullptr},
    {3, 3, 2, 5, 800031, Act::convert, dt_out3s2},
    {3, 3, 3, 0, 800119, Act::report, nullptr},
    {3, 3, 4, 0, 800113, Act::report, nullptr},
    {3, 3, 5, 0, 800113, Act::report, nullptr},
    {12, 12, 1, 15, 800041, Act::convert, dt_out12s1},
    {12, 12, 2, 0, 0, Act::skip, nullptr},
    {12, 12, 3, 53, 800079, Act::convert, dt_out12s3},
    {12, 12, 4, 90, 800121, Act::conic, nullptr},
    {12, 12, 5, 0, 800122, Act::report, nullptr},
    {12, 12, 6, 0, 800123, Act::report, nullptr},
    {21, 21, 0, 54, 800080, Act::convert, dt_out21s0},
    {21, 21, 1, 6, 800032, Act::convert, dt_out21s1},
    {21, 21, 2, 57, 800083, Act::convert, dt_out21s2},
    {1002, 1002, kAny, 93, 800124, Act::convert, dt_out1002},
    {2000, 2000, kAny, 16, 800042, Act::view, dt_out2000},
    {2001, 2001, kAny, 9, 800035, Act::convert, dt_out2001},
    {2002, 2002, 0, 95, 800126, Act::convert, dt_out2002s0},
    {2002, 2002, 1, 96, 800127, Act::convert, dt_out2002s1},
    {2002, 2002, 2, 0, 800096, Act::report, nullptr},
    {2002, 2002, 3, 8, 800034, Act::convert, dt_out2002s3},
    {2002, 2002, 4, 7, 800033, Act::convert, dt_out2002s4},
    {2002, 2002, 20, 11, 800037, Act::convert, dt_out2002s20},
    {2003, 2004, kAny, 0, 0, Act::skip, nullptr},
    // A fill element or fill part outside an area fill: the host takes them only as members.
    {2010, 2012, kAny, 0, 800086, Act::report, nullptr},
    {2050, 2050, kAny, 0, 800361, Act::report, nullptr},
    {3006, 3006, kAny, 19, 800045, Act::xform, dt_out3006},
    {3008, 3009, kAny, 0, 0, Act::skip, nullptr},
    {3011, 3011, 1, 106, 800135, Act::convert, dt_out3011s1},
    {3012, 3012, kAny, 0, 0, Act::layers, nullptr},
    {3013, 3013, 2, 0, 0, Act::layers, nullptr},
    {3014, 3014, 1, 66, 800092, Act::convert, dt_out3014s1},
    {3014, 3014, kAny, 0, 0, Act::mark, nullptr},
    {3015, 3015, kAny, 102, 800225, Act::convert, dt_outdim},
    {3016, 3016, 12, 0, 0, Act::mark, nullptr},
    {3016, 3016, kAny, 64, 800090, Act::convert, dt_outdim},
    {3018, 3018, 1, 68, 800094, Act::convert, dt_out3018s1},
    {3018, 3018, 2, 99, 800097, Act::convert, dt_out3018s2},
    {3018, 3018, 3, 70, 800096, Act::convert, dt_out3018s3},
    {3018, 3018, 4, 100, 800130, Act::convert, dt_out3018s4},
    {3018, 3018, 5, 118, 800275, Act::convert, dt_out3018s5},
    {3020, 3020, kAny, 28, 800054, Act::convert, dt_outdim},
    {3021, 3021, 12, 0, 0, Act::mark, nullptr},
    {3021, 3021, kAny, 20, 800046, Act::convert, dt_outdim},
    {3022, 3022, 12, 0, 0, Act::skip, nullptr},
    {3022, 3022, kAny, 105, 800134, Act::dimform, nullptr},
    {3025, 3025, kAny, 60, 800086, Act::convert, dt_outafill},
    {3050, 3050, kAny, 0, 800133, Act::report, nullptr},
    {4503, 4505, kAny, 0, 0, Act::skip, nullptr},
    {10000, 19999, kAny, 0, 0, Act::curve, nullptr},
};

constexpr bool ordered() {
  for (size_t i = 1; i < std::size(kRows); ++i) {
    const Row &a = kRows[i - 1], &b = kRows[i];
    if (b.type < a.type || (b.type != a.type && b.type <= a.last)) return false;
  }
  return true;
}
static_assert(ordered(), "the dispatch table stands in order of its types");

// The first row of every type below kDirect (kNoRow: none), so that the common types need
// no search.
constexpr int32_t kDirect = 4506;
constexpr uint8_t kNoRow = 0xFF;
static_assert(std::size(kRows) < kNoRow, "a row index fits a byte");
struct FirstRows {
  uint8_t at[kDirect];
};
constexpr FirstRows first_rows() {
  FirstRows f{};
  for (int32_t t = 0; t < kDirect; ++t) f.at[t] = kNoRow;
  for (size_t i = std::size(kRows); i-- > 0;)
    for (int32_t t = kRows[i].type; t <= kRows[i].last && t < kDirect; ++t)
      f.at[t] = static_cast<uint8_t>(i);
  return f;
}
constexpr FirstRows kFirstRows = first_rows();

// The table gives what the halving search gives: the first row whose range ends at or after
// the type, when that row's range holds it.
constexpr bool first_rows_agree() {
  for (int32_t t = 0; t < kDirect; ++t) {
    size_t i = 0;
    while (i < std::size(kRows) && kRows[i].last < t) ++i;
    const bool holds = i < std::size(kRows) && kRows[i].type <= t;
    if (kFirstRows.at[t] != (holds ? i : kNoRow)) return false;
  }
  return true;
}
static_assert(first_rows_agree(), "the type table agrees with the search of the rows");

// The rows stand in order of their types: the first row whose range holds the type (from the
// table below kDirect, else found by halving), then the type's rows are read in order.
const Row* find_row(int32_t type, int32_t sub) {
  const Row* r = nullptr;
  if (type >= 0 && type < kDirect) {
    const uint8_t i = kFirstRows.at[type];
    if (i == kNoRow) return nullptr;
    r = &kRows[i];
  } else {
    r = std::lower_bound(std::begin(kRows), std::end(kRows), type,
                         [](const Row& row, int32_t t) { return row.last < t; });
  }
  for (; r != std::end(kRows) && r->type <= type; ++r)
    if (type <= r->last && (r->sub == kAny || r->sub == sub)) return r;
  return nullptr;
}

// The patterned line fonts that the host draws by width.
void replace_font(const ELEM_REF& elem, ELEM_INFO& info) {
  if (info.w[3] < 20) return;
  const int32_t w = el_getwidthx(elem);
  if (w == 0) info.w[3] = 1;
  if (w == 1) info.w[3] = 0;
  if (w == 2) info.w[3] = 2;
}

// A conic of subtype 4: the composite curve made from it is written in its place and then
// deleted, so that no later step of the walk meets it as an element of its own. The curve
// is the container of the piece that was made: the piece carries the conic's range, and
// takes the conic's attributes before it is written.
void conic(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, int32_t& recno,
           int32_t& status) {
  ELEM_REF piece{0, 0};
  ed_mkcurve(1, elem, 0.0, piece, status);
  if (status != 0 || piece.off == 0) return;
  ELEM_REF curve{0, 0};
  el_getrels(piece, 1, 0, &curve);
  int32_t ds = 0;
  if (curve.off == 0 || !el_reflive(curve) || el_gettype(curve) != 3011) {
    el_delete(piece, ds);
    status = DT_CRVKIND;
    return;
  }
  // A piece over the whole chain is written in the whole curve's form (the range of a
  // curve without a piece), so that the curve comes back alone and no piece beside it.
  el_copyattr(1, elem, piece, ds);
  double range[4] = {0, 0, 0, 0};
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_getpts(piece, 4, 0, range);
  el_geomcurve(curve, n, k1, t1, k2, t2, d);
  if (range[0] == 1.0 && range[1] == 0.0 && n >= 1 && range[2] == n && range[3] == 1.0) {
    const double whole[4] = {1.0, 0.0, 1.0, drwunits.pttol / 100000.0};
    el_putpts(piece, 4, 0, whole);
  }
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(curve, info, count);
  dt_out3011s1(code, msg, curve, info, count, recno, status);
  el_delete(piece, ds);
  if (el_reflive(curve)) el_delete(curve, ds);
}

// A dimension of type 3022: its own record form (property sub-record 127 negates the code),
// or the dimension group record for code 2 and when the own form cannot be written.
void dimension(int32_t code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status) {
  int32_t form = 0, n = 0, fsub = 0, st = 0;
  el_findsub(elem, 127, -1, form, n, fsub, st);
  if (st == 0) code = -code;
  if (code != 2) {
    dt_outdimform(code, msg, elem, info, count, 0, {}, recno, status);
    if (status != DT_DIMFALLBACK) return;
    code = 2;
  }
  dt_outdim(code, msg, elem, info, count, recno, status);
}

}  // namespace

void dt_outelem(const ELEM_REF& elem, int32_t& status) {
  status = 0;
  int32_t recno = 0, count = 0, type = 0, sub = 0;
  el_gettypes(elem, type, sub);
  const Row* row = find_row(type, sub);
  if (row == nullptr || row->act == Act::skip) return;
  // An element that is only marked needs no more of its header than its type.
  if (row->act == Act::mark) {
    dt_markdone(elem, recno);
    return;
  }
  ELEM_INFO info{};
  el_unpack(elem, info, count);
  replace_font(elem, info);
  int32_t msg = row->msg;
  if (row->act == Act::layers) {
    // Counted for the layer table; the layer pass writes its record.
    dt_cntnames(elem, info);
    return;
  }
  bool report = row->act == Act::report;
  if (row->act == Act::curve) {
    int32_t skip = 0;
    dt_outcurve(elem, info.w[0], info.w[1], recno, msg, skip, status);
    if (status != 0) return;
    report = skip == 1;
  }
  if (report) {
    dt_chkstat(msg, -5, status);
    return;
  }
  if (row->act == Act::conic || row->act == Act::dimform) {
    int32_t code = 0;
    dt_getrec(row->kind, msg, code, status);
    if (status != 0) return;
    if (row->act == Act::conic)
      conic(code, msg, elem, recno, status);
    else
      dimension(code, msg, elem, info, count, recno, status);
  } else if (row->act != Act::mark && row->act != Act::curve) {
    const bool own = row->act == Act::view && elem.off == DTEXP.viewxf.off;
    if (own && DTEXP.view == 0) return;
    if (own) msg = 800043;
    int32_t code = 0;
    dt_getrec(own ? 17 : row->kind, msg, code, status);
    if (status != 0) return;
    // The current view's own view element and the view transformations may have been
    // written by the view writer already.
    if (own || row->act == Act::xform) {
      dt_handled(elem, recno, status);
      if (status == 0) return;
    }
    (own ? dt_out2000v : row->conv)(code, msg, elem, info, count, recno, status);
  }
  if (status != 0 && status != 99 && status != 100 && status != 101) {
    // A failure of the converter's own: named in the report, the element left unmarked.
    int32_t a = 0, b = 0, c = 0;
    char name[13], text[60];
    dt_rptnum(msg, a, b, name, text, 60, c);
    dt_rptval(800223, DTRPT, 0, 1, text, 60);
    dt_chkstat(msg, -8, status);
    return;
  }
  dt_markdone(elem, recno);
}
