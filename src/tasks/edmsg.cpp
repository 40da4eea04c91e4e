// Element-kind messages, markers and highlighting of the geometry task.
#include "tasks/edmsg.h"

#include "base/units.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"

namespace {

// The display-attribute word of the echo colour (word 1).
constexpr int32_t kEchoWord = 0;

// A null or dead reference counts as having no such sub-record, so callers may pass a relation
// that was not found.
bool has_sub(const ELEM_REF& e, int32_t code) {
  if (e.off == 0 || !el_reflive(e)) return false;
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  el_findsub(e, code, -1, form, count, fsub, st);
  return st == 0;
}

// The fifth data value of a conic, 0.0 when the element holds fewer values.
double fifth_value(const ELEM_REF& e) {
  int32_t n = 0;
  // The count is asked first so that no value past the element's own is read.
  el_datcount(2, e, n);
  if (n < 5) return 0.0;
  double v = 0.0;
  el_getpts(e, 1, 4, &v);
  return v;
}

// Only subtypes 2 and 4 get here. Subtype 4 is judged by its own sub-records alone; subtype 2 by
// those of its first related element together with its fifth value. With sub-record 19 on that
// element, a fifth value of 0.0 gives 8046 and any other value 8047.
int32_t conic_msg(const ELEM_REF& e, int32_t sub) {
  if (sub == 4) {
    if (has_sub(e, 19)) return 8046;
    if (has_sub(e, 21)) return 8041;
    return 8014;
  }
  ELEM_REF rel{0, 0};
  el_getrels(e, 1, 0, &rel);
  // An exact comparison: a tiny value left by rounding counts as not zero. An element with fewer
  // than five values counts as zero.
  const bool zero = fifth_value(e) == 0.0;
  if (has_sub(rel, 19)) return zero ? 8046 : 8047;
  if (has_sub(rel, 21)) return zero ? 8041 : 8042;
  return zero ? 8005 : 8004;
}

// The type picks the case and the subtype the number within it. A subtype that a case does not
// list either gets that case's own default or breaks out to ED_KINDANY at the end, so a new
// subtype needs a look at which of the two its type does.
int32_t by_type(const ELEM_REF& e, int32_t t, int32_t s) {
  switch (t) {
    case 1:
      if (s == 1) return 8010;
      if (s == 5) return 8045;
      return el_getfont(e) == 7 ? 8001 : 8000;
    case 2:
      switch (s) {
        case 1:
        case 6:
          return 8030;
        case 2:
        case 3:
          return 8031;
        case 4:
        case 5:
          return 8032;
        case 8:
          return 8037;
        case 13:
        case 14:
          return 8043;
        default:
          return 8002;
      }
    case 3:
      if (s == 0 || s == 1) return 8003;
      if (s == 2) return 8011;
      if (s == 3) return 8012;
      break;
    case 12:
      if (s == 1) return 8013;
      if (s == 3) return 8006;
      if (s == 2 || s == 4) return conic_msg(e, s);
      break;
    case 21:
      if (s >= 0 && s <= 3) return s == 0 ? 8007 : s == 1 ? 8015 : s == 2 ? 8016 : 8043;
      break;
    case 1002:
      if (s == 1 || s == 2) return 8038;
      if (s >= 50 && s <= 52) return 8102;
      if (s == 60) return 8103;
      return 8008;
    case 2000:
      return 8021;
    case 2001:
      return 8022;
    case 2002:
      switch (s) {
        case 0:
        case 10:
          return 8023;
        case 1:
          return 8017;
        case 2:
          return 8018;
        case 3:
          return 8019;
        case 4:
          return 8020;
        case 20:
          return 8044;
        case 40:
        case 41:
          return 8105;
        default:
          break;
      }
      break;
    case 2003:
      return 8024;
    case 2005:
      return 8104;
    case 2050:
      return 8040;
    case 3014:
      if (s == 1) return 8043;
      if (s == 2) return 8048;
      if (s == 3) return 8049;
      break;
    case 3015:
      return 8027;
    case 3016:
      return 8028;
    case 3018:
      switch (s) {
        case 1:
          return 8009;
        case 2:
          return 8025;
        case 3:
          return 8018;
        case 4:
          return 8026;
        case 5:
          return 8023;
        default:
          break;
      }
      break;
    case 3020:
      return 8034;
    case 3021:
      return 8035;
    case 3022:
      return 8036;
    case 3025:
      return 8039;
    case 3500:
      // Subtypes 1 to 11 map in order to 8074 to 8084; the higher ones have gaps and are listed
      // singly.
      if (s >= 1 && s <= 11) return 8073 + s;
      switch (s) {
        case 15:
          return 8085;
        case 16:
          return 8086;
        case 20:
          return 8087;
        case 21:
          return 8088;
        case 22:
          return 8089;
        case 30:
          return 8090;
        case 31:
          return 8091;
        case 32:
          return 8092;
        case 33:
          return 8093;
        case 40:
          return 8094;
        case 41:
          return 8095;
        default:
          break;
      }
      break;
    case 3510:
      if (s >= 0 && s <= 3) return 8096 + s;
      break;
    case 3520:
      if (s == 0 || s == 1) return 8100 + s;
      break;
    case 10000:
      return el_getbyte2(e) == 0 ? 8052 : 8059;
    case 11000:
      switch (s) {
        case 8:
          return 8050;
        case 1:
          return 8051;
        case 3:
          return 8067;
        case 2:
          return 8068;
        default:
          return 8055;
      }
    case 11003:
      return 8060;
    case 11004:
      return 8054;
    case 11005:
      return 8058;
    case 11008:
      return s == 1 ? 8056 : 8053;
    case 11010:
      return 8061;
    case 12000:
      return s == 127 ? 8071 : 8062;
    case 12005: {
      ELEM_REF rec{0, 0};
      int32_t kind = 0;
      // The subtype plays no part here: the number depends on which relation record is found, and
      // kind 0 (none) falls to 8066.
      ed_surfrel(e, rec, kind);
      return kind == 6 ? 8072 : kind == 4 ? 8073 : 8066;
    }
    case 14000:
      return 8069;
    case 14010:
      return 8070;
    case 15000:
      return 8065;
    case 16000:
      return 8057;
    default:
      break;
  }
  return ED_KINDANY;
}

// The values of a marker of the kind: 2 for the point kinds, the 5 line values of the
// direction kind. False when the kind is unknown or the direction has no length.
bool marker_values(int32_t kind, const double* data, double* v, int32_t& n) {
  if (kind == ED_MKPOINT || kind == ED_MKPOINT2) {
    v[0] = data[0];
    v[1] = data[1];
    n = 2;
    return true;
  }
  if (kind != ED_MKDIR) return false;
  double d[2], q[2];
  // The marker line runs from the given point along dx, dy scaled by 0.75 * curupi(), so its
  // length also grows with the length of the direction passed in.
  vec_scale2(0.75 * curupi(), data + 2, d);
  vec_add2(data, d, q);
  LINE2N line{};
  int32_t st = 0;
  vec_line2n(data, q, line, st);
  if (st != 0) return false;
  v[0] = line.a;
  v[1] = line.b;
  v[2] = line.c;
  v[3] = line.t1;
  v[4] = line.t2;
  n = 5;
  return true;
}

// Draws the element out with 1 and in again with 0, the same pair that moving a marker uses around
// its change.
void redraw(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 1, e, r);
  dp_elem(5, 0, e, r);
}

}  // namespace

int32_t ed_echocolr() {
  return -dspattr.w[kEchoWord];
}

void ed_kindmsgno(const ELEM_REF& e, int32_t& message) {
  // Set before the checks, so that a null or dead element also yields a valid message number for
  // ed_prompt.
  message = ED_KINDANY;
  if (e.off == 0 || !el_reflive(e)) return;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  message = by_type(e, t, s);
}

void ed_prompt(const ELEM_REF& e) {
  int32_t n = ED_KINDANY;
  ed_kindmsgno(e, n);
  pcmsg(&n);
}

void ed_surfrel(const ELEM_REF& e, ELEM_REF& record, int32_t& kind) {
  record = ELEM_REF{0, 0};
  kind = 0;
  ELEM_REF first{0, 0};
  // Subtype 4 is preferred; 5 is looked up only when there is no 4.
  for (int32_t sub : {4, 5}) {
    const int32_t pair[2] = {17010, sub};
    el_findrel(pair, e, 1, 0, &first);
    if (first.off != 0) break;
  }
  if (first.off == 0) return;
  const int32_t pair6[2] = {17010, 6};
  ELEM_REF six{0, 0};
  // The subtype 6 record is sought from the record just found, not from e, so an element without a
  // 4 or 5 relation ends as kind 0 before this.
  el_findrel(pair6, first, 1, 0, &six);
  if (six.off != 0) {
    record = six;
    kind = 6;
  } else {
    record = first;
    kind = 4;
  }
}

namespace {

// A marker as ed_marker makes it: a point of subtype 10 or 11, or a line of subtype 30. A
// reference kept across a save names something else: the save purged the marker (a
// temporary element) and its slot may hold another element now.
bool is_marker(const ELEM_REF& e) {
  if (e.off == 0 || !el_reflive(e)) return false;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  return (t == 1 && (s == 10 || s == 11)) || (t == 2 && s == 30);
}

}  // namespace

void ed_marker(const int32_t& op, const int32_t& kind, const double* data, ELEM_REF& marker,
               int32_t& status) {
  // Every early return below relies on this value; only a finished operation or a creation status
  // of -1 or -3 replaces it.
  status = 9;
  // Creation is exempt because marker is only its output. The two highlight operations are not
  // tested either, so they accept elements that are no markers.
  if ((op == ED_MKMOVE || op == ED_MKDELETE) && !is_marker(marker)) return;
  double v[5] = {};
  int32_t n = 0;
  switch (op) {
    case ED_MKCREATE: {
      if (!marker_values(kind, data, v, n)) return;
      // The point kinds differ only in subtype, 10 or 11, which is also what is_marker recognises.
      // Changing a type or subtype here without changing it there would make move and delete
      // refuse the marker.
      int32_t desc[8] = {1, kind == ED_MKPOINT ? 10 : 11, 1, 0, 0, ed_echocolr(), 0, 0};
      if (kind == ED_MKDIR) {
        desc[0] = 2;
        desc[1] = 30;
        desc[7] = 34;
      }
      const int32_t was = at_isactive();
      at_setactive(0);
      int32_t st = 0;
      el_createv(desc, n, v, 0, marker, st);
      // Put back before st is looked at, so that a failed creation does not leave the active state
      // switched off.
      at_setactive(was != 0 ? 1 : 0);
      if (st == -1 || st == -3) {
        status = st;
        return;
      }
      if (st != 0) return;
      int32_t r = 0;
      dp_elem(5, 0, marker, r);
      status = 0;
      return;
    }
    case ED_MKMOVE: {
      // The values are worked out before anything is drawn or stored, so a direction of no length
      // leaves the marker as it was. The kind should be the one the marker was created with, since
      // it decides whether two or five values are written.
      if (!marker_values(kind, data, v, n)) return;
      int32_t r = 0;
      // Must come before el_putpts: the marker is drawn out while it still holds its old values.
      dp_elem(5, 1, marker, r);
      el_putpts(marker, n, 0, v);
      dp_elem(5, 0, marker, r);
      status = 0;
      return;
    }
    case ED_MKDELETE: {
      int32_t r = 0, st = 0;
      // Drawn out while the element still exists; when the deletion fails it is drawn again, and
      // the status stays 9.
      dp_elem(5, 1, marker, r);
      el_delete(marker, st);
      if (st != 0) {
        dp_elem(5, 0, marker, r);
        return;
      }
      status = 0;
      return;
    }
    case ED_MKHILITE:
      ed_hilite(2, marker);
      status = 0;
      return;
    case ED_MKNORMAL:
      ed_hilite(1, marker);
      status = 0;
      return;
    default:
      return;
  }
}

void ed_hilite(const int32_t& mode, const ELEM_REF& e) {
  if (mode != 1 && mode != 2) return;
  // Starts at 1 so that the redraw happens only when the walk itself reports 0.
  int32_t st = 1;
  vw_elwalk(mode, e, st);
  if (st == 0) redraw(e);
}
