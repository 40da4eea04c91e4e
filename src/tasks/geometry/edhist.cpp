// The pick history: entries are appended at the end only, so the entries of one
// construction are contiguous and in pick order, constructions in increasing number.
#include "tasks/geometry/edhist.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "base/memory.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/hooks.h"
#include "model/propblk.h"
#include "tasks/geometry/edendtab.h"
#include "tasks/edmsg.h"

EDHIST_REC EDHIST{};

namespace {

// The cast requires the queue link q to be the first member of the entry.
EDHENTRY* entry_of(DLLQEL* q) { return reinterpret_cast<EDHENTRY*>(q); }

// The back link of the first entry may lead to the queue head, which must not be read as an entry.
bool is_entry(const DLLLINK* l) {
  return l != nullptr && l != static_cast<const DLLLINK*>(&EDHIST.queue);
}

EDHENTRY* next_of(EDHENTRY* e) { return e == nullptr ? nullptr : entry_of(e->q.fwd); }

EDHENTRY* prev_of(EDHENTRY* e) {
  if (e == nullptr || !is_entry(e->q.bwd)) return nullptr;
  return entry_of(static_cast<DLLQEL*>(e->q.bwd));
}

void release(EDHENTRY* e) {
  int32_t zone = 0;
  rlvmem(&zone, ut_addrof(e));
}

// The anchor is set by ed_histinit and stays set after ed_histfree, which leaves an empty queue
// behind.
bool ready() { return EDHIST.anchor != nullptr; }

// The first entry of the construction, or none.
EDHENTRY* first_of(int32_t cons) {
  if (!ready()) return nullptr;
  return entry_of(DLLFIND(EDHIST.anchor, cons));
}

// An offset of 0 means no element here and in the two helpers below, so callers need not test for
// it.
void erase(const ELEM_REF& e) {
  int32_t r = 0;
  if (e.off != 0) dp_elem(5, 1, e, r);
}
void draw(const ELEM_REF& e) {
  int32_t r = 0;
  if (e.off != 0) dp_elem(5, 0, e, r);
}
void remove_elem(const ELEM_REF& e) {
  int32_t st = 0;
  if (e.off != 0) el_delete(e, st);
}

// The kept points of the running chain, one per slot.
ELEM_REF scratch[2] = {{0, 0}, {0, 0}};
// Each kept point's values as last written: a slot that no longer holds them is not taken
// over.
double scratch_at[2][2] = {{0, 0}, {0, 0}};
// Whether a chain runs: from ed_histinit until ed_histfree.
bool chain_live = false;

ELEM_REF make_point(const double* p, int32_t& st) {
  const int32_t desc[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  el_createv(desc, 2, p, 0, e, st);
  if (st != 0) e = ELEM_REF{0, 0};
  return e;
}

}  // namespace

// While a chain runs, each of the two slots keeps one point element that is moved instead of being
// created anew. Outside a chain, or with another slot number, the point is temporary and goes with
// the object.
EdScratchPt::EdScratchPt(int32_t slot, const double* p) {
  if (!chain_live || slot < 0 || slot > 1) {
    e = make_point(p, status);
    return;
  }
  ELEM_REF& k = scratch[slot];
  double* at = scratch_at[slot];
  // The kept point is reused only if it is in the current model, still exists, is still a point
  // and holds the values last written. Otherwise the reference may name a different element, which
  // must not be moved.
  if (k.off != 0 && md_same(k.hdl, md_curhdl()) != 0 && el_reflive(k) && el_gettype(k) == 1) {
    double was[2] = {0, 0};
    el_getpts(k, 2, 0, was);
    if (was[0] == at[0] && was[1] == at[1]) {
      e = k;
      kept_ = true;
      slot_ = slot;
      move(p);
      status = 0;
      return;
    }
  }
  // The slot forgets its old reference without deleting that element, since it may no longer be
  // the kept point.
  k = make_point(p, status);
  e = k;
  kept_ = status == 0;
  slot_ = slot;
  // The values are read back from the model instead of being copied from p, so the exact
  // comparison above holds even if storing them rounds.
  if (kept_) el_getpts(k, 2, 0, at);
}

EdScratchPt::~EdScratchPt() {
  int32_t st = 0;
  // Kept points outlive the object and are deleted by ed_histfree.
  if (!kept_ && e.off != 0) el_delete(e, st);
}

void EdScratchPt::move(const double* p) {
  if (e.off == 0) return;
  el_putpts(e, 2, 0, p);
  if (kept_) el_getpts(e, 2, 0, scratch_at[slot_]);
}

int32_t ed_scratchkept() {
  int32_t n = 0;
  for (const ELEM_REF& k : scratch)
    if (chain_live && k.off != 0) ++n;
  return n;
}

void ed_histinit(int32_t& status) {
  status = 0;
  // Points of an earlier chain that was never freed may belong to another drawing.
  scratch[0] = scratch[1] = ELEM_REF{0, 0};
  chain_live = true;
  EDHIST.current = nullptr;
  EDHIST.curcons = 1;
  EDHIST.selcons = 1;
  // The queue is reset without releasing anything, so an earlier history has to be freed with
  // ed_histfree first.
  DLLINITQ(&EDHIST.queue);
  EDHIST.anchor = &EDHIST.queue;
  int32_t st = 0;
  const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(EDHSUMS)), &st);
  if (st != 0 || a == 0) {
    // Without the sums the move hook is not registered, and the caller gets status 1.
    EDHIST.results = nullptr;
    status = 1;
    return;
  }
  EDHIST.results = static_cast<EDHSUMS*>(arena_ptr(static_cast<addr32>(a)));
  DLLINITEL(&EDHIST.results->q);
  for (double& d : EDHIST.results->sums) d = 0.0;
  for (double& d : EDHIST.results->bound) d = 0.0;
  // While the history lives, its records follow the writer's move report (one
  // registration, however often the mode starts).
  md_hookdel(6, ed_histmoved, st);
  md_hookadd(6, ed_histmoved, st);
  if (st == 4) status = 1;
}

void ed_histnewc(int32_t& status) {
  // Later picks carry the new number, which separates them from the earlier chains in the same
  // queue.
  EDHIST.curcons += 1;
  EDHIST.selcons = EDHIST.curcons;
  status = 0;
}

void ed_histseek(const int32_t& mode, int32_t& status) {
  status = 1;
  if (mode != 1 && mode != 2) return;
  // If the selected construction has no entry, the status is 1 and the current entry stays where
  // it was.
  EDHENTRY* e = first_of(EDHIST.selcons);
  if (e == nullptr) return;
  if (mode == 2) {
    for (EDHENTRY* n = next_of(e); n != nullptr && n->q.id == EDHIST.selcons; n = next_of(n))
      e = n;
  }
  EDHIST.current = e;
  status = 0;
}

void ed_histget(const int32_t& mode, EDPICK& record, int32_t& status) {
  status = 1;
  if (EDHIST.current == nullptr) return;
  EDHENTRY* e = nullptr;
  if (mode == 1)
    e = EDHIST.current;
  else if (mode == 2)
    e = next_of(EDHIST.current);
  else if (mode == 3)
    e = prev_of(EDHIST.current);
  else
    return;
  // Stepping stops at the borders of the selected construction. On failure neither the record nor
  // the current entry changes.
  if (e == nullptr || e->q.id != EDHIST.selcons) return;
  record = e->pick;
  EDHIST.current = e;
  status = 0;
}

void ed_histpop(int32_t& status) {
  status = 1;
  if (!ready() || EDHIST.queue.tail == nullptr) return;
  EDHENTRY* last = entry_of(EDHIST.queue.tail);
  // Only the running construction can lose entries here; the members of earlier ones stay.
  if (last->q.id != EDHIST.curcons) return;
  // The previous entry must be found before the last one is released. It may belong to an earlier
  // construction, and then ed_histget refuses it by its number.
  EDHIST.current = prev_of(last);
  release(entry_of(DLLREMTL(EDHIST.anchor)));
  status = 0;
}

void ed_histdrop(int32_t& status) {
  status = 1;
  if (!ready() || EDHIST.queue.tail == nullptr) return;
  status = 0;
  EDHENTRY* e = first_of(EDHIST.curcons);
  while (e != nullptr && e->q.id == EDHIST.curcons) {
    // The next entry is read first, because e is gone after the release. Only history records are
    // removed; the elements in the model are left alone.
    EDHENTRY* n = next_of(e);
    if (EDHIST.current == e) EDHIST.current = nullptr;
    DLLREMEL(EDHIST.anchor, &e->q);
    release(e);
    e = n;
  }
}

void ed_histfree(int32_t& status) {
  status = 0;
  int32_t st = 0;
  // The hook goes first, so that no move report is handled while the entries are being released.
  md_hookdel(6, ed_histmoved, st);
  if (ready()) {
    while (EDHIST.queue.tail != nullptr) release(entry_of(DLLREMTL(EDHIST.anchor)));
  }
  EDHIST.current = nullptr;
  for (ELEM_REF& k : scratch) {
    // The kept points are real elements of the model, so they are deleted there, provided they
    // still exist.
    if (chain_live && k.off != 0 && el_reflive(k)) el_delete(k, st);
    k = ELEM_REF{0, 0};
  }
  chain_live = false;
  if (EDHIST.results != nullptr) {
    int32_t zone = 0;
    rlvmem(&zone, ut_addrof(EDHIST.results));
    EDHIST.results = nullptr;
  }
}

void ed_histwalk(const int32_t& mode, int32_t& status) {
  status = 1;
  if (mode == 1) {
    EDHIST.selcons = 1;
    if (!ready() || EDHIST.queue.fwd == nullptr) return;
    EDHIST.current = entry_of(EDHIST.queue.fwd);
    status = 0;
  } else if (mode == 2) {
    if (EDHIST.selcons == EDHIST.curcons) return;
    // The selection has moved on even if the construction turns out to be empty and the status is
    // 1, so another call continues with the one after it.
    EDHIST.selcons += 1;
    EDHENTRY* e = first_of(EDHIST.selcons);
    if (e == nullptr) return;
    EDHIST.current = e;
    status = 0;
  }
}

// Modes 1 to 3 change only the highlighting: 1 for the constructions before the current one, 2 and
// 3 for all of them. Modes 4 and 5 delete the copies and redraw the picked elements, 4 for the
// current construction and 5 for all. The entries themselves stay in the history.
void ed_histshow(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode < 1 || mode > 5) {
    status = 1;
    return;
  }
  if (!ready()) return;
  EDHENTRY* e = entry_of(EDHIST.queue.fwd);
  if (mode == 4) e = first_of(EDHIST.curcons);
  for (; e != nullptr; e = next_of(e)) {
    const EDPICK& p = e->pick;
    // Numbers never fall along the queue, so the first entry of the current construction ends the
    // earlier ones.
    if (mode == 1 && e->q.id == EDHIST.curcons) break;
    if (mode == 4 && e->q.id != EDHIST.curcons) break;
    if (mode == 1 || mode == 3) {
      ed_hilite(1, p.cons);
    } else if (mode == 2) {
      ed_hilite(2, p.cons);
    } else {
      // The copy is taken off the screen while it still exists, and the picked element is drawn
      // last so that the erasing cannot damage its picture.
      erase(p.cons);
      remove_elem(p.cons);
      draw(p.picked);
    }
  }
}

void ed_pushpick(const EDPICK& record, int32_t& status) {
  status = 1;
  if (!ready()) return;
  int32_t st = 0;
  const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(EDHENTRY)), &st);
  if (st != 0 || a == 0) return;
  auto* e = static_cast<EDHENTRY*>(arena_ptr(static_cast<addr32>(a)));
  DLLINITEL(&e->q);
  // The entry joins the current construction and becomes the current entry. If no memory is
  // available, nothing has changed.
  e->q.id = EDHIST.curcons;
  e->pick = record;
  DLLAPPEND(EDHIST.anchor, &e->q);
  EDHIST.current = e;
  status = 0;
}

namespace {

// Gives the new last member back the state it had before the removed one was joined.
void restore_last() {
  EDPICK& pv = EDCA.prev;
  const int32_t type = el_gettype(pv.picked);
  if (type == 1) {
    double v[2];
    el_getpts(pv.picked, 2, 0, v);
    EDCA.end[0] = v[0];
    EDCA.end[1] = v[1];
    return;
  }
  double s[2], e[2], st2[2], et2[2];
  int32_t st = 0;
  el_geom(pv.picked, s, e, st2, et2, st);
  if (st == 0) {
    int32_t nearer = 0;
    vec_nearer2(s, e, pv.entry, nearer);
    // The chain leaves an element at the end away from where it was entered: a line from (0,0) to
    // (10,0) entered near (1,0) ends the chain at (10,0).
    const double* end = nearer == 1 ? e : s;
    EDCA.end[0] = end[0];
    EDCA.end[1] = end[1];
  }
  if (type == 2 || type == 3) {
    // Joining the removed member may have changed the range of this copy, so the range kept in the
    // history is written back.
    const double r[2] = {pv.rstart, pv.rend};
    el_putpts(pv.cons, 2, 3, r);
  } else if (type == 12) {
    double w1 = std::floor(pv.rstart), f1 = std::fmod(pv.rstart, 1.0);
    double w2 = std::floor(pv.rend), f2 = std::fmod(pv.rend, 1.0);
    // Here a parameter is a whole part and a fraction. An end on a whole number is written as the
    // end of the part before it: 3.0 becomes 2 and 1.0, while 3.25 stays 3 and 0.25.
    if (f2 == 0.0) {
      w2 -= 1.0;
      f2 = 1.0;
    }
    const double r[4] = {w1, f1, w2, f2};
    el_putpts(pv.cons, 4, 0, r);
  }
  erase(pv.cons);
  draw(pv.cons);
}

}  // namespace

// Takes back the last member and, with chaining on, also the automatic members after the last user
// pick and that pick itself: one pick followed by two found members is undone in one call. Status
// 1 means that no chain is left or that the history could not be read.
void ed_undo(int32_t& status) {
  status = 0;
  if (EDCA.pickcount <= 0) {
    status = 1;
    return;
  }
  int32_t st = 0;
  ed_histseek(2, st);
  // Bounded by the pick count: every pass removes one entry.
  do {
    ed_histget(1, EDCA.ref, st);
    if (st != 0) {
      status = 1;
      return;
    }
    erase(EDCA.ref.cons);
    erase(EDCA.ref.picked);
    draw(EDCA.ref.picked);
    if (EDCA.pickcount > 1) {
      ed_histget(3, EDCA.prev, st);
      // Neighbouring entries can share one copy. It is deleted only when the entry before does not
      // use it too.
      if (EDCA.ref.cons.hdl != EDCA.prev.cons.hdl || EDCA.ref.cons.off != EDCA.prev.cons.off)
        remove_elem(EDCA.ref.cons);
    } else {
      remove_elem(EDCA.ref.cons);
    }
    ed_histpop(st);
    EDCA.pickcount -= 1;
    if (EDCA.pickcount <= 0) {
      EDCA.pickcount = 0;
      status = 1;
      return;
    }
  } while (EDCA.chainopt == 1 && EDCA.ref.user == 0);
  ed_histget(1, EDCA.prev, st);
  // An entry without a picked element does not remain as the last member. Its copy is deleted and
  // it leaves the history as well, so a single call can lower the count once more than the loop
  // did.
  if (EDCA.prev.picked.off == 0) {
    erase(EDCA.prev.cons);
    remove_elem(EDCA.prev.cons);
    ed_histpop(st);
    EDCA.pickcount -= 1;
    if (EDCA.pickcount <= 0) {
      EDCA.pickcount = 0;
      status = 1;
      return;
    }
    ed_histget(1, EDCA.prev, st);
    return;
  }
  restore_last();
}

namespace {

// The writer's move report for one model: where each moved element went and which slots
// took one.
struct Moves {
  int32_t handle = 0;
  std::unordered_map<int32_t, int32_t> to;
  std::unordered_set<int32_t> filled;

  // A reference into the model names its element at its new place, or nothing (offset 0)
  // when the element is gone.
  void follow(ELEM_REF& r) const {
    if (r.off == 0 || md_same(r.hdl, handle) == 0) return;
    // The map is asked first, because a place can be left by one element and filled by another.
    // With moves 100 to 40 and 160 to 100, a reference to 100 becomes 40, one to 160 becomes 100,
    // and an unmoved one to 40 becomes 0, as its element was overwritten. A reference must be
    // followed only once per report, or 160 would end at 40.
    if (const auto m = to.find(r.off); m != to.end()) {
      r.off = m->second;
      return;
    }
    if (filled.count(r.off) != 0 || !el_reflive(r)) r.off = 0;
  }
  void follow(EDPICK& p) const {
    follow(p.cons);
    follow(p.picked);
  }
};

}  // namespace

void ed_histmoved(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
                  int32_t* a3) {
  // The report holds the model handle in a1 and the old and new offsets in a2 and a3, which must
  // be equal in number. A report without moves is still worked through, since references to
  // elements that are gone have to be cleared.
  if (c1 < 1 || a1 == nullptr || c2 != c3 || c2 < 0 || md_recaddr(a1[0]) == 0) return;
  Moves m;
  m.handle = a1[0];

  for (int32_t k = 0; k < c2 && a2 != nullptr && a3 != nullptr; ++k) {
    m.to[a2[k]] = a3[k];
    m.filled.insert(a3[k]);
  }
  if (ready())
    for (EDHENTRY* e = entry_of(EDHIST.queue.fwd); e != nullptr; e = next_of(e)) m.follow(e->pick);
  // A kept point that is gone gets offset 0, and the next EdScratchPt for that slot creates a new
  // one.
  for (ELEM_REF& k : scratch) m.follow(k);
  // These three records are copies of picks, not links into the history, so they have to be
  // corrected separately.
  m.follow(EDCA.prev);
  m.follow(EDCA.cur);
  m.follow(EDCA.ref);
  // The end-point table of automatic chaining names the elements too; its order is by the
  // points, which do not move.
  if (EDENDTAB.pool != 0)
    for (int32_t k = EDENDTAB.first; k < EDENDTAB.first + EDENDTAB.count; ++k)
      m.follow(ed_endent(k)->elem);
}
