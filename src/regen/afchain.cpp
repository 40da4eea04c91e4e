// Curve members of a boundary chain and the closing of a chain's loop.
#include "regen/afchain.h"

#include <cmath>
#include <vector>

#include "base/units.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "regen/afbound.h"
#include "regen/afca.h"
#include "regen/afpts.h"
#include "regen/aftess.h"
#include "regen/aftrace.h"
#include "regen/aftree.h"
#include "regen/rgconic.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/edptonel.h"

namespace {

bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

void set2(double* d, const double* s) {
  d[0] = s[0];
  d[1] = s[1];
}

// Type 12 counts here with subtype 1 alone. Other subtypes that miss a line-like neighbour get no
// tangent construction in af_curvemember and go straight to junction_path.
bool is_roundcurve(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  return t == 3 || (t == 12 && s == 1);
}

bool is_linelike(const ELEM_REF& e) {
  const int32_t t = el_gettype(e);
  return t == 2 || t == 21;
}

// The store offsets from the chain's member words, and the element of member k.
struct Chain {
  std::span<const int32_t> bnd, words;
  // Gives (0, 0) both for a closing line (position 0) and for a position outside the list, so a
  // caller that must tell them apart tests pos() first.
  ELEM_REF ref(int32_t k) const {
    int32_t pos = 0, dir = 0;
    af_member(words, k, pos, dir);
    return af_listref(bnd, pos, afca.mdl);
  }
  int32_t dir(int32_t k) const {
    int32_t pos = 0, d = 0;
    af_member(words, k, pos, d);
    return d;
  }
  int32_t pos(int32_t k) const {
    int32_t p = 0, d = 0;
    af_member(words, k, p, d);
    return p;
  }
};

void put_list(const double* pts, int32_t n, int32_t& status) {
  status = 0;
  for (int32_t k = 0; k < n && status == 0; ++k) af_putpt(pts + 2 * k, status);
}

// Drops the loop's last point when it lies within tolsq of the first.
void drop_closing() {
  AFCA& a = afca;
  const int32_t n = af_looppoints();
  // A point takes two slots of loopused: a loop of 9 slots, one header and four points, shrinks to
  // 7.
  if (n >= 2 && af_dist2(af_looppt(1), af_looppt(n)) <= a.tolsq) a.loopused -= 2;
}

// Step 5 of the curve member: the loop of a chain of one curve.
int32_t whole_curve(const ELEM_REF& e) {
  AFCA& a = afca;
  int32_t t = 0, s = 0, st = 3, n = 0;
  el_gettypes(e, t, s);
  std::vector<double> pts(2 * (AF_PIECEMAX + 2));
  if (t == 3) {
    // c holds centre and radius. Centre (10, 5) with radius 2 gives (12, 5) as both start and end,
    // since the whole circle is wanted, and (12, 7) as arcref.
    double c[3];
    el_getpts(e, 3, 0, c);
    a.arcfrom[0] = a.arcto[0] = c[0] + c[2];
    a.arcfrom[1] = a.arcto[1] = c[1];
    a.arcref[0] = c[0] + c[2];
    a.arcref[1] = c[1] + c[2];
    af_arcpts(1, e, AF_PIECEMAX, a.arcfrom, a.arcto, a.arcref, 0, pts.data(), n, st);
  } else if (s == 1) {
    double v[4];
    el_getpts(e, 4, 4, v);
    a.arcfrom[0] = a.arcto[0] = v[0];
    a.arcfrom[1] = a.arcto[1] = v[1];
    a.arcref[0] = v[0] + v[2];
    a.arcref[1] = v[1] + v[3];
    af_conicpts(1, e, AF_PIECEMAX, a.arcfrom, a.arcto, a.arcref, 0, pts.data(), n, st);
  } else {
    af_loopwork(e, AF_PIECEMAX, pts.data(), n, st);
  }
  // A curve that yields no usable points adds no loop but is not an error: the function still
  // marks loopdone and returns 0. Only a failing put_list gets out early, with loopdone unset.
  if (st < 3 && st >= 0) {
    int32_t ps = 0;
    put_list(pts.data(), n, ps);
    if (ps != 0) return ps;
    drop_closing();
    // Written after drop_closing, because the header has to carry the final slot count.
    af_puthdr(a.loopstart, 0, a.loopused);
    int32_t cs = 0;
    af_closeloop(cs);
  }
  af_init(2);
  a.loopdone = 1;
  return 0;
}

// The junction of the curve with the next member near its travel-start.
int32_t junction_path(const ELEM_REF& curve, const ELEM_REF& next, int32_t nextdir) {
  AFCA& a = afca;
  double S[2], T[2];
  if (!af_travel(next, nextdir, S, T)) return 1;
  int32_t nt = 0, ns = 0;
  el_gettypes(next, nt, ns);
  int32_t saved = 0, st = 0;
  double line[5];
  if (nt == 21 && ns == 0) {
    // For a type-21 element, saved keeps the element's stored integer while the segment near S is
    // selected for the construction. It is written back before st is tested, so a failed
    // construction leaves the element restored too.
    el_geomconv(4, next, nullptr, saved, line, st);
    int32_t seg = 0;
    el_geomconv(1, next, S, seg, line, st);
  }
  // S serves as the pick point on both elements, which steers the construction to the junction
  // near the start of the next member.
  ed_consgeom(curve, next, S, S, a.exitpt, st);
  if (nt == 21 && ns == 0 && saved >= 1) el_putints(next, 1, 0, &saved);
  if (st != 0) return 1;
  if (nt == 12) {
    double pt[2], tan[2], param = 0.0;
    int32_t seg = 0, on = 1;
    ed_ptonelem0(a.exitpt, next, a.exitpt, pt, tan, seg, param, on);
    // The constructed point does not lie on the conic, so it is replaced by a point a short step
    // along it from S.
    if (on != 0 && on != -1) {
      int32_t cnt = 0, k1 = 0, k2 = 0;
      double t1 = 0, t2 = 0, d = 0;
      el_geomcurve(next, cnt, k1, t1, k2, t2, d);
      const double l = mf_upg_w15(next, k1, t1, k2, t2);
      const double upi = curupi();
      if (!(l > 0.0)) return 1;
      // f turns a step of 0.1 (subtype 1) or 0.5 inch into a fraction of the length. With l / upi
      // = 5 it is 0.02 or 0.1. The test above keeps a zero length out of the division.
      const double f = (ns == 1 ? 0.1 : 0.5) / (l / upi);
      int32_t cs = 0;
      af_conicstep(next, S, T, f, a.exitpt, cs);
      if (cs != 0) return 1;
    }
  }
  return 0;
}

// The candidate reached first walking along e in dir from `from`.
bool walk(const ELEM_REF& e, int32_t dir, const double* from, int32_t k, const double* pts,
          double* out) {
  int32_t st = 0;
  // af_nextpt answers with a 1-based index. On failure out stays untouched, so the caller's
  // fallback value survives.
  const int32_t idx = af_nextpt(e, dir, from, k, pts, st);
  if (st != 0 || idx < 1 || idx > k) return false;
  set2(out, pts + 2 * (idx - 1));
  return true;
}

}  // namespace

void af_member(std::span<const int32_t> chain, int32_t k, int32_t& pos, int32_t& dir) {
  pos = dir = 0;
  // Word 0 is the chain's header, so members start at 1. An index outside the chain reads like a
  // closing line: position 0, direction 0.
  if (k < 1 || static_cast<std::size_t>(k) >= chain.size()) return;
  const auto w = static_cast<uint32_t>(chain[static_cast<std::size_t>(k)]);
  // Position sits in the low half and direction in the high half, both signed: 0x00020005 gives
  // position 5, direction 2.
  pos = static_cast<int16_t>(w & 0xFFFFu);
  dir = static_cast<int16_t>(w >> 16);
}

ELEM_REF af_listref(std::span<const int32_t> bndlist, int32_t pos, int32_t mdl) {
  if (pos < 1 || static_cast<std::size_t>(pos) > bndlist.size()) return ELEM_REF{0, 0};
  return ELEM_REF{mdl, bndlist[static_cast<std::size_t>(pos - 1)]};
}

bool af_haspend() {
  // One differing coordinate is enough; "none" needs both to equal the marker exactly.
  return afca.pendpt[0] != AF_NOPOINT || afca.pendpt[1] != AF_NOPOINT;
}

void af_tangentx(const ELEM_REF& line, int32_t linedir, const ELEM_REF& curve, int32_t& count,
                 double* pts) {
  count = 0;
  int32_t st = 0;
  if (el_gettype(line) == 2) {
    af_intersect(2, line, curve, count, pts, st);
    return;
  }
  AFCA& a = afca;
  // Without a work line there is nothing to hold the segment, and the caller sees count 0, the
  // same as no meeting point.
  if (a.lnelem.off == 0) return;
  int32_t seg = 1;
  double l[5];
  if (linedir != 1) el_geomconv(2, line, nullptr, seg, l, st);
  el_geomconv(3, line, nullptr, seg, l, st);
  if (st != 0) return;
  el_putpts(a.lnelem, 5, 0, l);
  af_intersect(2, a.lnelem, curve, count, pts, st);
}

int32_t af_curvedir(const ELEM_REF& curve, int32_t dir) {
  int32_t t = 0, s = 0;
  el_gettypes(curve, t, s);
  if (t != 12 || s != 1) return dir;
  double S[2], E[2];
  if (!af_travel(curve, dir, S, E)) return dir;
  std::vector<double> pts(2 * (AF_PIECEMAX + 2));
  int32_t n = 0, st = 3;
  af_conicpts(2, curve, AF_PIECEMAX, S, E, S, dir, pts.data(), n, st);
  double rec[8];
  int32_t gs = 1;
  rg_geomfix(0, curve, rec, gs);
  if (n < 2 || gs != 0) return dir;
  const double u[2] = {pts[0] - rec[0], pts[1] - rec[1]};
  const double v[2] = {pts[2] - pts[0], pts[3] - pts[1]};
  // Sign of the cross product of centre-to-first-point with first-to-second-point. Centre (0, 0)
  // with points (1, 0) and (1, 1) gives 1, counterclockwise, hence 2; a clockwise start is
  // negative and gives 1.
  return u[0] * v[1] - u[1] * v[0] < 0.0 ? 1 : 2;
}

void af_curvemember(std::span<const int32_t> bndlist, std::span<const int32_t> chain,
                    int32_t& status) {
  status = 0;
  AFCA& a = afca;
  const Chain c{bndlist, chain};
  const ELEM_REF e = a.curref;
  const int32_t t = a.curtype[0], s = a.curtype[1];
  const bool first = a.firstmember != 0;
  if (first) {
    // A flag still set when af_chainend runs makes it throw away the traced points and outline the
    // whole first curve instead.
    if (t == 3)
      a.firstarc = 1;
    else if (s == 1)
      a.firstaconic = 1;
    else
      a.firstconic = 1;
    if (a.nmembers == 1) {
      status = whole_curve(e);
      return;
    }
  }
  double S[2], E[2];
  if (!af_travel(e, a.curdir, S, E)) {
    status = 1;
    return;
  }
  std::vector<double> pts(2 * AF_MAXXPTS);
  int32_t k = 0, st = 0;
  if (first) {
    // The travel start is the default entry. It stays when the last member is a closing line or
    // meets the curve in several points.
    set2(a.entrypt, S);
    const ELEM_REF last = c.ref(a.nmembers);
    if (last.off != 0) {
      af_intersect(1, e, last, k, pts.data(), st);
      if (k == 0 && is_linelike(last) && is_roundcurve(e)) {
        af_tangentx(last, c.dir(a.nmembers), e, k, pts.data());
        if (k == 1) {
          set2(a.entrypt, pts.data());
        } else if (k == 2) {
          // The direction is reversed to walk back from E. When neither candidate lies on the arc
          // itself, the walk passes S and takes the one nearest before it.
          const int32_t d = af_curvedir(e, a.curdir) == 1 ? 2 : 1;
          if (!walk(e, d, E, k, pts.data(), a.entrypt)) set2(a.entrypt, S);
        }
      } else if (k == 1) {
        set2(a.entrypt, pts.data());
      }
    }
  }
  const int32_t npos = c.pos(a.nextidx);
  const ELEM_REF next = c.ref(a.nextidx);
  if (npos == 0) {
    set2(a.exitpt, E);
  } else if (next.off == 0) {
    status = 1;
    return;
  } else if (el_gettype(next) == 1) {
    af_elpoint(next, a.exitpt);
  } else {
    af_intersect(1, e, next, k, pts.data(), st);
    // Must be fixed before af_tangentx reuses k for its own count.
    const bool tangent = k == 0 && is_roundcurve(e) && is_linelike(next);
    // On the first member, meeting points found by af_intersect are not used for the exit;
    // junction_path works it out from the next member's start.
    bool junction = first && !tangent;
    if (!junction) {
      if (k == 1) {
        set2(a.exitpt, pts.data());
      } else if (k == 0 && tangent) {
        af_tangentx(next, c.dir(a.nextidx), e, k, pts.data());
        if (k == 1) {
          set2(a.exitpt, pts.data());
        } else if (k == 2) {
          const int32_t d = af_curvedir(e, a.curdir);
          // No candidate reached is not yet a failure here: the junction construction gets its
          // turn. In the branch for several true intersections it ends with status 1.
          if (!walk(e, d, first ? a.entrypt : a.newpt, k, pts.data(), a.exitpt)) junction = true;
        } else {
          junction = true;
        }
      } else if (k == 0) {
        junction = true;
      } else {
        int32_t on = 0;
        // The walk starts at the point traced last if that lies on the curve, otherwise at the
        // curve's travel start.
        const bool onit = af_ptonel(e, a.newpt, on) == 1 && on == 0;
        if (!walk(e, a.curdir, onit ? a.newpt : S, k, pts.data(), a.exitpt)) {
          status = 1;
          return;
        }
      }
    }
    if (junction && junction_path(e, next, c.dir(a.nextidx)) != 0) {
      status = 1;
      return;
    }
  }
  // The exit is also the corner with the next member; af_chainend takes a held pendpt in
  // preference to intersecting again.
  set2(a.pendpt, a.exitpt);
  if (first) {
    // Later members overwrite the working fields, so the first curve's entry, corner and exit are
    // kept for af_chainend, which returns to this member last.
    set2(a.savfrom, a.entrypt);
    set2(a.savcorner, a.corner);
    set2(a.savto, a.exitpt);
  }
  set2(a.arcref, a.memstart);
}

void af_chainend(int32_t& status) {
  AFCA& a = afca;
  status = 0;
  a.tracefail = 0;
  // At most one point traced and a point as first member: the outline can then come from the last
  // curve alone.
  const bool fromfirst = af_looppoints() <= 1 && a.firsttype[0] == 1;
  std::vector<double> pts(2 * (AF_PIECEMAX + 2));
  int32_t n = 0, st = 3;
  // The whole-curve cases: the chain's outline came from one curve alone.
  if (a.firstarc != 0 || (a.prevtype[0] == 3 && fromfirst)) {
    const ELEM_REF circle = a.firstarc != 0 ? a.firstref : a.prevref;
    double c[3];
    el_getpts(circle, 3, 0, c);
    const double p[2] = {c[0] + c[2], c[1]};
    // One slot is the bare header, so the points traced so far are dropped before the full outline
    // is appended.
    a.loopused = 1;
    af_arcpts(1, circle, AF_PIECEMAX, p, p, p, 0, pts.data(), n, st);
    if (st <= 2) put_list(pts.data(), n, status);
  } else if (a.firstaconic != 0 || (a.prevtype[1] == 1 && a.prevtype[0] == 12 && fromfirst)) {
    const ELEM_REF conic = a.firstaconic != 0 ? a.firstref : a.prevref;
    double v[2];
    el_getpts(conic, 2, 4, v);
    a.loopused = 1;
    af_conicpts(1, conic, AF_PIECEMAX, v, v, v, 0, pts.data(), n, st);
    if (st < 3 && st >= 0) put_list(pts.data(), n, status);
  } else if (a.firstconic != 0 ||
             (a.prevtype[0] == 12 && (a.prevtype[1] == 2 || a.prevtype[1] == 4) && fromfirst)) {
    const ELEM_REF conic = a.firstconic != 0 ? a.firstref : a.prevref;
    a.loopused = 1;
    af_loopwork(conic, AF_PIECEMAX, pts.data(), n, st);
    if (st < 3) put_list(pts.data(), n, status);
  } else {
    if (a.firsttype[0] == 1) {
      if (!same(a.prevref, a.firstref)) {
        // The loop's first point stands in as a point element, so af_corner can finish the last
        // member against it.
        af_setptelem(af_looppt(1));
        a.curref = a.ptelem;
        a.curtype[0] = 1;
        a.curtype[1] = 0;
        af_corner(status);
        if (status != 0) return;
        a.prevref = a.ptelem;
        a.prevtype[0] = 1;
        a.prevtype[1] = 0;
      }
    } else if (same(a.prevref, a.firstref)) {
      if (a.firsttype[0] == 21 && a.firsttype[1] == 2) {
        const int32_t cnt = [&] {
          int32_t t = 0, s = 0, d = 0, m = 0;
          el_gethdr(a.firstref, t, s, d, m);
          return m;
        }();
        af_polyread(a.firstref, cnt, AF_PIECEMAX, pts.data(), n, st);
        if (st < 4) put_list(pts.data(), n, status);
        if (status != 0) return;
      }
    } else {
      a.curref = a.firstref;
      a.curtype[0] = a.firsttype[0];
      a.curtype[1] = a.firsttype[1];
      // prevdir has to take the old curdir before the next line overwrites it.
      a.prevdir = a.curdir;
      a.curdir = a.firstdir;
      const int32_t ct = a.curtype[0];
      if (af_haspend()) {
        set2(a.corner, a.pendpt);
      } else {
        int32_t k = 0;
        std::vector<double> xp(2 * AF_MAXXPTS);
        af_intersect(1, a.prevref, a.curref, k, xp.data(), st);
        double S[2], E[2];
        if (k == 1) {
          set2(a.corner, xp.data());
        } else if (k == 0) {
          if (is_roundcurve(a.curref) && is_linelike(a.prevref)) {
            // The line only touches the curve, so the corner is the entry point that
            // af_curvemember saved.
            set2(a.corner, a.savfrom);
          } else if (af_travel(a.curref, a.curdir, S, E)) {
            set2(a.corner, S);
          }
        } else {
          int32_t on = 0;
          const bool onit = af_ptonel(a.prevref, a.newpt, on) == 1 && on == 0;
          double PS[2] = {0, 0}, PE[2];
          af_travel(a.prevref, a.prevdir, PS, PE);
          int32_t ws = 0;
          const int32_t idx = af_nextpt(a.prevref, a.prevdir, onit ? a.newpt : PS, k, xp.data(), ws);
          if (ws != 0 || idx < 1 || idx > k) {
            status = ws != 0 ? ws : 1;
            return;
          }
          set2(a.corner, xp.data() + 2 * (idx - 1));
        }
      }
      const bool curve = ct == 3 || ct == 12;
      if (curve) set2(a.arcto, a.savfrom);
      const bool sketch = ct == 21 && a.curtype[1] == 2;
      if (ct == 21 && a.curtype[1] == 0) {
        af_tracepline(status);
      } else if (sketch) {
        if (a.prevtype[0] != 1) af_corner(status);
        if (status == 0) af_tracesketch(status);
      } else {
        af_corner(status);
        if (curve) set2(a.arcfrom, a.newpt);
      }
      if (status != 0) return;
      // A sketch leaves here, ahead of both the closing corner and the removal of a repeated last
      // point below.
      if (sketch) {
        a.prevtype[0] = 1;
        a.prevtype[1] = 0;
        return;
      }
      // The first member becomes the previous one, so the closing corner below traces along it to
      // the loop's first point.
      a.prevref = a.firstref;
      a.prevtype[0] = a.firsttype[0];
      a.prevtype[1] = a.firsttype[1];
      // The first member is now the member before: its own sense gives its arc.
      a.prevdir = a.firstdir;
      if (curve) {
        set2(a.arcref, a.savcorner);
        set2(a.arcto, a.savto);
        set2(a.exitpt, a.savto);
      }
    }
    if (a.tracefail == 0 && af_looppoints() >= 1) {
      af_setptelem(af_looppt(1));
      a.curref = a.ptelem;
      a.curtype[0] = 1;
      a.curtype[1] = 0;
      a.curdir = 0;
      // prevstart must be taken before corner is replaced by the loop's first point.
      set2(a.prevstart, a.corner);
      set2(a.corner, af_looppt(1));
      af_corner(status);
      if (status != 0) return;
    }
  }
  if (status != 0) return;
  const int32_t np = af_looppoints();
  if (np >= 2) {
    set2(a.arcfrom, af_looppt(1));
    set2(a.arcto, af_looppt(np));
    if (af_dist2(a.arcfrom, a.arcto) < a.tolsq) a.loopused -= 2;
  }
}

void af_closeloop(int32_t& status) {
  status = 0;
  AFCA& a = afca;
  const int32_t n = af_looppoints();
  // Three points are the least: 1 + 2 * 3 = 7 slots pass, two points with 5 do not. The slot range
  // is checked before the points are read.
  bool valid = a.loopused > 6 && af_slotsin(a.loopstart, a.loopused);
  if (valid) {
    int32_t flag = 1;
    af_loopgeom(af_looppt(1), n, flag);
    valid = flag == 0;
  }
  if (!valid) {
    a.tracefail = 1;
    return;
  }
  int32_t st = 0;
  af_looptree(a.loopstart, a.loopused, st);
  // A loop refused by the tree leaves tracefail alone and loopstart unmoved.
  if (st != 0) return;
  ++a.nloops;
  af_puthdr(a.loopstart, 0, a.loopused);
  // The next loop begins right behind this one: start 100 with 9 slots moves to 109. A zero header
  // follows there if the slot exists, and loopused is not reset here.
  a.loopstart += a.loopused;
  if (af_slotsin(a.loopstart, 1)) af_puthdr(a.loopstart, 0, 0);
}
