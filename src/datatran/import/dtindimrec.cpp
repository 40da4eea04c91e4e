/*
 * Builds one dimension element out of one dimension record. dt_indimrec checks the lengths, works
 * out type and kind, reads the radial point ahead, makes the element with its value group and
 * walks the sub-elements, holding groups 4 and 5 back until the others are converted. The element
 * is then corrected by kind, passed to dt_inend and brought into its stored form, in that order.
 * The steps share DTDIMST, which is cleared at the start and carries the kind and the marks. A
 * failure goes through fail, which deletes what was made; abandon alone ends the conversion
 * without deleting.
 */
#include "datatran/import/dtindimrec.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "annotation/dimfit.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrevline.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtdimcomp.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtingeom.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfupgdimrec.h"
#include "tavrin.h"
#include "ui/cstab.h"

namespace {

constexpr int32_t kMsgFailed = 800283;
constexpr int32_t kMsgApprox = 800365;

void run_update(int32_t mode) {
  update(&mode);
}

// The members of the dimension that the finish works on.
struct Parts {
  ELEM_REF line{0, 0};  // line subtype 1 or arc subtype 3
  ELEM_REF wit1{0, 0}, wit2{0, 0}, extra{0, 0};
  ELEM_REF text{0, 0};
};

// The first component of a type and subtype wins and later ones of the same sort are passed over.
// A member that was not found keeps offset 0, so the users of Parts test off before they touch it.
Parts parts_of(const ELEM_REF& dim) {
  Parts r;
  const int32_t n = el_datlen(dim);
  if (n <= 0) return r;
  std::vector<ELEM_REF> m(static_cast<size_t>(n));
  el_getrefs(dim, n, 0, m.data());
  for (const ELEM_REF& e : m) {
    if (e.off == 0) continue;
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if ((t == 2 && s == 1) || (t == 3 && s == 3)) {
      if (r.line.off == 0) r.line = e;
    } else if (t == 2 && s == 2) {
      if (r.wit1.off == 0) r.wit1 = e;
    } else if (t == 2 && s == 3) {
      if (r.wit2.off == 0) r.wit2 = e;
    } else if (t == 2 && s == 4) {
      if (r.extra.off == 0) r.extra = e;
    } else if (t == 1002 && s == 10) {
      if (r.text.off == 0) r.text = e;
    }
  }
  return r;
}

// An angle dimension's witness line turned so that it ends at the side of point g.
void toward(const ELEM_REF& line, const double* g, double tol) {
  if (line.off == 0) return;
  double v[5];
  el_getpts(line, 5, 0, v);
  // A line no longer than the tolerance has no end that is clearly nearer to g.
  if (std::fabs(v[3] - v[4]) <= tol) return;
  // The position of g along the line, on the scale of the end parameters v[3] and v[4]. With ends
  // 0 and 10 and q 2, 10 - 2 exceeds 2 - 0: g lies nearer the start and the line is reversed. With
  // q 8 it stays.
  const double q = v[1] * g[0] - v[0] * g[1];
  int32_t st = 0;
  if (v[4] - q > q - v[3]) dt_revline(line, st);
}

// The location of the report line: the current view layer's view.
ELEM_REF location() {
  const int32_t v = DTIMP.curview;
  if (v < 0 || v >= DT_LAYERS) return ELEM_REF{0, 0};
  return DTIMP.view[v];
}

// Uses the kind still held in DTDIMST, so the state must not be cleared between the conversion and
// this call.
void name_it(const int32_t& p) {
  double pt[2] = {dt_datareal(p, 2), dt_datareal(p, 3)};
  dt_dimname(1, DTDIMST.kind, pt, location());
}

// Carries the marks of this dimension over to the import as a whole in DTIMP.suspectdim, then
// takes them off the shared state.
void clear_marks() {
  if (DTDIMST.flagged != 0 || DTDIMST.suspect != 0) {
    DTIMP.suspectdim = 1;
    DTDIMST.flagged = 0;
    DTDIMST.suspect = 0;
  }
}

// Ends the conversion without a dimension: status 100 or 101, the report line, the update.
void abandon(const int32_t& p, int32_t& status) {
  dt_chkstat(0, -8, status);
  name_it(p);
  run_update(0);
  clear_marks();
}

// The message has to come before abandon, which adds the report line. The caller's reference is
// zeroed so that it does not go on naming the deleted element.
void fail(const int32_t& p, ELEM_REF& dim, int32_t& status) {
  if (dim.off != 0) {
    int32_t st = 0;
    el_delete(dim, st);
  }
  dim = ELEM_REF{0, 0};
  dt_rptmsg(kMsgFailed, DTRPT, 0);
  abandon(p, status);
}

void finish(const ELEM_REF& dim, int32_t type, int32_t kind, double r4, double r9, double tol) {
  const Parts d = parts_of(dim);
  int32_t st = 0;
  if (kind == 13 && d.line.off != 0) dt_revline(d.line, st);
  // The two ends of the arc each pull one witness line towards them; without the arc's geometry
  // the lines stay as they are.
  if (kind == 8 && d.line.off != 0) {
    double g1[2], g2[2], t1[2], t2[2];
    el_geom(d.line, g1, g2, t1, t2, st);
    if (st == 0) {
      toward(d.wit1, g1, tol);
      toward(d.wit2, g2, tol);
    }
  }
  // r9 is 0 when the first sub-element has fewer than ten words, so an r4 of 0 or more then meets
  // this test too.
  if (kind == 9 && type != 3016 && type != 3021 && d.line.off != 0 && r9 <= r4) {
    double t1 = 0.0;
    el_getpts(d.line, 1, 3, &t1);
    t1 -= tol;
    el_putpts(d.line, 1, 3, &t1);
  }
  const int32_t types[2] = {1002, 10};
  std::vector<TEXT16> str(TXT_TEXTMAX + 1, TEXT16::of(0));
  double pt[TXT_QPOINTS] = {};
  int32_t attr[TXT_ATTRWORDS] = {};
  int32_t ttype = 0, bytes = 0;
  if ((kind == 4 || kind == 5) && (type == 3015 || type == 3020) && d.text.off != 0 &&
      d.wit1.off != 0) {
    // A datum's text is placed beside its extension line.
    st = 0;
    txt_settext(0, d.text, ttype, pt, attr, bytes, str.data(), st);
    if (st == 0) {
      double v[5];
      el_getpts(d.wit1, 5, 0, v);
      if (d.extra.off == 0) {
        double box[8];
        mf_upg_w11(d.text, box);
        // Half the distance between the first two box corners. With corners (0,0) and (6,0) it is
        // 3, and an extension line with v[0] = 0 and v[1] = 1 moves the text by (3, 0), along the
        // line.
        const double half = std::hypot(box[2] - box[0], box[3] - box[1]) / 2.0;
        pt[0] += half * v[1];
        pt[1] -= half * v[0];
      }
      attr[11] = 2;
      attr[12] = 2;
      txt_modtxent(0, d.text, types, pt, attr, 0, str.data(), st);
    }
  }
  if (type == 3021 && kind >= 4 && kind <= 6 && d.extra.off == 0) {
    // Not rebuilt: the text is centred on its box.
    if (d.text.off == 0) return;
    double box[8];
    mf_upg_w11(d.text, box);
    st = 0;
    txt_settext(1, d.text, ttype, pt, attr, bytes, str.data(), st);
    if (st != 0) return;
    // Kind 4 centres x, kind 5 centres y and kind 6 both, using opposite corners: (2,1) and (8,5)
    // give (5,3).
    if (kind != 5) pt[0] = (box[0] + box[4]) / 2.0;
    if (kind != 4) pt[1] = (box[1] + box[5]) / 2.0;
    txt_modtxent(1, d.text, types, pt, attr, 0, str.data(), st);
    // Read again after the move, so that the attribute change starts from the text as it now
    // stands.
    txt_settext(2, d.text, ttype, pt, attr, bytes, str.data(), st);
    if (st != 0) return;
    attr[11] = 2;
    txt_modtxent(2, d.text, types, pt, attr, 0, str.data(), st);
    return;
  }
  st = 0;
  dim_update(0, dim, st);
}

}  // namespace

// Type and radial point must be known before the element is made, because the point goes into its
// value group. The first sub-element is therefore read twice, here for its reals and again in the
// loop for its component.
void dt_indimrec(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  run_update(1);
  dt_dimstclear();
  ref = ELEM_REF{0, 0};
  status = 0;
  const int32_t mode = value;
  // The float constant widened to double is about 0.0010000000475, not exactly 0.001.
  const double tol = drwunits.upi * static_cast<double>(0.001f);
  int32_t h[6];
  dt_hdrbits(p, h);
  const int32_t elen = h[DT_HLEN];
  if (elen < 8 || !dt_inarea(p, elen)) {
    fail(p, ref, status);
    return;
  }
  // One word packs the offset of the first sub-element and two codes: 0x0209000B gives L = 11, C =
  // 9 and F = 2.
  const uint32_t lw = static_cast<uint32_t>(dt_dataword(p, 1));
  const int32_t L = static_cast<int32_t>(lw & 0xFFFFu);
  const int32_t C = static_cast<int32_t>((lw >> 16) & 0xFFu);
  const int32_t F = static_cast<int32_t>(lw >> 24);
  const int32_t first = p + L;
  if (L < 8 || L >= elen) {
    fail(p, ref, status);
    return;
  }
  int32_t type = 3020;
  // Called in the other modes as well, although their type is then fixed at 3020, since the kind
  // is taken from DTDIMST afterwards.
  dt_dimtype(mode, C, first, F, type);
  if (mode != 2) type = 3020;
  const int32_t kind = DTDIMST.kind;

  // The radial point, read ahead from the first sub-element.
  double X = 0.0, Y = 0.0, r4 = 0.0, r9 = 0.0;
  bool role40as10 = false;
  if (kind == 9 || kind == 10) {
    int32_t fh[6];
    dt_hdrbits(first, fh);
    // A line group holds its five reals and its end-mark word; the further reals are read
    // where the sub-element holds them (an eight-word group has r6 and no r9), else 0.
    const int32_t flen = fh[DT_HLEN];
    if (flen >= 7 && first + flen <= p + elen) {
      const auto real = [&](int32_t j) { return j < flen ? dt_datareal(first, j) : 0.0; };
      double r[10] = {};
      for (int32_t j = 1; j <= 5; ++j) r[j] = dt_datareal(first, j);
      const uint32_t w6 = static_cast<uint32_t>(dt_dataword(first, 6));
      const int32_t b1 = static_cast<int32_t>((w6 >> 8) & 0xFFu);
      const int32_t b2 = static_cast<int32_t>((w6 >> 16) & 0xFFu);
      const int32_t b3 = static_cast<int32_t>(w6 >> 24);
      // The sixth real sits in word 7, because word 6 holds the end marks.
      const double r6 = real(7);
      r9 = real(9);
      r4 = r[4];
      if (type == 3016 || type == 3021) {
        if (mode == 2) {
          int32_t pick = 0;
          double rs = 0.0;
          if (b3 == 4) {
            pick = 4;
            rs = r[4];
          } else if (b2 == 4) {
            pick = 5;
            rs = r[5];
          } else if (b1 == 4) {
            pick = 6;
            rs = r6;
          }
          if (kind == 9 && pick != 0) {
            // The foot of the normal plus rs along the line. With r[1] = 0, r[2] = 1, r[3] = 5 and
            // rs = 3 the point is (3, 5).
            X = r[1] * r[3] + r[2] * rs;
            Y = r[2] * r[3] - r[1] * rs;
            role40as10 = pick == 4;
          } else {
            // With no end marked 4, or for kind 10, the point lies halfway between the fourth and
            // sixth reals.
            const double m = (r[4] + r6) / 2.0;
            X = r[1] * r[3] + r[2] * m;
            Y = r[2] * r[3] - r[1] * m;
            role40as10 = pick == 0;
          }
        }
      } else if (kind == 9) {
        X = r[1] * r[3] + r[2] * r[4];
        Y = r[2] * r[3] - r[1] * r[4];
      } else {
        const double m = (r[4] + r[5]) / 2.0;
        X = r[1] * r[3] + r[2] * m;
        Y = r[2] * r[3] - r[1] * m;
      }
    }
  }

  // Datum markings.
  if (C == 9 || C == 10 || C == 14 || C == 15) {
    if (L == 11) DTDIMST.suspect = 1;
    int32_t next = 0, nk = 0, ns = 0;
    dt_nextelem(2, p, next, nk, ns);
    if (next > 0 && nk == DT_KCONT && dt_inarea(next, 2)) {
      int32_t hi = 0, b1 = 0, b0 = 0;
      dt_wordfld(next, hi, b1, b0);
      if (hi == -401) DTDIMST.flagged = 1;
    }
    // Unless flagged dimensions are to be kept, the record is failed before an element exists. A
    // kept one is coloured at the end.
    if ((DTDIMST.suspect != 0 || DTDIMST.flagged != 0) && DTCOM.keepflagged == 0) {
      fail(p, ref, status);
      return;
    }
  }

  // The dimension and its value group.
  int32_t hi5 = dt_dataword(p, 5), lo5 = dt_dataword(p, 6);
  double v1 = 0.0;
  dt_hfp2dbl(&hi5, &lo5, 1, &v1);
  const double v2 = dt_datareal(p, 7);
  int32_t rec = 0, st = 0;
  // From here on ref names a real element, which fail deletes.
  mf_upg_txt(type, kind, 3, rec, ref, st);
  if (st != 0) {
    fail(p, ref, status);
    return;
  }
  const bool shown = h[DT_HVIS] != 0;
  const double group[5] = {v1, v2, 0.0, X, Y};
  dt_putinst(ref, 5, 0, group, st);
  ELEM_REF grp{0, 0};
  if (st == 0) el_owngroup(ref, grp);
  if (st != 0 || grp.off == 0) {
    fail(p, ref, status);
    return;
  }
  el_setsubtype(2, grp);
  const int32_t unitword = static_cast<int32_t>(
      static_cast<uint32_t>(dt_dimunit(drwunits.upi, drwunits.pttol)) << 24);
  el_putints(grp, 1, 2, &unitword);

  // The sub-elements.
  int32_t q = first, g4 = 0, g5 = 0;
  int32_t h4[6] = {}, h5[6] = {};
  const int32_t end = p + elen;
  bool ended = false;
  auto after = [&](int32_t cst) -> int32_t {
    // 0 go on, 1 fail, 2 end without deleting, 3 return at once.
    if (cst == 0) {
      // Repeated after each converted component, so that the parts it has just added are covered
      // too.
      if (!shown) el_setattrs_tree(0, ref);
      return 0;
    }
    if (cst == 100) return 2;
    if (cst == -1) return 3;
    return 1;
  };
  int32_t outcome = 0;
  while (q < end) {
    int32_t sh[6];
    dt_hdrbits(q, sh);
    const int32_t slen = sh[DT_HLEN];
    // Leaves with ended still false, which becomes a failure after the loop.
    if (slen < 1 || q + slen > end) break;
    int32_t role = sh[DT_HLAYER];
    // Changes one sub-element at most. The header copy is changed with it because the component
    // converter is given sh.
    if (role == 40 && role40as10) {
      role = 10;
      role40as10 = false;
      sh[DT_HLAYER] = 10;
    }
    // The tens of the layer number select the component: 43 belongs to group 4.
    const int32_t grpno = role / 10;
    if (grpno == 6) {
      ended = true;
      break;
    }
    int32_t cst = 0, cval = mode;
    if (grpno == 4) {
      // Position and header are kept because sh is overwritten on the next pass; a second
      // sub-element of this group would replace the first.
      g4 = q;
      std::copy(sh, sh + 6, h4);
      DTDIMST.group4 = 1;
    } else if (grpno == 5) {
      g5 = q;
      std::copy(sh, sh + 6, h5);
      DTDIMST.group5 = 1;
    } else if (grpno == 2) {
      dt_convstat(78, 800109, cval, cst);
      if (cst != 0) {
        status = cst;
        return;
      }
      dt_dimpart20(cval, msg, q, sh, ref, cst);
      outcome = after(cst);
    } else if (grpno == 3) {
      dt_dimpart30(mode, msg, q, sh, ref, cst);
      outcome = after(cst);
    } else {
      dt_convstat(77, 800108, cval, cst);
      if (cst != 0) {
        status = cst;
        return;
      }
      dt_dimpart10(cval, msg, q, sh, ref, cst);
      outcome = after(cst);
    }
    if (outcome == 3) {
      status = -1;
      return;
    }
    if (outcome != 0) break;
    q += slen;
  }
  if (outcome == 0 && !ended) outcome = 1;
  if (outcome == 0 && g4 != 0) {
    int32_t cst = 0, cval = mode;
    dt_convstat(80, 800111, cval, cst);
    if (cst != 0) {
      status = cst;
      return;
    }
    dt_dimpart40(cval, msg, g4, h4, ref, cst);
    outcome = after(cst);
  }
  if (outcome == 0 && g5 != 0) {
    int32_t cst = 0;
    dt_dimpart50(mode, msg, g5, h5, ref, cst);
    outcome = after(cst);
  }
  if (outcome == 3) {
    status = -1;
    return;
  }
  if (outcome == 2) {
    ref = ELEM_REF{0, 0};
    abandon(p, status);
    return;
  }
  if (outcome == 1) {
    fail(p, ref, status);
    return;
  }

  int32_t dtype = 0, dkind = 0;
  el_gettypes(ref, dtype, dkind);
  finish(ref, dtype, kind, r4, r9, tol);

  int32_t est = 0;
  dt_inend(0, p, ref, est);
  if (DTDIMST.approx != 0) {
    dt_rptmsg(kMsgApprox, DTRPT, 0);
    name_it(p);
  }
  // The end marks of a datum's dimension line survive the stored-form conversion.
  const bool keepmarks = (kind == 4 || kind == 5) && (dtype == 3015 || dtype == 3020);
  const ELEM_REF line = keepmarks ? parts_of(ref).line : ELEM_REF{0, 0};
  ELEM_INFO li{};
  int32_t ln = 0;
  // Header words 6 and 7 are saved here and put back once the conversion has succeeded.
  if (line.off != 0) el_unpack(line, li, ln);
  // The stored form reads the value text in the native code set.
  const int32_t input = langwords.input;
  langwords.input = langwords.native;
  mf_upg_dimgrp(ref, st);
  // Restored before st is looked at, so a failed conversion does not leave the input code set
  // switched.
  langwords.input = input;
  if (st == 0 && line.off != 0) {
    ELEM_INFO now{};
    el_unpack(line, now, ln);
    now.w[6] = li.w[6];
    now.w[7] = li.w[7];
    el_puthdr(line, now);
  }
  if (st == 0 && (DTDIMST.flagged != 0 || DTDIMST.suspect != 0)) {
    DTIMP.suspectdim = 1;
    DTDIMST.flagged = 0;
    DTDIMST.suspect = 0;
    el_setcolor_tree(DTCOM.flagcolour, ref, st);
  }
  if (st != 0) {
    fail(p, ref, status);
    return;
  }
  // The status of dt_inend counts only when the later steps have succeeded.
  status = est;
}
