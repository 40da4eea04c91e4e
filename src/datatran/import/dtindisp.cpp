/*
 * Sends one transfer record to the converter that fits its kind, sub-kind, length and code, and
 * completes it afterwards. dt_convstart fills the converter table and the curve hook and has to
 * run before the first dt_indisp. dt_indisp reads the header, sets the layer, gathers the
 * arguments in a DT_CONVARGS and lets convert ask the status table before the converter runs. The
 * completion reports a failure or an unusable result and marks the record with the element made.
 * The stack of active positions is shared by nested calls and stops a record from being converted
 * inside itself.
 */
#include "datatran/import/dtindisp.h"

#include <cstdio>
#include <cstring>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtcolour.h"
#include "datatran/import/dtdimgeo.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtincurv.h"
#include "datatran/import/dtincurve.h"
#include "datatran/import/dtindimrec.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtinfill.h"
#include "datatran/import/dtingeom.h"
#include "datatran/import/dtinmodref.h"
#include "datatran/import/dtinsym.h"
#include "datatran/import/dtintext.h"
#include "datatran/import/dtinview.h"
#include "datatran/import/dtlayer.h"
#include "datatran/import/dtmark.h"
#include "datatran/import/dtmarker.h"
#include "datatran/common/dtread.h"
#include "model/delete.h"
#include "model/root.h"
#include "tavrin.h"

DT_CONVFN dt_convtab[DT_NCONV];
DT_CURVFN dt_curvconv;

namespace {

constexpr int32_t kUnnamed = 800101;    // an element without a name: neither reported nor converted
constexpr int32_t kMsgFailed = 800223;  // a converter failed: its description and status
constexpr int32_t kMsgDropped = 800338;  // a record of codes 7000 to 7999 was dropped
constexpr int32_t kMsgMalformed = 1;     // conversion status of an element that cannot be read
constexpr int32_t kMaxDepth = 64;        // nested conversions of members

// The positions being converted by the calls on the stack: a member that is already being
// converted is not converted again (a group that lists itself, or two that list each other).
struct Active {
  // The first n entries are in use, the innermost conversion last.
  int32_t pos[kMaxDepth];
  int32_t n = 0;
} active;

// Puts a position on the stack for as long as the guard lives. It is refused when the stack is
// full or already holds the position, and the destructor then removes nothing, so the entry of the
// outer call stays. The guard must not be copied, since the copy would take off a second entry.
struct ActiveGuard {
  bool entered = false;
  explicit ActiveGuard(int32_t p) {
    if (active.n >= kMaxDepth) return;
    for (int32_t i = 0; i < active.n; ++i)
      if (active.pos[i] == p) return;
    active.pos[active.n++] = p;
    entered = true;
  }
  ~ActiveGuard() {
    if (entered) --active.n;
  }
};

// update takes its mode by address, so a constant needs a variable to stand in.
void run_update(int32_t mode) {
  update(&mode);
}

// One conversion of the selection: the status table asks first, then the converter runs.
// False when the table refused it (status 100 or 101 set).
bool convert(int32_t slot, DT_CONVID id, DT_CONVARGS& args, ELEM_REF& ref, int32_t& status) {
  int32_t value = 0;
  dt_convstat(slot, args.msg, value, status);
  if (status != 0) return false;
  // The value found by the status table becomes the converter's translation mode.
  args.value = value;
  dt_convtab[id](args, ref, status);
  // Means that the converter ran, not that it succeeded: its outcome is in status, which the
  // completion examines.
  return true;
}

// The code of the kind-9 records that are only reported, each with its message; 0 when the
// code is not one of them.
int32_t kind9_report(int32_t c, int32_t len) {
  switch (c) {
    case 2:
      return 800056;
    case 9:
      return 800203;
    case 10:
      return 800057;
    case 11:
      return 800058;
    case 12:
      return 800059;
    case 13:
      return 800200;
    case 15:
      return 800204;
    case 20:
      return 800220;
    case 29:
      return 800218;
    case 34:
      return 800060;
    case 50:
      return 800061;
    case 51:
      return 800062;
    case 70:
      return 800212;
    case 80:
      return 800219;
    case 101:
      return 800063;
    case 102:
      return 800064;
    case 103:
      return 800065;
    case 104:
      return 800066;
    case 105:
    case 106:
      return 800333;
    case 121:
      return 800067;
    case 122:
      return 800068;
    case 123:
      return 800069;
    case 131:
      return 800070;
    case 132:
      return 800071;
    case 140:
      return 800217;
    case 151:
      return 800072;
    case 200:
      return 800073;
    case 203:
      return 800074;
    case 204:
      return 800075;
    case 205:
      // The other lengths of code 205 are converted by dt_indisp and do not come here.
      return len == 6 ? 800224 : 0;
    case 206:
      return 800214;
    case 207:
      return 800077;
    case 208:
      return 800216;
    case 777:
      return 800221;
    default:
      // Seven codes with consecutive messages: 52 gives 800205 and 58 gives 800211.
      if (c >= 52 && c <= 58) return 800205 + c - 52;
      // The gap between the two ranges, 121 to 123, has messages of its own above.
      if ((c >= 107 && c <= 120) || (c >= 124 && c <= 130)) return 800215;
      return 0;
  }
}

// An element that cannot be read (its length, or an inner element outside the area): the
// completion reports it as not converted, and it stays as it is.
void malformed(int32_t p, ELEM_REF& ref, int32_t& status) {
  dt_inend(kMsgMalformed, p, ref, status);
}

}  // namespace

// The converters differ in their parameters, so each entry unpacks what its converter needs from
// the common argument block. A new converter id needs its entry here before dt_indisp may select
// it, because convert calls the entry without testing it.
void dt_convstart() {
  // Each entry calls its converter with the arguments of its row.
  dt_convtab[DT_CV_INPOINT] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inpoint(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INPOINT3] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inpoint3(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INPOINTSET] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inpointset(a.value, a.msg, a.p, a.info, a.layer, r, s);
  };
  dt_convtab[DT_CV_INMARKCIR] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inmarkcir(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INMARKRECT] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inmarkrect(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INSYM4] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_insym4(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INSYM3] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_insym3(a.value, a.msg, a.p, a.info, r, s);
  };
  // Needs hdrq, which is null until dt_indisp has found the inner element of a kind 1 record.
  dt_convtab[DT_CV_INSETINST] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_insetinst(a.value, a.msg, a.p, a.info, a.hdrq, r, s);
  };
  // Needs both the position and the header of the inner element, set together by dt_indisp.
  dt_convtab[DT_CV_INSYMNUM] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_insymnum(a.value, a.msg, a.p, a.info, a.q, a.hdrq, r, s);
  };
  dt_convtab[DT_CV_INSYMNAME] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_insymname(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INLINE] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inline(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INNOTE] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_innote(a.value, a.msg, a.p, a.len, a.sub, a.info, r, s);
  };
  dt_convtab[DT_CV_INARC] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inarc(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INCONIC4] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inconic4(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INVIEWVALS] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inviewvals(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INDRAWING] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_indrawing(a.value, a.msg, a.p, r, s);
  };
  // Hands back no element: the reference stays as dt_indisp set it up, with offset 0.
  dt_convtab[DT_CV_INPARMARK] = [](const DT_CONVARGS& a, ELEM_REF&, int32_t& s) {
    dt_inparmark(a.value, a.msg, a.p, s, a.z);
  };
  dt_convtab[DT_CV_INGROUP] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_ingroup(a.value, a.msg, a.p, a.b, a.x, r, a.a, s);
  };
  dt_convtab[DT_CV_INATTRSET] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inattrset(a.value, a.msg, a.p, a.len, a.b, a.x, r, s);
  };
  dt_convtab[DT_CV_INTXTANG] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtang(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTFULL] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtfull(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTATTR] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtattr(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTLINE] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtline(a.value, a.msg, a.p, a.len, a.sub, a.info, r, s);
  };
  dt_convtab[DT_CV_INPOLYREF] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inpolyref(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INDIMREC] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_indimrec(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INCOLCTL] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_incolctl(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INMODTAB] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inmodtab(a.value, a.msg, a.p, r, s);
  };
  dt_convtab[DT_CV_INMARKER] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inmarker(a.value, a.msg, a.hdr, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INMODVALS] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inmodvals(a.value, a.msg, a.p, r, s);
  };
  dt_convtab[DT_CV_INCONIC] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inconic(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INPOLYLINE] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inpolyline(a.value, a.msg, a.hdr, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INPATLINE] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inpatline(a.value, a.msg, a.hdr, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INMODREF] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inmodref(a.value, a.msg, a.p, r, s);
  };
  dt_convtab[DT_CV_INAREAFILL] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inareafill(a.value, a.msg, a.p, a.info, r, s);
  };
  // Two elements come back, but the piece is the one passed on, so the record is marked with the
  // piece. The curve's reference ends here; its offset remains in the record's data word 3.
  dt_convtab[DT_CV_INCURVE] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    ELEM_REF curve{0, 0};
    dt_incurve(a.value, a.msg, a.p, a.len, a.info, curve, r, s);
  };
  dt_convtab[DT_CV_INCURVPC] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_incurvpc(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INDIMGEO] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_indimgeo(a.value, a.msg, a.p, a.hdr, r, s);
  };
  dt_convtab[DT_CV_INLINELEN] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inlinelen(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INLINEDIR] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_inlinedir(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTPT] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtpt(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTLEAD] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtlead(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTLBL] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtlbl(a.value, a.msg, a.p, a.info, r, s);
  };
  dt_convtab[DT_CV_INTXTCIRC] = [](const DT_CONVARGS& a, ELEM_REF& r, int32_t& s) {
    dt_intxtcirc(a.value, a.msg, a.p, a.len, a.info, r, s);
  };
  // Kept outside the table because it has a different signature: it also receives the message and
  // the report switch and can change them.
  dt_curvconv = dt_incurvrec;
}

// The switch selects and the code after it completes. A case that breaks leaves its message in m
// and has r = 1 when the record is to be reported without conversion. A case that returns skips
// the completion, as happens when the status table refuses the conversion.
void dt_indisp(const int32_t& p, ELEM_REF& ref, int32_t& status) {
  status = 0;
  DTIMP.txtflag = 0;
  // Offset 0 stands for nothing made; the completion relies on it when no converter has run.
  ref = ELEM_REF{DTIMP.model, 0};
  int32_t hdr[6];
  dt_hdrbits(p, hdr);
  const int32_t k = hdr[DT_HKIND], s = hdr[DT_HSUB], len = hdr[DT_HLEN];
  int32_t y = hdr[DT_HLAYER];
  if (len < 1 || !dt_inarea(p, len)) {
    malformed(p, ref, status);
    return;
  }
  // Must stay a named local: its lifetime covers the whole call, so the position comes off the
  // stack at whichever return is taken.
  ActiveGuard guard(p);
  if (!guard.entered) {
    // A member of itself, or nested beyond any drawing's groups: reported, not converted.
    malformed(p, ref, status);
    return;
  }
  int32_t w1 = 0;
  // A record of one word has no word 1; its code then counts as 0.
  if (len >= 2) dt_getwords(p, 1, 0, &w1);
  const uint32_t u1 = static_cast<uint32_t>(w1);
  // The code is the low half of the word, and the bytes above it are tested separately below:
  // 0x000200CB is code 203 with a third byte of 2.
  const int32_t c = static_cast<int32_t>(u1 & 0xFFFFu);
  // Kind 11 qualifies with any code, kind 10 with codes 0 to 9 and 11, and with 51 when the
  // sub-kind is 1.
  const bool curve = (k == 10 && (c <= 9 || c == 11 || (c == 51 && s == 1))) || k == 11;
  // The first curve makes the base that later ones share. The flag is set after success, so a
  // failure here is tried again with the next curve.
  if (curve && DTIMP.basemade == 0) {
    ELEM_REF base{0, 0};
    md_mkbase(base, status);
    if (status != 0) return;
    DTIMP.basemade = 1;
  }
  int32_t info[DT_INFOWORDS] = {0, 0, hdr[DT_HVIS], s, 0, 0, 0, 0};
  // A curve on a positive layer sets the layer even when the number has not changed, because
  // dt_setlayer is told that a curve is coming.
  if (y != DTIMP.layer || (curve && y > 0)) {
    // Ends with status 0, nothing made and the current layer untouched.
    if (y == 64) return;
    dt_setlayer(y, curve ? 1 : 0, status);
    if (status != 0) return;
  }
  int32_t m = 0, r = 0;
  // Holds pointers to info and hdr of this call, so a converter must not keep the block after it
  // returns.
  DT_CONVARGS args{0, 0, p, info, hdr, len, s, y, 0, nullptr, 0, 0, 0, 0};
  int32_t hdrq[6] = {};
  // m is set even if the status table refuses. The false result tells the case to return with the
  // status the table gave.
  const auto conv = [&](int32_t slot, int32_t msg, DT_CONVID id) {
    m = msg;
    args.msg = msg;
    return convert(slot, id, args, ref, status);
  };
  switch (k) {
    case 1:
      if (s == 0 && (len == 3 || len == 4)) {
        if (!conv(len == 3 ? 1 : 2, len == 3 ? 800027 : 800028,
                  len == 3 ? DT_CV_INPOINT : DT_CV_INPOINT3))
          return;
      } else if (s == 0 || (s == 3 && len != 4 && len != 5)) {
        // An unnamed record still runs through the completion: nothing is reported, and it is
        // marked done with offset 0.
        m = kUnnamed;
      } else if (s == 1) {
        if (!conv(3, 800029, DT_CV_INPOINT)) return;
      } else if (s == 2) {
        if (!conv(4, 800030, DT_CV_INPOINTSET)) return;
      } else if (s == 3) {
        if (!conv(len == 4 ? 5 : 6, len == 4 ? 800031 : 800032,
                  len == 4 ? DT_CV_INMARKCIR : DT_CV_INMARKRECT))
          return;
      } else if (s == 4) {
        if (!conv(7, 800033, DT_CV_INSYM4)) return;
      } else if (s == 5) {
        if (!conv(8, 800034, DT_CV_INSYM3)) return;
      } else if (s == 7) {
        if (!conv(12, 800038, DT_CV_INPOINT)) return;
      } else {
        // The inner element: after continuations of odd sub-kind, the first element that
        // is not a continuation, or one of even sub-kind (sub-kind 5 of length 1 counts
        // as 0). Each step moves forward by a length of 1 or more.
        int32_t q = p + 6;
        for (;;) {
          if (!dt_inarea(q, 1)) {
            malformed(p, ref, status);
            return;
          }
          dt_hdrbits(q, hdrq);
          if (hdrq[DT_HKIND] != DT_KCONT) break;
          // Sub-kind 5 with length 3 is odd and is stepped over; with length 1 it counts as 0 and
          // ends the search.
          const int32_t sq = hdrq[DT_HSUB] == 5 && hdrq[DT_HLEN] == 1 ? 0 : hdrq[DT_HSUB];
          if (sq % 2 == 0) break;
          if (hdrq[DT_HLEN] < 1) {
            malformed(p, ref, status);
            return;
          }
          q += hdrq[DT_HLEN];
        }
        args.q = q;
        args.hdrq = hdrq;
        const int32_t yq = hdrq[DT_HLAYER];
        if (yq == 64) {
          int32_t v = 0;
          dt_getwords(q, 1, 0, &v);
          if (v < 0) {
            // The sign of the word read from the inner element decides between reference by name
            // and by number. The two number cases below share a converter and differ in slot and
            // message.
            if (!conv(11, 800037, DT_CV_INSYMNAME)) return;
          } else if (hdrq[DT_HLEN] <= 2) {
            if (!conv(10, 800036, DT_CV_INSYMNUM)) return;
          } else {
            if (!conv(117, 800275, DT_CV_INSYMNUM)) return;
          }
        } else if (yq != 0 && yq >= -63 && yq <= 63) {
          if (!conv(9, 800035, DT_CV_INSETINST)) return;
        }
      }
      break;
    case 2:
      if (len < 12) {
        if (!conv(13, 800039, DT_CV_INLINE)) return;
      } else if (!conv(114, 800171, DT_CV_INNOTE)) {
        return;
      }
      break;
    case 3:
      if (!conv(14, 800040, DT_CV_INARC)) return;
      break;
    case 4:
      if (!conv(15, 800041, DT_CV_INCONIC4)) return;
      break;
    case 5:
      // Passed over without a report and without being marked here.
      if (s == 1) return;
      if (s == 0) {
        if (!conv(16, 800042, DT_CV_INVIEWVALS)) return;
      } else if (s == 3) {
        if (!conv(18, 800044, DT_CV_INDRAWING)) return;
      } else {
        m = kUnnamed;
      }
      break;
    case 6:
      // The view records of the drawing's views were taken, and marked, before the element
      // loop: one met here belongs to no view (a set's transformation, say) and is lost.
      m = 800045;
      r = 1;
      break;
    case 7:
      if (s <= 3) {
        m = 800047;
        r = 1;
      } else if (s == 4) {
        int32_t a = 0, b = 0, x = 0, z = 0;
        dt_gethalves(p, a, b, x, z);
        args.a = a;
        args.b = b;
        args.x = x;
        args.z = z;
        if (a == 0 && b == 0) {
          // Returns whatever the result, so the converter's status goes straight to the caller and
          // the record is not marked here.
          conv(22, 800048, DT_CV_INPARMARK);
          return;
        }
        // With a = 5, b = 1 is a group, b = 32 a group under another slot, b = 7123 is dropped and
        // b = 2 is an attribute set. When a is 0 and b is not, nothing is converted and the record
        // is marked done.
        if (a != 0 && b <= 1) {
          if (!conv(111, 800141, DT_CV_INGROUP)) return;
        } else if (a != 0 && b == 32) {
          if (!conv(110, 800139, DT_CV_INGROUP)) return;
        } else if (a != 0 && b >= 7000 && b <= 7999) {
          // The message appears once, however many such records follow, while each of them is
          // marked done with offset 0.
          if (DTIMP.once338 == 0) {
            dt_rptmsg(kMsgDropped, DTRPT, 0);
            DTIMP.once338 = 1;
          }
          run_update(0);
          ref.off = 0;
          dt_markdone(p, ref);
          status = 0;
          return;
        } else if (a != 0) {
          if (!conv(112, 800142, DT_CV_INATTRSET)) return;
        }
      } else {
        m = kUnnamed;
      }
      break;
    case 8: {
      // Indexed by sub-kind, which must lie between 0 and 7. Entries 5 and 7 are fillers, as both
      // are decided before the look-up.
      static constexpr int32_t kSlot[8] = {23, 24, 25, 26, 27, 0, 29, 0};
      static constexpr int32_t kMsg[8] = {800049, 800050, 800051, 800052, 800053, 0, 800055, 0};
      static constexpr DT_CONVID kConv[8] = {DT_CV_INTXTANG,  DT_CV_INTXTFULL, DT_CV_INTXTANG,
                                             DT_CV_INTXTATTR, DT_CV_INTXTLINE, DT_CV_INDIMREC,
                                             DT_CV_INTXTLINE, DT_CV_INTXTLINE};
      if (s == 7) {
        m = kUnnamed;
      } else if (s == 5) {
        // Holds when word 1 begins with the bytes 0x80 and 0x01.
        const bool poly = (u1 >> 24) == 128 && ((u1 >> 16) & 0xFFu) == 1;
        if (!conv(poly ? 66 : 28, poly ? 800092 : 800054, poly ? DT_CV_INPOLYREF : DT_CV_INDIMREC))
          return;
      } else if (!conv(kSlot[s], kMsg[s], kConv[s])) {
        return;
      }
      break;
    }
    case 9:
      // Reporting is the rule for this kind; the codes that have a converter set r back to 0.
      r = 1;
      switch (c) {
        case 3:
          // Neither converted nor reported: with r = 0 the record goes on to be marked done.
          m = 800201;
          r = 0;
          break;
        case 4:
        case 310:
          return;
        case 5:
          if (!conv(101, 800131, DT_CV_INCOLCTL)) return;
          r = 0;
          break;
        case 202:
          r = 0;
          if (!conv(115, 800213, DT_CV_INMODTAB)) return;
          break;
        case 210:
          if (!conv(136, 800315, DT_CV_INMODVALS)) return;
          r = 0;
          break;
        default:
          if (c == 205 && len != 6) {
            if (!conv(50, 800076, DT_CV_INMARKER)) return;
            r = 0;
          } else {
            const int32_t rm = kind9_report(c, len);
            // An unnamed code keeps r = 1, but the completion tests for kUnnamed and does not
            // report it.
            m = rm != 0 ? rm : kUnnamed;
          }
      }
      break;
    case 10:
    case 11:
      if (curve) {
        // Starting values that dt_curvconv receives by reference and may replace.
        m = k == 10 ? 800078 : 800087;
        r = 1;
        dt_curvconv(p, k, c, ref, m, r, status);
        if (status != 0) return;
        break;
      }
      // Kind 11 does not get this far, since it counts as a curve whatever its code.
      if (c == 10) {
        if (!conv(53, 800079, DT_CV_INCONIC)) return;
      } else if (c == 49) {
        if (!conv(54, 800080, DT_CV_INPOLYLINE)) return;
      } else if (c >= 50 && c <= 82) {
        return;
      } else if (c == 100) {
        if (!conv(57, 800083, DT_CV_INPATLINE)) return;
      } else if (c >= 200 && c <= 202) {
        m = 800084;
        r = 1;
      } else if (c == 203) {
        const int32_t b2 = static_cast<int32_t>((u1 >> 16) & 0xFFu);
        if (b2 != 0) {
          if (!conv(59, 800085, DT_CV_INMODREF)) return;
        } else if (len == 2) {
          // A record of two words carries nothing further and is just marked done; other lengths
          // are reported.
          m = 800085;
        } else {
          m = 800250;
          r = 1;
        }
      } else if (c == 205) {
        if (!conv(60, 800086, DT_CV_INAREAFILL)) return;
      } else {
        m = kUnnamed;
      }
      break;
    case 12:
      if (len > 7) {
        if (!conv(62, 800088, DT_CV_INCURVE)) return;
      } else if (len == 7) {
        if (!conv(63, 800089, DT_CV_INCURVPC)) return;
      } else {
        m = kUnnamed;
      }
      break;
    case 13:
      // Sub-kind 7 skips the conversion and is marked done without an element.
      if (s != 7 && !conv(64, 800090, DT_CV_INDIMGEO)) return;
      break;
    case 14: {
      static constexpr int32_t kSlot[7] = {65, 83, 67, 68, 70, 71, 72};
      static constexpr int32_t kMsg[7] = {800091, 800114, 800093, 800094, 800096, 800097, 800098};
      static constexpr DT_CONVID kConv[7] = {DT_CV_INLINELEN, DT_CV_INLINEDIR, DT_CV_INTXTPT,
                                             DT_CV_INTXTLEAD, DT_CV_INTXTLBL,  DT_CV_INTXTCIRC,
                                             DT_CV_INTXTPT};
      // Tested first because the tables end at sub-kind 6.
      if (s == 7) {
        m = 800099;
      } else if (!conv(kSlot[s], kMsg[s], kConv[s])) {
        return;
      }
      break;
    }
    case 15:
      // Even sub-kinds pass without a report; odd ones are reported as not converted.
      if (s % 2 == 0) return;
      m = 800100;
      r = 1;
      break;
    default:
      m = kUnnamed;
  }
  // Completion.
  if (r == 1 && m != kUnnamed) {
    dt_chkstat(m, -5, status);
    return;
  }
  // These two go to the caller unchanged, before anything is reported or marked.
  if (status == -1 || status == -3) return;
  // 100 and 101 mean that the conversion was already given up in the regular way, so they need no
  // further message and go on to be marked.
  if (status != 0 && status != 100 && status != 101 && m != kUnnamed) {
    char texts[2][60];
    int32_t a = 0, b = 0, cc = 0;
    char name[13];
    dt_rptnum(m, a, b, name, texts[0], 60, cc);
    // The rows handed to dt_rptval have a fixed width of 60, filled with blanks and without a
    // closing zero. Status 14 becomes the two digits followed by 58 blanks, which is why n digits
    // are copied and not the terminator.
    std::memset(texts[1], ' ', 60);
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", status);
    std::memcpy(texts[1], digits, static_cast<size_t>(n));
    dt_rptval(kMsgFailed, DTRPT, 0, 2, &texts[0][0], 60);
    // Replaces the converter's own status, so it must follow the report that quotes the number.
    dt_chkstat(0, -8, status);
    run_update(0);
    // What the failed conversion made is gone: a later reference finds no model element.
    ref.off = 0;
    dt_markdone(p, ref);
    return;
  }
  // What was made holds a real that is no finite number (a host real beyond what the
  // model's precision holds): it is not kept, and the record is reported as not converted.
  if (ref.off > 0 && !dt_realsfinite(ref)) {
    int32_t st = 0;
    el_deltree(ref, st);
    ref.off = 0;
    // dt_inend overwrites status. A 101 from the conversion has to outlast it and is put back
    // afterwards.
    const int32_t was = status;
    dt_inend(1, p, ref, status);
    if (was == 101) status = 101;
    run_update(0);
    dt_markdone(p, ref);
    return;
  }
  // Status is 0, 100 or 101 here. The mark ties the record to its element, or to offset 0 when
  // none was made.
  run_update(1);
  dt_markdone(p, ref);
}
