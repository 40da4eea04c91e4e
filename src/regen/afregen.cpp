// Rebuild of an associative area fill after a boundary element changed.
#include "regen/afregen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/vec2.h"
#include "model/delete.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/mfstore.h"
#include "modelfile/text/mftxtbox.h"
#include "regen/afbound.h"
#include "regen/afca.h"
#include "regen/afchain.h"
#include "regen/afloopout.h"
#include "regen/afpts.h"
#include "regen/aftrace.h"
#include "regen/rggeom.h"

namespace {

constexpr int32_t kAreaFill = 3025;
constexpr int32_t kBoundList = 34001;  // sub-record of the boundary list, code 20
constexpr int32_t kBoundKind = 20;
constexpr int32_t kChainRec = 36000;  // sub-record of the chain record, code 0
// A pass that must be repeated after the model walk.
constexpr int32_t kRepair = -1000;

// The upper 16 bits as a signed number: 0x00040001 gives 4 and 0xFFFF0000 gives -1, so a damaged
// count with its top bit set fails the below-1 tests in af_chainsok.
int32_t high(int32_t w) {
  return static_cast<int16_t>(static_cast<uint32_t>(w) >> 16);
}

void set2(double* d, const double* s) {
  d[0] = s[0];
  d[1] = s[1];
}

// Clears the pending corner. While one is set, visit uses it instead of working out a corner.
void nopend() {
  afca.pendpt[0] = afca.pendpt[1] = AF_NOPOINT;
}

// Wraps a 1-based member index that is one step out of range: with n = 4, 0 gives 4 and 5 gives 1.
// With n = 1 both neighbours of member 1 are member 1 itself.
int32_t cyc(int32_t k, int32_t n) {
  return k < 1 ? n : (k > n ? 1 : k);
}

// The statuses a tracing step gives the rebuild.
int32_t trace_status(int32_t st) {
  if (st == 0) return 0;
  if (st == 1) return 6;
  if (st == 2) return 5;
  // Other statuses do not end the rebuild at once: af_rebuild may run a second pass for them.
  return kRepair;
}

// bnd only views the caller's list, which must outlive the pass. Its entries are element offsets
// in the model of fill, and chain members index it from 1.
struct Pass {
  ELEM_REF fill;
  std::span<const int32_t> bnd;
};

// Steps 6.3 and 6.4: the corner of a member that is not a closing line, a point, a text or
// the first one, from its meeting with the member before.
int32_t member_corner(const Pass& p, bool afterfirst, int32_t d) {
  AFCA& a = afca;
  // The travel ends are read only where a case needs them.
  double S[2], E[2];
  bool ends = false;
  auto travel = [&] {
    if (!ends) ends = af_travel(a.curref, d, S, E);
    return ends;
  };
  double pts[2 * AF_MAXXPTS];
  int32_t k = 0, st = 0;
  af_intersect(1, a.prevref, a.curref, k, pts, st);
  const int32_t ct = a.curtype[0], pt = a.prevtype[0];
  const bool round = ct == 3 || (ct == 12 && a.curtype[1] == 1);
  // A line-like member that does not meet the round one may still touch it, so tangent points take
  // the place of the missing meetings.
  if (round && (pt == 2 || pt == 21) && k == 0) {
    af_tangentx(a.prevref, a.prevdir, a.curref, k, pts);
    if (!travel()) return 5;
    if (k == 1) {
      set2(a.corner, pts);
    } else if (k == 2) {
      // With two tangent points the choice is made backwards: from the travel end E against the
      // curve's own direction. If that gives no usable index, the travel start S serves as the
      // corner.
      const int32_t rev = af_curvedir(a.curref, d) == 1 ? 2 : 1;
      int32_t ws = 0;
      const int32_t idx = af_nextpt(a.curref, rev, E, k, pts, ws);
      if (ws == 0 && idx >= 1 && idx <= k)
        set2(a.corner, pts + 2 * (idx - 1));
      else
        set2(a.corner, S);
    } else {
      set2(a.corner, S);
    }
    return 0;
  }
  // A single meeting is the corner. With none, or with several on the second visit of the chain,
  // the member's travel start is used instead.
  if (afterfirst || k <= 1) {
    if (k != 1 && !travel()) return 5;
    set2(a.corner, k == 1 ? pts : S);
    return 0;
  }
  // With several meetings the one wanted is the next along the previous member, counted from the
  // current point if that lies on the member, else from the member's travel start.
  int32_t on = 0;
  double PS[2] = {0, 0}, PE[2];
  af_travel(a.prevref, a.prevdir, PS, PE);
  const bool onit = af_ptonel(a.prevref, a.newpt, on) == 1 && on == 0;
  int32_t ws = 0;
  const int32_t idx = af_nextpt(a.prevref, a.prevdir, onit ? a.newpt : PS, k, pts, ws);
  if (ws != 0 || idx < 1 || idx > k) return 4;
  set2(a.corner, pts + 2 * (idx - 1));
  (void)p;
  return 0;
}

// Traces a text's box as the first member of its chain.
int32_t trace_text() {
  // The text is replaced by the work point, which is moved to each of the four box corners in turn
  // and traced like a point member. On return curref and curtype describe that point, and visit
  // records them as the previous member.
  AFCA& a = afca;
  double box[8];
  txt_boxpts(a.curref, box);
  af_textbox(a.curref, box);
  a.textloop = 1;
  a.curref = a.ptelem;
  a.curtype[0] = 1;
  a.curtype[1] = 0;
  for (int k = 0; k < 4; ++k) {
    af_setptelem(box + 2 * k);
    int32_t st = 0;
    af_corner(st);
    if (st != 0) return st;
  }
  return 0;
}

enum class Visit { done, skip, stepback };

// Step 6: one member. result is the rebuild's status (0 to go on).
Visit visit(const Pass& p, std::span<const int32_t> chain, int32_t k, bool afterfirst,
            int32_t& result) {
  AFCA& a = afca;
  // Both flags are cleared for each member, so after the walk trace_chain sees what the last
  // visited member left in them.
  result = 0;
  a.loopdone = 0;
  a.chainclosed = 0;
  int32_t i = 0, d = 0;
  af_member(chain, k, i, d);
  bool closingline = false;
  double E[2] = {0, 0};
  if (i > 0) {
    a.curref = af_listref(p.bnd, i, a.mdl);
    el_gettypes(a.curref, a.curtype[0], a.curtype[1]);
  } else {
    // Index 0 stands for a closing line: it runs from the travel end of the member before to the
    // travel start of the member after. af_chainsok has made sure that both neighbours are real
    // list entries.
    const int32_t n = a.nmembers;
    int32_t ib = 0, db = 0, ia = 0, da = 0;
    af_member(chain, cyc(k - 1, n), ib, db);
    af_member(chain, cyc(k + 1, n), ia, da);
    double S[2], t[2];
    if (!af_travel(af_listref(p.bnd, ib, a.mdl), db, t, E) ||
        !af_travel(af_listref(p.bnd, ia, a.mdl), da, S, t)) {
      result = 5;
      return Visit::done;
    }
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(E, S, l, st);
    // No line can be formed between the two points. Inside a chain the member is passed over; as
    // the first member it cannot start the trace, so trace_chain starts again one member earlier.
    if (st != 0) {
      nopend();
      return a.firstmember != 0 ? Visit::stepback : Visit::skip;
    }
    // The one work line is overwritten for each closing line, so a reference to it kept from an
    // earlier member shows the new values.
    const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
    el_putpts(a.lnelem, 5, 0, v);
    a.curref = a.lnelem;
    a.curtype[0] = 2;
    a.curtype[1] = 0;
    closingline = true;
    d = 2;
  }
  const int32_t ct = a.curtype[0];
  // The order of these cases matters: a pending corner wins over whatever the member's type would
  // give.
  if (af_haspend()) {
    set2(a.corner, a.pendpt);
  } else if (closingline) {
    set2(a.corner, E);
  } else if (ct == 1) {
    // A text gets no corner here, since trace_text supplies its four box corners later.
    af_elpoint(a.curref, a.corner);
  } else if (ct == 1002) {
  } else if (a.firstmember != 0) {
    double S[2];
    if (!af_travel(a.curref, d, S, a.corner)) {
      result = 5;
      return Visit::done;
    }
  } else {
    result = member_corner(p, afterfirst, d);
    if (result != 0) return Visit::done;
  }
  int32_t st = 0;
  af_chkbound(a.curref, a.curtype, a.corner, st);
  if (st != 0) {
    result = 5;
    return Visit::done;
  }
  a.curdir = d;
  if (a.firstmember != 0) {
    set2(a.prevstart, a.corner);
    a.firstdir = a.curdir;
  }
  const bool curve = ct == 3 || ct == 12;
  if (curve) {
    set2(a.memstart, a.corner);
    af_corner(st);
    set2(a.arcfrom, a.newpt);
  } else if (ct == 21) {
    set2(a.memstart, a.corner);
    if (a.curtype[1] == 0)
      af_tracepline(st);
    else if (a.curtype[1] == 2)
      af_tracesketch(st);
  } else if (ct == 2 || ct == 1) {
    af_corner(st);
  } else if (ct == 1002) {
    // A text is accepted only as the first member of its chain; elsewhere the rebuild ends with
    // status 5.
    if (a.firstmember == 0) {
      result = 5;
      return Visit::done;
    }
    st = trace_text();
  }
  result = trace_status(st);
  if (result != 0) return Visit::done;
  nopend();
  a.prevref = a.curref;
  a.prevtype[0] = a.curtype[0];
  a.prevtype[1] = a.curtype[1];
  set2(a.lastcorner, a.corner);
  // These flags and the first-member data are set before af_curvemember runs, and firstmember is
  // cleared only after it, so that call still sees whether the curve is the first member.
  a.firstarc = a.firstaconic = a.firstconic = 0;
  if (a.firstmember != 0) {
    a.firstref = a.curref;
    a.firsttype[0] = a.curtype[0];
    a.firsttype[1] = a.curtype[1];
    set2(a.firstpt, a.corner);
  }
  if (curve) {
    af_curvemember(p.bnd, chain, st);
    if (st == 1) {
      result = 4;
      return Visit::done;
    }
    if (st != 0) {
      result = kRepair;
      return Visit::done;
    }
  }
  a.firstmember = 0;
  set2(a.prevstart, a.corner);
  a.prevdir = a.curdir;
  return Visit::done;
}

// One chain (its header word and members).
int32_t trace_chain(const Pass& p, std::span<const int32_t> chain) {
  AFCA& a = afca;
  int32_t start = 0;
  if (af_chainstart(p.bnd, chain, a.mdl, start) != 0) return 3;
  // The header's upper half counts the header word too: 4 there means 3 members.
  const int32_t n = high(chain[0]) - 1;
  a.nmembers = n;
  bool stepped = false;
  // The second attempt exists only for a step back. With n = 4 and start 1 it begins at member 4;
  // a second step back gives status 5.
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    a.curidx = start;
    a.nextidx = cyc(start + 1, n);
    bool restart = false;
    for (int32_t v = 0; v < n; ++v) {
      int32_t result = 0;
      const Visit r = visit(p, chain, a.curidx, v == 1, result);
      if (result != 0) return result;
      if (r == Visit::stepback) {
        if (stepped) return 5;
        stepped = true;
        start = cyc(start - 1, n);
        restart = true;
        break;
      }
      if (a.loopdone != 0) break;
      a.curidx = a.nextidx;
      a.nextidx = cyc(a.nextidx + 1, n);
    }
    if (!restart) break;
  }
  // The walk ended without finishing a loop, so the chain is closed here. af_closeloop is left out
  // when the trace has been marked as failed.
  if (a.loopdone == 0 && a.chainclosed == 0) {
    a.chainclosed = 1;
    a.closing = 1;
    int32_t st = 0;
    af_chainend(st);
    if (st != 0) return 7;
    if (a.tracefail == 0) af_closeloop(st);
  }
  af_init(2);
  return 0;
}

// Zeroing the references after deletion keeps a later call from deleting the same elements again.
void drop_work() {
  AFCA& a = afca;
  int32_t st = 0;
  if (a.ptelem.off != 0) el_delete(a.ptelem, st);
  if (a.lnelem.off != 0) el_delete(a.lnelem, st);
  a.ptelem = ELEM_REF{0, 0};
  a.lnelem = ELEM_REF{0, 0};
}

// One full attempt, which builds its own work elements and starts from the base of the point
// store, so af_rebuild can call it twice. It reads the chain words without bounds tests and relies
// on af_chainsok having passed.
int32_t run_pass(const Pass& p, std::span<const int32_t> chains) {
  AFCA& a = afca;
  a.loopstart = afpts.ptsbase;
  a.mdl = p.fill.hdl;
  af_init(1);
  const int32_t ptdesc[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const int32_t lndesc[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  const double zeros[5] = {0, 0, 0, 0, 0};
  int32_t st = 0;
  el_createv(ptdesc, 2, a.newpt, 0, a.ptelem, st);
  if (st == 0) el_createv(lndesc, 5, zeros, 0, a.lnelem, st);
  if (st != 0) {
    drop_work();
    return st == -1 || st == -3 ? kRepair : 10;
  }
  nopend();
  int32_t result = 0;
  const int32_t nchains = high(chains[0]);
  // Word 0 holds the chain count, then the chains follow one another. With headers of 4 and 3 the
  // cursor goes 1, 5, 8.
  std::size_t cursor = 1;
  for (int32_t c = 0; c < nchains && result == 0; ++c) {
    const int32_t n = high(chains[cursor]) - 1;
    result = trace_chain(p, chains.subspan(cursor, static_cast<std::size_t>(n) + 1));
    cursor += static_cast<std::size_t>(n) + 1;
  }
  if (result == 0 && a.nloops == 0) result = 8;
  if (result == 0) {
    // One more slot is needed after the traced loops for a zero header, which must be in place
    // before af_loopout runs.
    if (!af_slotsin(a.loopstart, 1) && !af_ptsgrow(a.loopstart - afpts.ptsbase + 1)) {
      result = kRepair;
    } else {
      af_puthdr(a.loopstart, 0, 0);
      int32_t nl = a.nloops;
      af_loopout(a.loopstart, nl, st);
      if (st != 0) {
        result = kRepair;
      } else {
        af_finish(p.fill, st);
        result = st == 0 ? 0 : st == 2 ? kRepair : 10;
      }
    }
  }
  drop_work();
  return result;
}

}  // namespace

// Checks that the chains lie within the words and that members refer to existing list entries.
// Words left over after the last chain are accepted.
bool af_chainsok(int32_t nlist, std::span<const int32_t> chains) {
  if (chains.empty()) return false;
  const int32_t nchains = high(chains[0]);
  if (nchains < 1) return false;
  std::size_t cursor = 1;
  for (int32_t c = 0; c < nchains; ++c) {
    if (cursor >= chains.size()) return false;
    const int32_t n = high(chains[cursor]) - 1;
    if (n < 1 || cursor + static_cast<std::size_t>(n) >= chains.size()) return false;
    const std::span<const int32_t> chain = chains.subspan(cursor, static_cast<std::size_t>(n) + 1);
    for (int32_t k = 1; k <= n; ++k) {
      int32_t i = 0, d = 0;
      af_member(chain, k, i, d);
      // Direction 0 is allowed only for a closing line (index 0); a list entry needs 1 or 2.
      if (i < 0 || i > nlist || d < 0 || d > 2 || (d == 0 && i != 0)) return false;
      if (i == 0) {
        int32_t ib = 0, ia = 0, t = 0;
        af_member(chain, cyc(k - 1, n), ib, t);
        af_member(chain, cyc(k + 1, n), ia, t);
        // A closing line needs a real member on each side. In a chain of two, both sides are the
        // same other member.
        if (n < 2 || ib == 0 || ia == 0) return false;
      }
    }
    cursor += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

void af_rebuild(const int32_t& mode, const ELEM_REF& fill, std::span<const int32_t> bndlist,
                std::span<const int32_t> chains, int32_t& status) {
  status = 2;
  if (mode != 1 || !af_chainsok(static_cast<int32_t>(bndlist.size()), chains)) return;
  for (int32_t off : bndlist)
    if (!rg_live(ELEM_REF{fill.hdl, off})) return;
  int32_t st = 0;
  af_ptsopen(0, st);
  if (st != 0) {
    status = 1;
    return;
  }
  const Pass p{fill, bndlist};
  status = run_pass(p, chains);
  // kRepair stays internal: it becomes 10 when the kind bit is not set, and 9 when the pass after
  // the walk asks for a repair again.
  if (status == kRepair) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb == 0) {
      status = 10;
    } else {
      int32_t size = 0;
      mf_walksize(size);
      status = run_pass(p, chains);
      if (status == kRepair) status = 9;
    }
  }
  af_ptsclose();
}

// Removes the boundary references and then the chain record, but not the fill element itself. If
// cutting the record fails, the references are already gone and the status is 1.
void af_dissolve(const ELEM_REF& fill, int32_t& status) {
  status = 1;
  if (el_gettype(fill) != kAreaFill) return;
  int32_t st = 0;
  el_dropvsrefs(kBoundKind, fill, st);
  if (st != 0) return;
  el_subcut(fill, kChainRec, 0, -1, -1, st);
  if (st != 0) return;
  status = 0;
}

void af_regen(const ELEM_REF& fill, int32_t& status) {
  status = 1;
  if (!rg_live(fill) || el_gettype(fill) != kAreaFill) return;
  int32_t nsub = 0, codes[64], kinds[64], counts[64];
  el_viewsubs(fill, 64, nsub, codes, kinds, counts);
  int32_t n = -1;
  // nsub may exceed the 64 entries the arrays hold, so both limits are tested.
  for (int32_t k = 0; k < nsub && k < 64; ++k)
    if (codes[k] == kBoundList && kinds[k] == kBoundKind) {
      n = counts[k];
      break;
    }
  if (n < 1) return;
  // The count comes from the element, so it is limited before it sizes an allocation.
  if (n > AF_MAXBOUND) {
    status = 2;
    return;
  }
  std::vector<ELEM_REF> refs(static_cast<std::size_t>(n));
  int32_t st = 0;
  el_getviewsub(kBoundList, kBoundKind, fill, n, 0, refs.data(), st);
  if (st != 0) return;
  int32_t form = 0, count = 0, fsub = 0;
  if (el_findsub(fill, kChainRec, 0, form, count, fsub, st) == 0) {
    status = 3;
    return;
  }
  if (count > AF_MAXCHAINW) {
    status = 2;
    return;
  }
  std::vector<int32_t> words(static_cast<std::size_t>(count > 0 ? count : 1));
  int32_t nread = 0;
  if (count > 0) el_propget(fill, kChainRec, 0, count, 0, form, words.data(), nread, st);
  if (count <= 0 || st != 0 || nread <= 0) {
    status = 3;
    return;
  }
  // Only words actually read are kept, so af_chainsok does not judge padding.
  words.resize(static_cast<std::size_t>(std::min(nread, count)));
  std::vector<int32_t> bnd(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) bnd[static_cast<std::size_t>(k)] = refs[static_cast<std::size_t>(k)].off;
  // The records come from model files: a list entry that names no live element, or a chain
  // record that does not fit the list, is refused before anything is traced.
  for (int32_t off : bnd)
    if (!rg_live(ELEM_REF{fill.hdl, off})) {
      status = 2;
      return;
    }
  // af_rebuild repeats these tests, but a refusal there would reach the caller as 5 instead of 2.
  // The live test must also come before the links are read below.
  if (!af_chainsok(n, words)) {
    status = 2;
    return;
  }
  const int32_t owner = el_getlink(fill);
  for (int32_t off : bnd)
    if (el_getlink(ELEM_REF{fill.hdl, off}) != owner) {
      // A boundary element with a different link from the fill ends the association. The status is
      // 4 whether or not af_dissolve succeeds.
      status = 4;
      int32_t ds = 0;
      af_dissolve(fill, ds);
      return;
    }
  af_rebuild(1, fill, bnd, words, st);
  // The separate failure statuses of af_rebuild are merged into 5.
  status = st == 0 ? 0 : 5;
}
