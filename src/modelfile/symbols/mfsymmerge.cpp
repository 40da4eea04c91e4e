// Copying symbols into their definitions.
#include "modelfile/symbols/mfsymmerge.h"

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "base/words.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "model/usecount.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/copy/mfcopyref.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/mfnameidx.h"
#include "modelfile/mfrecs.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymtab.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgview.h"
#include "modelfile/views/mfvset.h"
#include "modelfile/mfwalk.h"
#include "modelfile/copy/mfxform.h"
#include "regen/update.h"
#include "regen/elxform.h"
#include "regen/elcopy.h"
#include "tavrin.h"

namespace {

// Shared state of the copies: active sym_merge calls, the deferred status, active
// sym_mergeset calls, and the sources being copied (a source met again while it is
// being copied, as in a symbol that places itself, is not followed).
struct MERGE_STATE {
  // Level 0 marks the outermost call, which opens and closes the copy map and the name index for
  // all nested ones.
  int32_t depth = 0;
  // Holds an 11 from mf_openvw3, so that copying goes on and the code is reported at the end if
  // nothing worse happened.
  int32_t deferred = 0;
  int32_t setdepth = 0;
  int32_t mode = 1;  // the copy map's mode of the outermost call (6 when mirrored)
  // Keyed by record address and offset; sym_merge and sym_mergeset share it.
  std::set<std::pair<uint32_t, int32_t>> active;
};
MERGE_STATE g_merge;

// Built on the record's address, so one source reached through two handles gives one key.
std::pair<uint32_t, int32_t> key_of(const ELEM_REF& e) {
  return {md_recaddr(e.hdl), e.off};
}

// The types whose copies get the unit, mirror and scale steps in sym_merge.
bool is_dim(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

// The elements that a record holds (their owner word names it), in array order.
std::vector<ELEM_REF> members_of(const ELEM_REF& rec) {
  // The list is complete before the caller copies anything, so elements added later are not
  // walked.
  std::vector<ELEM_REF> v;
  mf_eachelem(rec.hdl, [&](const ELEM_REF& e) {
    if (e.off != rec.off && el_getlink(e) == rec.off) v.push_back(e);
    return true;
  });
  return v;
}

// The comparison is exact: a placement that is off by rounding counts as a real one and is
// applied.
bool ident5(const double* v) {
  return v[0] == 0.0 && v[1] == 0.0 && v[2] == 1.0 && v[3] == 0.0 && v[4] == 1.0;
}

// Makes the definition the target's second view, so that the copies land in it.
void aim_at(int32_t target, const ELEM_REF& def) {
  md_select(target);
  // With offset 0 the second view is left as it is.
  if (def.off != 0) md_setauxview(1, ELEM_REF{target, def.off});
}

// The mirror record (axis placement, angle, twice the angle) of a 2-D placement.
void mirror_of(const double* P, double* rec) {
  // rec takes seven values. For a placement with cos 0 and sin 1 the angle is pi/2 and the last
  // value pi.
  for (int k = 0; k < 5; ++k) rec[k] = P[k];
  rec[5] = std::atan2(P[3], P[2]);
  rec[6] = 2.0 * rec[5];
}

// mf_xfcompose for 3-D placements stored as three rows then the origin: the matrix goes to
// and comes back from the copy's column-by-column layout.
void compose_rows(const double* first, const double* second, double* out) {
  // Element (row i, column k) moves from 3*i+k to 3*k+i, so r[1] lands in c[3]; the origin in 9 to
  // 11 keeps its place.
  auto cols = [](const double* r, double* c) {
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) c[3 * k + i] = r[3 * i + k];
    for (int k = 9; k < 12; ++k) c[k] = r[k];
  };
  double a[12], b[12], c[12];
  cols(first, a);
  cols(second, b);
  mf_xfcompose(a, b, c);
  cols(c, out);  // the transposition is its own inverse
}

// Copies the view-like members ahead of the others; the main loop of sym_merge skips these types.
// Of the copies, only 3011 of subtype 1 is moved from V to P and mirrored.
void first_pass(const std::vector<ELEM_REF>& elems, int32_t flags, int32_t opts, bool xf,
                int32_t mirror, const double* V, const double* P, int32_t& status) {
  for (const ELEM_REF& e : elems) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    // A 3011 of subtype 3 is left out when the caller gave the definition.
    const bool take = (t == 3011 && (s != 3 || (flags & SYM_MDEFGIVEN) == 0)) || t == 3012 ||
                      t == 3013 || t == 3510;
    if (!take) continue;
    ELEM_REF copy{0, 0};
    el_copyrec(opts | RG_CPOWNED, e, copy, status);
    // 12 counts as an element that is passed over; any other non-zero status ends the pass and
    // reaches the caller.
    if (status == 12) status = 0;
    if (status != 0) return;
    if (t == 3011 && s == 1 && copy.off != 0) {
      if (xf) pa_regenel(V, P, copy);
      if (mirror != 0) {
        double rec[7];
        mirror_of(P, rec);
        mf_openel5(1, copy, rec);
      }
    }
  }
}

// The session code replaces a dimension's stored unit code unless both are inch-based.
void fix_units(const ELEM_REF& e, int32_t session) {
  // Property 102 holds the unit code in the upper 16 bits of its first word. An element without
  // that property stays unchanged.
  int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
  el_propget(e, 102, 0, 2, 0, form, w, nread, st);
  if (st != 0 || nread < 1) return;
  const int32_t stored = static_cast<int32_t>(static_cast<uint32_t>(w[0]) >> 16);
  // Codes 5 to 8 count as one family for session code 5 and are kept.
  if (stored == session || (session == 5 && stored >= 5 && stored <= 8)) return;
  // The lower half is carried over: 0x00010003 under session code 5 becomes 0x00050003.
  w[0] = static_cast<int32_t>(static_cast<uint32_t>(session) << 16 |
                              (static_cast<uint32_t>(w[0]) & 0xFFFFu));
  el_subset(e, 102, 0, form, nread, w, st);
}

// Composes a nested instance's placement with P (single-precision cos and sin of P).
void compose(const double* Q, const double* P, int32_t mirror, double* out) {
  // Mirroring flips the sign of Q's y parts before the rotation. For Q at (2, 1) and P at (10, 0),
  // turned by 90 degrees with scale 2, the result is (8, 4), or (12, 4) when mirrored. out must
  // not overlap Q, because Q is read again after out[0] is written.
  const double c = static_cast<float>(P[2]), s = static_cast<float>(P[3]);
  const double sx = mirror != 0 ? -s : s, cy = mirror != 0 ? -c : c;
  out[0] = (Q[0] * c - Q[1] * sx) * P[4] + P[0];
  out[2] = Q[2] * c - Q[3] * sx;
  out[1] = (Q[0] * s + Q[1] * cy) * P[4] + P[1];
  out[3] = Q[2] * s + Q[3] * cy;
  out[4] = P[4] * Q[4];
}

}  // namespace

int32_t sym_unitcode(const double& upi) {
  const double codes[4] = {25.4, 2.54, 0.0254, 1.0 / 12.0};
  for (int k = 0; k < 4; ++k)
    if (std::fabs(upi - codes[k]) <= 0.0001) return k + 1;
  return 5;
}

// Spreads the twelve doubles over pairs of words, so xf24 must have room for 24.
void sym_viewxf(const ELEM_REF& view, int32_t* xf24) {
  double m[12];
  el_xfget(view, m);
  for (int k = 0; k < 12; ++k) word_putdbl(xf24 + 2 * k, m[k]);
}

// Called right after a definition has been made for a source; sym_merge and sym_mergeset ask
// mf_getctxref for such a definition before they make another.
void mf_copyctx(const ELEM_REF& src, const ELEM_REF& def, int32_t& status) {
  mf_setcopyref(src, def, status);
}

void mf_xf17010(const ELEM_REF& e, const double* /*place*/, int32_t& status) {
  // Where a 17010/4 record keeps a view transformation is not laid down, so the copy keeps
  // its values as they are.
  status = el_gettype(e) == 17010 ? 0 : 12;
}

void mf_xformnop(const ELEM_REF& /*e*/, const double* /*place*/, int32_t& status) {
  status = 0;
}

// Copies the members of src into def of the target model, moved from the source view's placement V
// to P. It finds or makes the definition, copies the view-like members through first_pass, then
// the rest, and calls itself for nested symbols. After the setup there is no early return:
// failures set status or clear copy, so that the depth, the active set, the second view and the
// current model are put back at the end.
void sym_merge(const int32_t& flags, const ELEM_REF& src, const int32_t& mirror,
               const double* place, const int32_t& target, ELEM_REF& def, int32_t& status) {
  const int32_t session = sym_unitcode(curupi());
  const bool isctx = el_gettype(src) == 20601;
  const bool same = md_same(target, src.hdl) != 0;
  status = 0;
  if (g_merge.depth == 0) {
    g_merge.mode = mirror != 0 ? 6 : 1;
    mf_vsetinit(g_merge.mode, status);
    // Leaving here is harmless to the shared state, because the depth has not been raised yet.
    if (status != 0) {
      status = -1;
      return;
    }
    mf_nameidx_begin();  // the copies' names are made unique through the name index
  }
  ++g_merge.depth;
  // False when an enclosing call already holds this source; the mark is then left for that call to
  // remove.
  const bool entered = g_merge.active.insert(key_of(src)).second;
  const int32_t saved = md_curhdl();
  const int32_t savedaux = md_getauxview(target);
  double V[5], P[5];
  el_viewplace(src, V);
  if ((flags & SYM_MNOPLACE) != 0)
    mf_identxf(2, P);
  else
    for (int k = 0; k < 5; ++k) P[k] = place[k];
  bool xf = (flags & SYM_MNOPLACE) == 0;
  // Without a place, a source view that is not at the identity is brought to it: V = (5, 5, 1, 0,
  // 2) is moved to P = (0, 0, 1, 0, 1). If V and P agree, the transformation is dropped.
  if (!ident5(V) && !xf) {
    mf_identxf(2, P);
    xf = true;
  } else if (xf && mf_cmpvec5(V, P) != 0) {
    xf = false;
  }
  int32_t opts = 0;
  if ((flags & SYM_MOPT128) != 0 && V[4] != 1.0) opts |= 128;
  if ((flags & SYM_MOPT256) != 0) opts |= 256;
  md_select(target);
  bool copy = true;
  // Following 2002 instances and following none exclude each other. The call is refused with 12,
  // but still passes through the restoring steps at the end.
  if ((flags & SYM_MNEST2002) != 0 && (flags & SYM_MNONEST) != 0) {
    status = 12;
    copy = false;
  }
  if (copy && (flags & SYM_MDEFGIVEN) == 0) {
    ELEM_REF held{0, 0};
    int32_t st = 0;
    // A source of type 20601 that already has a copy is not copied again; def is pointed at the
    // existing one.
    if (isctx) mf_getctxref(src, held, st);
    if (isctx && st == 0 && held.off != 0) {
      def = ELEM_REF{target, held.off};
      copy = false;
    } else {
      int32_t pos = 0;
      el_createfull(1, target, def, pos, st);
      if (st != 0 || def.off == 0) {
        def = ELEM_REF{0, 0};
        copy = false;
        // Other failures leave status 0, and the caller recognises them by def's offset 0.
        if (st == -1 || st == -3) status = st;
      } else if (isctx) {
        mf_openvw3(1, src, def, st);
        if (st == 11) g_merge.deferred = 11;
        mf_copyctx(src, def, st);
        el_setsubtype(el_getsubtype(src), def);
      }
    }
  }
  if (copy) {
    aim_at(target, def);
    int32_t number = 0;
    if (def.off != 0) md_findmember(ELEM_REF{target, def.off}, number);
    // A definition that already counts as a member takes no further 2000 or 2050 records from the
    // source.
    const bool populated = number != 0;
    // An ordinary view cannot be merged into its own model. The 708 makes the passes below do
    // nothing.
    if (!isctx && same) status = 708;
    if (status == 0 && def.off != 0) {
      int32_t st = 0;
      mf_openpv(src, ELEM_REF{target, def.off}, st);
    }
    const std::vector<ELEM_REF> elems = members_of(src);
    if (status == 0) first_pass(elems, flags, opts, xf, mirror, V, P, status);
    for (const ELEM_REF& e : elems) {
      // 11 does not end the copying, in line with its deferred treatment.
      if (status != 0 && status != 11) break;
      int32_t t = 0, s = 0;
      el_gettypes(e, t, s);
      if (t == 3011 || t == 3012 || t == 3013 || t == 3510) continue;
      // With SYM_MNONEST set, a 2001 is not expanded here and goes through the ordinary copy
      // below.
      if ((flags & SYM_MNONEST) == 0 &&
          (t == 2001 || (t == 2002 && (flags & SYM_MNEST2002) != 0))) {
        // Two mirrorings cancel: a mirrored instance inside a mirrored copy is merged unmirrored.
        const int32_t nm = (el_getwidthx(e) != 0) != (mirror != 0) ? 1 : 0;
        double Q[5], Qc[5];
        el_getpts(e, 5, 0, Q);
        if (xf) {
          compose(Q, P, mirror, Qc);
        } else {
          for (int k = 0; k < 5; ++k) Qc[k] = Q[k];
        }
        ELEM_REF nsrc{0, 0};
        int32_t nflags = 0, st = 0;
        // A 2001 names its source by an offset in its own model, stored at value 5; a 2002 goes
        // through the symbol table, and a failed lookup leaves offset 0.
        if (t == 2001) {
          int32_t off = 0;
          el_getints(e, 1, 5, &off);
          nsrc = ELEM_REF{e.hdl, off};
          nflags = (flags & SYM_MNEST2002) != 0 ? 9 : 1;
        } else {
          mf_symdef(e, nsrc, st);
          if (st != 0) nsrc = ELEM_REF{0, 0};
          nflags = 9;
        }
        // Of the caller's flags, SYM_MREDUCED is handed down as it is; the others are replaced by
        // the fixed sets above.
        nflags |= flags & SYM_MREDUCED;
        // A nested source already being copied (a symbol that places itself) or one
        // beyond the nesting limit is not followed again.
        if (nsrc.off != 0 && el_hdrw(nsrc) != nullptr && g_merge.depth < SYM_MAXDEPTH &&
            g_merge.active.count(key_of(nsrc)) == 0) {
          // The nested call gets its own reference, so it cannot redirect def for the elements
          // that follow.
          ELEM_REF ndef = def;
          sym_merge(nflags, nsrc, nm, Qc, target, ndef, st);
          // A nested symbol that fails in another way is left out and the outer copy continues.
          if (st == -1 || st == -3) status = st;
          int32_t um = 6;
          update(&um);
          // The target and its second view are set again, so that the next elements land in def.
          aim_at(target, def);
        }
        // Reached also when the source was not followed, so such an instance is left out of the
        // copy instead of being copied as an instance.
        continue;
      }
      if ((t == 2000 || t == 2050) && populated) continue;
      if (t == 2000 && s == 1) continue;
      int32_t pair[2] = {0, 0}, kind = 0;
      if (t >= 3000) {
        // From type 3000 up, only elements of class 1 are copied.
        el_typeclass3(0, e, pair, kind);
        if (kind != 1) continue;
      }
      if (t == 1002 && s == 1 && (flags & SYM_MTEXT1) == 0) continue;
      // The unit code is changed in the source element before it is copied; the copy takes it over
      // from there.
      if (is_dim(t)) fix_units(e, session);
      ELEM_REF c{0, 0};
      int32_t st = 0;
      el_copyrec(opts, e, c, st);
      // -1 and -3 end the merge, while any other failure drops this element alone.
      if (st == -1 || st == -3) {
        status = st;
        break;
      }
      if (st != 0 || c.off == 0) continue;
      if (xf) {
        // A mirrored element of type 3 goes through mf_xfelement with the scale ratio and the turn
        // from V to P. With scale 2 in P and 0.5 in V the ratio is 4; with P at 90 degrees and V
        // at 0, d is -pi/2.
        if (t == 3 && mirror != 0) {
          const double ratio = P[4] / V[4];
          const double d = -(std::atan2(P[3], P[2]) - std::atan2(V[3], V[2]));
          double m[6];
          mf_openel4(2, P, nullptr, m, st);
          const double par[4] = {ratio, d, 0.0, 0.0};
          ELEM_REF out = c;
          // The limit is 0.01 degree in radians; a smaller turn takes the other branch.
          if (std::fabs(d) > 0.0001745329) {
            // The rotation leaves the radius (the value after the centre) to be scaled.
            mf_xfelement(100, 0, par, m, c, out, st);
            double r = 0.0;
            el_getpts(c, 1, 2, &r);
            r *= ratio;
            el_putpts(c, 1, 2, &r);
          } else {
            mf_xfelement(10, 0, par, m, c, out, st);
          }
        } else {
          pa_regenel(V, P, c);
        }
      }
      if (mirror != 0 && status == 0 && is_dim(t)) {
        // Angle dimensions (8, 11) are mirrored about P's turned axis, others about P.
        double rec[7];
        for (int k = 0; k < 5; ++k) rec[k] = P[k];
        // For P at 30 degrees, subtypes 8 and 11 get -150 degrees here and -300 in the next value.
        rec[5] = s == 8 || s == 11 ? std::atan2(-P[3], -P[2]) : 0.0;
        rec[6] = 2.0 * rec[5];
        mf_openel2(rec, c, st);
      }
      if (t == 2000 && s == 1) el_setsubtype(0, c);
      if ((flags & SYM_MDEFGIVEN) == 0 && t == 1 && s == 1)
        mf_upg_sub(c, ELEM_REF{c.hdl, el_getlink(c)}, st);
      if ((flags & SYM_MNEST2002) != 0 && (flags & SYM_MNONEST) == 0 && t == 3018 && s == 5) {
        int32_t mt = 0, comps = 0, groups = 0;
        el_getmembers(c, mt, comps, groups);
        // Runs from the last member to the first, so that taking one out does not shift the
        // indexes still to come. Without a definition the member is deleted outright.
        for (int32_t i = comps - 1; i >= 0; --i) {
          ELEM_REF m{0, 0};
          el_getrefs(c, 1, i, &m);
          if (m.off == 0) continue;
          if (def.off == 0) {
            el_delete(m, st);
          } else {
            el_setsubtype(0, m);
            el_delmember(c, m, st);
          }
        }
      }
      // Scales the double held in the two words of property 100, provided el_getviewsub reports a
      // non-zero status for the source element. The magnitude is written back positive and a
      // negative original gets the extra mf_openel call: -2 under scale 3 is stored as 6.
      if (is_dim(t) && P[4] != 1.0) {
        ELEM_REF vs[1] = {};
        int32_t vst = 0;
        el_getviewsub(34001, 10, e, 1, 0, vs, vst);
        if (vst != 0) {
          double v = 0.0;
          int32_t w[2] = {0, 0}, form = 0, nread = 0;
          el_propget(c, 100, 0, 2, 0, form, w, nread, st);
          if (st == 0 && nread == 2) {
            // The value is copied bytewise, since an array of 32-bit words need not be aligned for
            // a double.
            std::memcpy(&v, w, 8);
            const double nv = P[4] * std::fabs(v);
            std::memcpy(w, &nv, 8);
            el_subset(c, 100, 0, form, 2, w, st);
            if (v < 0.0) mf_openel(1, c, 0, 0, st);
          }
        }
      }
    }
  }
  // An error already set outranks the deferred 11.
  if (status == 0 && g_merge.deferred != 0) status = g_merge.deferred;
  if (entered) g_merge.active.erase(key_of(src));
  --g_merge.depth;
  // A saved offset of 0 means that no second view was set, so it is switched off again.
  md_setauxview(savedaux != 0 ? 1 : 0, ELEM_REF{target, savedaux});
  md_select(saved);
  if (g_merge.depth == 0) {
    int32_t st = 0;
    // Uses the mode stored at the start, so the map is closed in the mode it was opened with.
    mf_vsetmain(g_merge.mode, st);
    if (st == -1) status = -1;
    mf_nameidx_end();
    g_merge.deferred = 0;
    g_merge.active.clear();
  }
}

// Merges every 20600 and 20601 view of the source model in turn. The target is def's model, or the
// current model when def has offset 0, so the caller must select the right one beforehand.
void sym_mergeviews(const int32_t& flags, const int32_t& source, ELEM_REF& def, int32_t& status) {
  status = 0;
  std::vector<ELEM_REF> views;
  mf_eachelem(source, [&](const ELEM_REF& e) {
    const int32_t t = el_gettype(e);
    // The views are gathered first, so the walk is over before merging changes any model.
    if (t == 20600 || t == 20601) views.push_back(e);
    return true;
  });
  const int32_t saved = md_curhdl();
  const int32_t target = def.off != 0 ? def.hdl : md_curhdl();
  for (const ELEM_REF& v : views) {
    if (status != 0) break;
    double V[5];
    el_viewplace(v, V);
    // Without a definition, the view's four-character name is looked up in the target. A view
    // found there is made the current one, otherwise a view-set record is stored under that name.
    if (def.off == 0) {
      char name[5] = {' ', ' ', ' ', ' ', '\0'};
      ELEM_REF vv = v;
      int32_t st = 0;
      el_getname4(2, name, vv, st);
      ELEM_REF found{target, 0};
      md_select(target);
      if (st == 0) el_getname4(0, name, found, st);
      if (st == 0 && found.off != 0) {
        md_setview(found);
      } else {
        // A view-set record of that name from the view's transformation and placement.
        int32_t xf[24];
        sym_viewxf(v, xf);
        ELEM_REF nv{0, 0};
        mf_strvset(0, name, xf, V, nv, st);
        ELEM_REF first{0, 0};
        if (st == 0 && nv.off != 0) mf_find2000(nv, first);
        if (first.off != 0) el_setattrs(0, first);
      }
    }
    int32_t st = 0;
    // The view's own placement is passed as the place, so V and P agree and the elements keep
    // their coordinates unless SYM_MNOPLACE is set.
    sym_merge(flags, v, 0, V, target, def, st);
    // 11 is no failure here, so the remaining views are still merged.
    if (st == 11) st = 0;
    status = st;
    md_select(target);
    int32_t um = 1;
    update(&um);
    // The update above needed the target selected; the next round reads from the source again.
    md_select(source);
  }
  md_select(saved);
}

// A number from 0 up selects the first element whose item 7 starts with it, with v10 from item 10
// and set from item 9. A negative number takes the definition named by the first word of root
// entry 19. Status is 1 when nothing is found.
void sym_findparam(const int32_t& model, const int32_t& number, ELEM_REF& def, int32_t& v10,
                   ELEM_REF& set, int32_t& status) {
  def = set = ELEM_REF{0, 0};
  v10 = 0;
  status = 1;
  if (number >= 0) {
    mf_eachelem(model, [&](const ELEM_REF& e) {
      int32_t kind2 = 0, form = 0, count = 0, st = 0, a[4] = {};
      el_getvals(e, 7, 0, kind2, form, count, a, 4, st);
      if (st != 0 || count < 1 || a[0] != number) return true;
      int32_t b[4] = {}, c[4] = {};
      el_getvals(e, 10, 0, kind2, form, count, b, 4, st);
      // A match without item 10 still counts and gives 0; a missing item 9 likewise gives a set
      // with offset 0.
      v10 = st == 0 && count >= 1 ? b[0] : 0;
      el_getvals(e, 9, 0, kind2, form, count, c, 4, st);
      set = ELEM_REF{model, st == 0 && count >= 1 ? c[0] : 0};
      def = e;
      status = 0;
      return false;
    });
    return;
  }
  ELEM_REF rec{0, 0};
  int32_t st = 0;
  md_rootent19(model, rec, st);
  if (st != 0 || rec.off == 0) return;
  int32_t kind = 0, words[8] = {};
  el_typeinfo(rec, 2002, kind, words, st);
  if (st != 0 || words[0] == 0) return;
  def = ELEM_REF{model, words[0]};
  int32_t v7 = 0;
  el_findset(def, v7, v10, set, st);
  status = 0;
}

// Copies the elements of src's model into def in two passes: view and layer records first, then
// the selected rest. Flag 1 means def is given, flag 2 copies 14000 placements as elements instead
// of following them, and flag 4 skips the mf_xformnop call. As in sym_merge, there is no early
// return, so the depth and the current model are restored.
void sym_mergeset(const int32_t& flags, const ELEM_REF& src, const double* place,
                  const int32_t& target, ELEM_REF& def, int32_t& status) {
  ++g_merge.setdepth;
  status = 0;
  const int32_t saved = md_curhdl();
  const bool same = md_same(target, src.hdl) != 0;
  md_select(src.hdl);
  int32_t filt = 0, st = 0;
  ELEM_REF frec{0, 0};
  md_getfiltrec(filt, frec, st);
  if (st != 0) filt = 0;
  bool copy = true;
  if ((flags & 1) == 0) {
    ELEM_REF held{0, 0};
    // An existing copy is reused only when the source model has a filter record.
    if (filt != 0) mf_getctxref(src, held, st);
    if (filt != 0 && st == 0 && held.off != 0) {
      def = ELEM_REF{target, held.off};
      copy = false;
    } else {
      md_select(target);
      const int32_t mode = el_gettype(src) == 20502 && el_getsubtype(src) == 1 ? 2 : 1;
      int32_t setno = 0;
      md_stdrecs(mode, target, def, setno, st);
      if (st == 0 && def.off != 0) {
        md_setfiltrec(1, def, st);
        if (filt == 1) {
          mf_openvw3(1, src, def, st);
          mf_copyctx(src, def, st);
        }
      } else {
        copy = false;
        if (st == -1 || st == -3) status = st;
      }
    }
  }
  // The insert stands last, so a call refused for its depth leaves no mark behind, and the erase
  // at the end of the block matches an insert made here. A source already being copied is skipped
  // with status 0.
  if (copy && g_merge.setdepth <= SYM_MAXDEPTH && g_merge.active.insert(key_of(src)).second) {
    md_select(target);
    ELEM_REF aset{0, 0};
    int32_t v1 = 0, v2 = 0;
    if (def.off != 0) el_findset(def, v1, v2, aset, st);
    // aset is what copied 17015 records refer to under flag 1. Without a set of its own, def
    // stands in, or src when both lie in one model.
    if (aset.off == 0) aset = same ? src : def;
    std::vector<ELEM_REF> elems;
    mf_eachelem(src.hdl, [&](const ELEM_REF& e) {
      if (e.off != src.off) elems.push_back(e);
      return true;
    });
    // First pass: view and layer records.
    for (const ELEM_REF& e : elems) {
      if (status != 0) break;
      const int32_t t = el_gettype(e);
      if (t != 17000 && t != 17010 && t != 17015 && t != 17020 && t != 17030) continue;
      ELEM_REF c{0, 0};
      int32_t copy_id = 0;
      el_copyrec5(e, copy_id, c, st);
      // 12 means passed over, as in first_pass; -3 is the one code that ends this pass.
      if (st == 12) st = 0;
      if (st == -3) {
        status = st;
        break;
      }
      if (st != 0 || c.off == 0) continue;
      if (t == 17010 && el_getsubtype(e) == 4) mf_xf17010(c, place, st);
      if (t != 17015) continue;
      // Up to three references of a 17015 may name a 20502 set. Under flag 1 they are pointed at
      // aset; otherwise the named set is merged first and the copy is pointed at the result.
      for (int32_t i = 0; i < 3; ++i) {
        ELEM_REF r{0, 0};
        el_getrefs(e, 1, i, &r);
        if (r.off == 0 || el_hdrw(r) == nullptr || el_gettype(r) != 20502) continue;
        if ((flags & 1) != 0) {
          mf_openvw1(c, 1, i, &aset, st);
          continue;
        }
        double id[12];
        mf_identxf(3, id);
        ELEM_REF nd{0, 0};
        // Flag 2 without 1 makes the nested call find or make a definition of its own and keeps it
        // from following 14000 placements.
        sym_mergeset(2, r, id, target, nd, st);
        if (st == -3) status = st;
        int32_t um = 1;
        update(&um);
        md_select(target);
        if (nd.off != 0) {
          md_setfiltrec(1, nd, st);
          if (el_gettype(nd) == 20502) mf_openvw1(c, 1, i, &nd, st);
        }
      }
    }
    // Second pass: the selected elements; nested placements of type 14000.
    for (const ELEM_REF& e : elems) {
      if (status != 0) break;
      int32_t t = 0, s = 0;
      el_gettypes(e, t, s);
      // The 17000 range belongs to the first pass; types of it not handled there are left out
      // altogether.
      if (t == 16000 || (t >= 17000 && t < 18000) || t >= 20000) continue;
      if (t == 14000 && (flags & 2) == 0) {
        double v[15];
        ELEM_REF ref{0, 0};
        el_getvals16(0, e, ref, v, st);
        if (st != 0 || ref.off == 0) continue;
        double m[12], out[12];
        // Values 0 to 8 are the matrix rows, 9 to 11 the origin and 12 to 14 one factor per row:
        // v[12] = 2 doubles m[0] to m[2].
        for (int row = 0; row < 3; ++row)
          for (int k = 0; k < 3; ++k) m[3 * row + k] = v[3 * row + k] * v[12 + row];
        for (int k = 0; k < 3; ++k) m[9 + k] = v[9 + k];
        compose_rows(m, place, out);
        ELEM_REF nd = def;
        // Flag 1 with nd set to def puts the nested elements into the same definition, under the
        // composed placement.
        sym_mergeset(1, ref, out, target, nd, st);
        if (st == -3) status = st;
        int32_t um = 6;
        update(&um);
        md_select(target);
        continue;
      }
      int32_t pair[2] = {0, 0}, kind = 0;
      el_typeclass3(0, e, pair, kind);
      // Types 10000 to 15999 are taken whatever their class; the others need class 1.
      if (t != 14000 && kind != 1 && !(t >= 10000 && t <= 15999)) continue;
      ELEM_REF c{0, 0};
      int32_t copy_id = 0;
      el_copyrec1(e, copy_id, c, st);
      if (st == 0 && c.off != 0 && (flags & 4) == 0) mf_xformnop(c, place, st);
      if (st == -3) status = st;
    }
    g_merge.active.erase(key_of(src));
  }
  --g_merge.setdepth;
  md_select(saved);
  // The closing update runs once, after the outermost call has restored the current model.
  if (g_merge.setdepth == 0) {
    int32_t um = 3;
    update(&um);
  }
}

// Merges with the identity as the place, so a source whose view has another placement is brought
// back to the identity.
void mf_openunits(const int32_t& flags, const ELEM_REF& src, const int32_t& target, ELEM_REF& def,
                  int32_t& status) {
  double id[5];
  mf_identxf(2, id);
  sym_merge(flags, src, 0, id, target, def, status);
}

void mf_openviews(const int32_t& flags, const ELEM_REF& src, const int32_t& target, ELEM_REF& def,
                  int32_t& status) {
  double id[12];
  // A set merge takes the twelve-value 3-D form, unlike the five values of mf_openunits.
  mf_identxf(3, id);
  sym_mergeset(flags, src, id, target, def, status);
}

void mf_symopen(const int32_t& flags, const int32_t& source, ELEM_REF& def, int32_t& status) {
  sym_mergeviews(flags, source, def, status);
}

// Passes on the definition and the status of sym_findparam and drops the other two results.
void mf_openrefs(const int32_t& model, const int32_t& number, ELEM_REF& def, int32_t& status) {
  int32_t v10 = 0;
  ELEM_REF set{0, 0};
  sym_findparam(model, number, def, v10, set, status);
}
