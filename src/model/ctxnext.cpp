// Next-element iteration over the current selection context.
//
// The walk keeps its state in CTX_REC words 7-14 and in the model records' view words
// (24-27) or active filter record; the caller's previous element is the cursor.
#include "model/ctxnext.h"

#include <cstring>

#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/sellist.h"
#include "model/usecount.h"

namespace {

// Bounds on the loops of one call: owners visited, list entries skipped, partner hops.
constexpr int32_t kOwnerCap = 1 << 20;
constexpr int32_t kHopCap = 4096;

int32_t* W() {
  return ctx_rec.w;
}
const int32_t* kinds() {
  return ctx_rec.w + CX_KINDS;
}

// The low byte of a handle is the model slot, so 0x0205 gives slot 5. A result of 0 is read by
// el_ctxmatch as the current model.
int32_t slot_of(int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(h) & 0xFFu);
}

// Compares literally up to the first 0 word, so a lookup of 0 fails and a -1 entry is no wildcard
// here, unlike in el_ctxmatch.
bool kinds_has(const int32_t* k, int32_t v) {
  for (int32_t i = 0; i < CTX_KINDWORDS && k[i] != 0; ++i)
    if (k[i] == v) return true;
  return false;
}

// Words of an element's data block, nullptr when it has none.
const int32_t* dwords(const ELEM_REF& e, int32_t& n) {
  n = el_datlen(e);
  const int32_t* b = el_datablk(e);
  if (b == nullptr || n <= 0) {
    n = 0;
    return nullptr;
  }
  // Two words precede the data in the block; n counts from the returned pointer, so index 0 is the
  // first data word.
  return b + 2;
}

// The first non-zero word of a data block, and the next non-zero one after value x
// (wrapping); 0 when there is none.
int32_t first_word(const ELEM_REF& e) {
  int32_t n = 0;
  const int32_t* w = dwords(e, n);
  for (int32_t i = 0; i < n; ++i)
    if (w[i] != 0) return w[i];
  return 0;
}
// The search goes by value, not position. With words {7, 0, 9}, x = 7 skips the zero and gives 9,
// and x = 9 wraps to 7. A lone word is followed by itself, so callers must compare the result with
// the value they started from to end their loop.
int32_t word_after(const ELEM_REF& e, int32_t x) {
  int32_t n = 0;
  const int32_t* w = dwords(e, n);
  int32_t at = -1;
  for (int32_t i = 0; i < n; ++i)
    if (w[i] == x) {
      at = i;
      break;
    }
  // A value no longer in the block restarts at its first non-zero word.
  if (at < 0) return first_word(e);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t i = (at + k) % n;
    if (w[i] != 0) return w[i];
  }
  return 0;
}

// The first member of a key in the base record's member table.
int32_t first_of_key(const ELEM_REF& base, int32_t key) {
  int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
  el_typeinfo(base, key, kind, w, st);
  return st == 0 ? w[0] : 0;
}

void set_active(const ELEM_REF& r) {
  int32_t st = 0;
  md_setfiltrec(1, r, st);
}

void clear_active() {
  int32_t fl = 0, st = 0;
  ELEM_REF act{0, 0};
  md_getfiltrec(fl, act, st);
  if (st == 0 && fl == 1) md_setfiltrec(0, act, st);
}

// ---- Owners, element mode ----

int32_t first_root(int32_t h) {
  ELEM_REF next{h, 0};
  int32_t pos = 0;
  el_rootpos(ELEM_REF{h, 0}, next, pos);
  return next.off;
}

// Finds the first owner of model h in element mode, taking the first that applies: the record's
// view record, the scope 8 container list, the auxiliary view, the first root for scopes 3 and 4,
// then the main view. It also stores the start marks by which elem_after notices that a ring has
// closed.
int32_t elem_first(int32_t h) {
  int32_t* w = W();
  int32_t* rec = md_recptr(h);
  if (rec == nullptr) return 0;
  const int32_t vs = w[CX_VSCOPE];
  // These copies must be taken before the code below overwrites the view words: elem_after puts
  // the main view back from CX_MAINV and the auxiliary view from CX_W24.
  w[CX_MAINV] = rec[MR_MAINVIEW];
  w[CX_W24] = rec[MR_AUXVIEW];
  w[CX_W27] = rec[MR_VIEWREC];
  w[CX_W26] = rec[MR_VIEWCONT];
  // Scopes 2 and 6 start from the main view, unless a view record is set; the second views follow
  // once elem_after has gone round the main ones.
  if (vs == 2 || vs == 6) {
    rec[MR_AUXVIEW] = 0;
    w[CX_FIRSTSV] = 0;
  } else {
    w[CX_FIRSTSV] = rec[MR_AUXVIEW];
  }
  w[CX_FIRSTVR] = rec[MR_VIEWREC];
  w[CX_FIRSTVC] = rec[MR_VIEWCONT];
  if (rec[MR_VIEWREC] != 0) return rec[MR_VIEWREC];
  if (vs == 8) {
    ELEM_REF list{h, 0};
    int32_t st = 0;
    // Two levels are read here: the entry-15 list names containers, and a container's words name
    // view records. The first of each is kept as an end mark.
    md_rootent(h, 15, list, st);
    if (st != 0) return 0;
    int32_t c = first_word(ELEM_REF{h, list.off});
    if (c == 0) return 0;
    rec[MR_VIEWCONT] = c;
    w[CX_FIRSTVC] = c;
    int32_t r = first_word(ELEM_REF{h, c});
    if (r == 0) return 0;
    rec[MR_VIEWREC] = r;
    w[CX_FIRSTVR] = r;
    return r;
  }
  if (rec[MR_AUXVIEW] != 0) return rec[MR_AUXVIEW];
  if (vs == 3 || vs == 4) {
    int32_t r = first_root(h);
    rec[MR_AUXVIEW] = r;
    w[CX_FIRSTSV] = r;
    return r;
  }
  return w[CX_MAINV];
}

// Steps by the type of o: 20600 along the main views, 20601 with subtype 20 through its
// container's words, anything else along the root positions. Returning 0 tells ctx_nextrel to go
// on to the next model.
int32_t elem_after(const ELEM_REF& o) {
  int32_t* w = W();
  int32_t* rec = md_recptr(o.hdl);
  if (rec == nullptr) return 0;
  const int32_t vs = w[CX_VSCOPE];
  // Scope 0 has one owner per model. Scope 1 also stops there when the walk began on a second view
  // or a view record.
  if (vs == 0 || (vs == 1 && (w[CX_FIRSTSV] != 0 || w[CX_FIRSTVR] != 0))) return 0;
  int32_t t = 0, s = 0;
  el_gettypes(o, t, s);
  if (t == 20600) {
    ELEM_REF nx{o.hdl, 0};
    md_nextroot(o, nx);
    int32_t r = nx.off;
    rec[MR_MAINVIEW] = r;
    rec[MR_AUXVIEW] = 0;
    // The ring is closed on meeting the starting view again: started at B among A, B, C, the walk
    // gives B, C, A and then stops. The record gets its starting main view back, and scopes 2 and
    // 6 carry on with the second views.
    if (r == w[CX_MAINV] || r == o.off || r == 0) {
      rec[MR_MAINVIEW] = w[CX_MAINV];
      r = 0;
      if (vs == 2 || vs == 6) {
        r = first_root(o.hdl);
        rec[MR_AUXVIEW] = r;
        w[CX_FIRSTSV] = r;
      }
    }
    return r;
  }
  if (t == 20601 && s == 20) {
    ELEM_REF cont{o.hdl, el_getlink(o)};
    int32_t r = word_after(cont, o.off);
    rec[MR_VIEWREC] = r;
    rec[MR_VIEWCONT] = cont.off;
    if (r != w[CX_FIRSTVR] && r != 0) return r;
    // This container is used up. Unless the scope is 8 the walk ends here, with the record's view
    // word already back at the first record if the ring closed.
    w[CX_FIRSTVR] = 0;
    if (vs != 8) return 0;
    ELEM_REF list{o.hdl, 0};
    int32_t st = 0;
    md_rootent(o.hdl, 15, list, st);
    int32_t c = st == 0 ? word_after(ELEM_REF{o.hdl, list.off}, cont.off) : 0;
    // Coming back to the first container ends scope 8, and both view words are cleared because
    // elem_first would otherwise start from the leftover record.
    if (c == 0 || c == w[CX_FIRSTVC]) {
      rec[MR_VIEWCONT] = rec[MR_VIEWREC] = 0;
      return 0;
    }
    rec[MR_VIEWCONT] = c;
    int32_t f = first_word(ELEM_REF{o.hdl, c});
    w[CX_FIRSTVR] = f;
    rec[MR_VIEWREC] = f;
    return f;
  }
  ELEM_REF nx{o.hdl, 0};
  int32_t pos = 0;
  el_rootpos(o, nx, pos);
  int32_t r = nx.off;
  if (r == w[CX_FIRSTSV] || r == 0) {
    // The second views are done, so the auxiliary view saved by elem_first goes back into the
    // model record.
    rec[MR_AUXVIEW] = w[CX_W24];
    w[CX_W24] = 0;
    w[CX_FIRSTSV] = 0;
    return 0;
  }
  if (w[CX_FIRSTSV] == 0) w[CX_FIRSTSV] = r;
  rec[MR_AUXVIEW] = r;
  return r;
}

// ---- Owners, filter mode ----

int32_t filt_first(int32_t h) {
  int32_t* w = W();
  const int32_t vs = w[CX_VSCOPE];
  // In filter mode this word holds the active filter record to be restored by filt_after, not a
  // view as in element mode.
  w[CX_W24] = 0;
  w[CX_W27] = 0;  // partner hops in this model
  int32_t fl = 0, st = 0;
  ELEM_REF rec{h, 0};
  md_getfiltrec(fl, rec, st);
  if (st != 0) return 0;
  if (fl == 1) w[CX_W24] = rec.off;
  // With an active record set, scopes 2 and 6 clear it and read again, so the walk starts from the
  // record that applies without it; filt_after sets it again at the end.
  if ((vs == 2 || vs == 6) && fl == 1) {
    clear_active();
    md_getfiltrec(fl, rec, st);
    return st == 0 ? rec.off : 0;
  }
  if (vs == 3 || vs == 4 || vs == 5) {
    ELEM_REF base{h, 0};
    md_rootent19(h, base, st);
    if (st != 0) return 0;
    // Scope 5 takes key 2005, scopes 3 and 4 take 2002, and scope 4 falls back to 2005 when 2002
    // has no member.
    int32_t r = first_of_key(base, vs == 5 ? 2005 : 2002);
    if (r == 0 && vs == 4) r = first_of_key(base, 2005);
    if (r != 0) set_active(ELEM_REF{h, r});
    return r;
  }
  return rec.off;
}

// Goes from the default record to the first member of key 2002, then along the members. Each
// record returned is made active on the way, so the walk must run to its end for the caller's
// active record to come back.
int32_t filt_after(const ELEM_REF& o) {
  int32_t* w = W();
  const int32_t vs = w[CX_VSCOPE];
  if (vs == 0 || vs == 1) return 0;
  ELEM_REF b, d, a, s, p, s2;
  int32_t fl = 0, v = 0, v3 = 0, st = 0;
  md_getfiltrecs(o.hdl, b, d, a, s, fl, p, v, s2, v3, st);
  int32_t r = 0;
  if (st == 0 && o.off == d.off) {
    r = first_of_key(b, 2002);
    if (r == 0 && vs == 6) r = first_of_key(b, 2005);
  } else {
    ELEM_REF nx{o.hdl, 0};
    el_nextmember(o, nx);
    r = nx.off;
    // A member of subtype 0 at the end of its chain leads on to key 2005 in scopes 4 and 6; a
    // non-zero subtype ends the walk, which keeps that chain from being started again.
    if (r == 0 && el_getsubtype(o) == 0 && (vs == 4 || vs == 6) && b.off != 0)
      r = first_of_key(b, 2005);
    if (r == o.off) r = 0;
  }
  if (r != 0) {
    set_active(ELEM_REF{o.hdl, r});
    return r;
  }
  if (w[CX_W24] != 0)
    set_active(ELEM_REF{o.hdl, w[CX_W24]});
  else
    clear_active();
  return 0;
}

// ---- The walks ----

bool make_owner_current(const ELEM_REF& e) {
  int32_t h = e.hdl;
  // Selected before the view test, so the model becomes current even when e belongs to no view.
  md_select(h);
  int32_t v = el_viewof(e);
  if (v == 0) return true;
  ELEM_REF view{h, v};
  int32_t t = el_gettype(view);
  if (t == 20600) {
    md_setauxview(0, view);
    md_setview(view);
  } else if (t == 20601) {
    md_setauxview(1, view);
  } else if (t == 20501) {
    clear_active();
  } else {
    set_active(view);
  }
  return true;
}

// Steps through the element reference list until an entry passes el_ctxmatch with the current
// context's words, then makes that entry's model and view current.
bool refwalk(const ELEM_REF& prev, ELEM_REF& next) {
  const int32_t* w = W();
  ELEM_REF e = prev;
  ELEM_REF n{0, 0};
  for (int32_t g = 0; g <= sel_list.count + 1; ++g) {
    sel_next(e, n);
    if (n.hdl == 0) return false;
    int32_t st = 0;
    if (el_ctxmatch(n, kinds(), w[CX_MSCOPE], w[CX_VSCOPE], w[CX_MVIEW], w[CX_FILT], st) != 0)
      break;
    e = n;
  }
  if (n.hdl == 0) return false;
  // Entering another model calls ctx_resave for it first, before make_owner_current changes that
  // model's view or filter selection.
  if (md_same(n.hdl, prev.hdl) == 0) ctx_resave(n.hdl);
  make_owner_current(n);
  next = n;
  return true;
}

bool listwalk(const ELEM_REF& prev, ELEM_REF& next) {
  const int32_t dir = W()[CX_DIR];
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(0, 12, list, st);
  if (st != 0 || list.off == 0) return false;
  list.hdl = md_curhdl();
  ELEM_REF p = prev.off == 0 ? ELEM_REF{list.hdl, 0} : prev;
  // -1 means the cursor must be fetched from the list itself; a walk with no previous element
  // starts at entry 0.
  int32_t cursor = prev.off == 0 ? 0 : -1;
  const int32_t nlist = el_datlen(list);
  for (int32_t g = 0; g < kOwnerCap; ++g) {
    if (p.off == 0) {
      if (cursor < 0) cursor = el_propword3(list);
      if (cursor < 0 || cursor >= nlist) return false;
      ELEM_REF x{0, 0};
      el_getrefs(list, 1, cursor, &x);
      // The cursor is moved on and stored before the entry is examined, so an empty entry is
      // passed over and a later call resumes behind this one.
      ++cursor;
      int32_t ps = 0;
      el_setprop(list, cursor, ps);
      if (x.off == 0 || el_hdrw(x) == nullptr) continue;
      p = x;
    }
    ELEM_REF owner{p.hdl, el_getlink(p)};
    ELEM_REF r{0, 0};
    int32_t found = el_relentry(dir, 0, el_getw4hi(p), owner, p, r);
    // Going backward, elements of type 3997 are stepped over. The steps count against the same
    // bound as the outer loop.
    while (found != 0 && dir == 1 && el_gettype(r) == 3997 && g++ < kOwnerCap)
      found = el_relentry(dir, 0, el_getw4hi(r), owner, r, r);
    if (found != 0) {
      next = r;
      return true;
    }
    // Nothing is left after p under its owner, so the next round takes a fresh entry from the
    // list.
    p = ELEM_REF{p.hdl, 0};
    cursor = -1;
  }
  return false;
}

// The partner that follows an exhausted filter-mode owner.
bool filt_nextowner(ELEM_REF& owner) {
  // Type 20500 ends the walk, and 20504 continues from the element it links to. Other types name
  // their partner in their first value. When none of this yields an owner, the element of root
  // entry 19 comes last, and being there already ends the walk.
  int32_t t = el_gettype(owner);
  if (t == 20500) return false;
  ELEM_REF r{owner.hdl, 0};
  if (t == 20504) {
    ELEM_REF up{owner.hdl, el_getlink(owner)};
    if (ctx_nextrel(up, r) == 0) r.off = 0;
  } else {
    int32_t kind2 = 0, form = 0, count = 0, st = 0;
    int32_t buf[4] = {};
    el_getvals(owner, 4, 0, kind2, form, count, buf, 4, st);
    // Partners can refer to each other in a circle, so hops are counted per model; filt_first
    // resets the count. Past 4096 the partner is ignored and root entry 19 is used.
    int32_t& hops = W()[CX_W27];
    if (st == 0 && count >= 1 && buf[0] != 0 && ++hops <= kHopCap) {
      r.off = buf[0];
    } else if (st != 0) {
      if (ctx_nextrel(owner, r) == 0) r.off = 0;
    }
  }
  if (r.off == 0) {
    int32_t st = 0;
    md_rootent19(owner.hdl, r, st);
    if (st != 0 || r.off == owner.off) return false;
  }
  owner = r;
  return true;
}

// Resumes under the owner prev links to, or asks ctx_nextrel for the first owner when prev is
// empty. Each owner's members are searched with el_nextrel before moving to the next owner.
bool ownerwalk(const ELEM_REF& prev, ELEM_REF& next, bool filtmode) {
  const int32_t* w = W();
  const int32_t wsw = w[CX_WALK] == 1 ? 1 : 0;
  const int32_t dir = w[CX_DIR] == 1 ? 1 : 0;
  const int32_t filt = w[CX_FILT];
  ELEM_REF p = prev;
  ELEM_REF owner{prev.hdl, 0};
  if (p.off != 0) {
    owner.off = el_getlink(p);
    if (owner.off < 1) return false;
  } else if (ctx_nextrel(ELEM_REF{0, 0}, owner) == 0) {
    owner.off = 0;
  }
  if (owner.off == 1) return false;
  for (int32_t g = 0; owner.off != 0 && g < kOwnerCap; ++g) {
    ELEM_REF r{0, 0};
    if (el_nextrel(dir, wsw, kinds(), filt, owner, p, r) != 0) {
      md_select(r.hdl);
      next = r;
      return true;
    }
    // Offset 0 makes the search under the next owner start afresh instead of after a member of the
    // old one.
    p = ELEM_REF{owner.hdl, 0};
    if (filtmode) {
      if (!filt_nextowner(owner)) owner.off = 0;
    } else if (ctx_nextrel(owner, owner) == 0) {
      owner.off = 0;
    }
  }
  // When kind 8 is listed, the root entry 12 element is given once after the last owner. The
  // comparison with prev keeps it from being returned twice in a row.
  if (!filtmode && kinds_has(kinds(), 8)) {
    ELEM_REF r{0, 0};
    md_rootent12(0, r);
    if (r.off != 0 && !(r.off == prev.off && md_same(r.hdl, prev.hdl) != 0)) {
      md_select(r.hdl);
      next = r;
      return true;
    }
  }
  return false;
}

}  // namespace

// Every step the common one does not cover. prev is copied first, so the caller may pass
// one reference for both.
int32_t ctxnext_detail::ctx_next_walk(const ELEM_REF& prev_in, ELEM_REF& next) {
  const ELEM_REF prev = prev_in;
  next = ELEM_REF{0, 0};
  const int32_t* w = W();
  bool found = false;
  // The order matters: the reference list overrides the walk word, and walk 2 overrides the mode.
  // A mode other than 0 or 1 finds nothing.
  if (w[CX_SELWALK] == 1)
    found = refwalk(prev, next);
  else if (w[CX_WALK] == 2)
    found = listwalk(prev, next);
  else if (w[CX_MODE] == 0)
    found = ownerwalk(prev, next, false);
  else if (w[CX_MODE] == 1)
    found = ownerwalk(prev, next, true);
  if (found) return -1;
  next = ELEM_REF{0, 0};
  return 0;
}

// The common step to member nx with a filter to pass or a model to make current.
int32_t ctxnext_detail::ctx_next_finish(const ELEM_REF& prev, int32_t nx, ELEM_REF& next) {
  const int32_t h = prev.hdl;
  const int32_t filt = ctx_rec.w[CX_FILT];
  // A member the filter refuses hands over to the full walk from prev, which applies the filter
  // itself to what follows.
  if (filt >= 0 && el_fltpass(ELEM_REF{h, nx}, filt) == 0) return ctx_next_walk(prev, next);
  if (!ctxnext_detail::is_current(h)) md_select(h);
  next = ELEM_REF{h, nx};
  return -1;
}

// A prev of {0, 0} starts at the first model, a handle with offset 0 asks for that model's first
// owner, and anything else asks for the owner after it. prev is copied before next is written, so
// ownerwalk may pass one reference for both.
int32_t ctx_nextrel(const ELEM_REF& prev, ELEM_REF& next) {
  const bool filtmode = W()[CX_MODE] == 1;
  ELEM_REF o = prev;
  if (o.hdl == 0 && o.off == 0) {
    int32_t m = 0;
    if (ctx_nextmdl(0, m) == 0) {
      next = ELEM_REF{0, 0};
      return 0;
    }
    o = ELEM_REF{m, 0};
  }
  for (int32_t g = 0; g <= MD_SLOTS + 1; ++g) {
    int32_t r = 0;
    if (o.off == 0)
      r = filtmode ? filt_first(o.hdl) : elem_first(o.hdl);
    else
      r = filtmode ? filt_after(o) : elem_after(o);
    if (r != 0) {
      next = ELEM_REF{o.hdl, r};
      return 1;
    }
    int32_t m = 0;
    if (ctx_nextmdl(o.hdl, m) == 0) break;
    o = ELEM_REF{m, 0};
  }
  next = ELEM_REF{0, 0};
  return 0;
}

// A prev of 0 opens a new round over the models and clears its start mark. Returns 1 with the
// model selected, or 0 when the round is over.
int32_t ctx_nextmdl(const int32_t& prev, int32_t& next) {
  int32_t* w = W();
  if (prev == 0) w[CX_FIRSTMDL] = 0;
  const int32_t ms = w[CX_MSCOPE], vs = w[CX_VSCOPE];
  const int32_t keep = md_ctl.curmdl;
  const int32_t look = prev == 0 ? keep : prev;
  bool nosecond = false;
  if (w[CX_MODE] == 1) {
    // The filter flag is read with the model in question selected, so the caller's model has to be
    // selected again afterwards.
    md_select(look);
    int32_t fl = 0, st = 0;
    ELEM_REF r{0, 0};
    md_getfiltrec(fl, r, st);
    nosecond = !(st == 0 && fl == 1);
    md_select(keep);
  } else {
    const int32_t* lrec = md_recptr(look);
    nosecond = lrec == nullptr || lrec[MR_AUXVIEW] == 0;
  }
  // The current model as the test above left it (the same unless keep had no record).
  const int32_t cur = md_ctl.curmdl;
  const bool user = slot_of(cur) >= 1 && slot_of(cur) <= MD_USERSLOTS;
  // Several models are visited only if this holds; otherwise the current model is given once, for
  // a prev below 1.
  const bool multi = (ms == -1 && nosecond) ||
                     (ms != 0 && user && md_ctl.ovmode != 0 && (nosecond || vs == 2));
  int32_t n = 0;
  if (multi) {
    const int32_t top = ms == -1 ? 230 : MD_USERSLOTS;
    const int32_t m = slot_of(prev);
    int32_t s = m;
    for (int32_t g = 0; g <= top + 1; ++g) {
      // From slot 3 with top 230 the order is 4 to 230, then 1, 2 and back to 3, which ends the
      // round. From slot 0 it is 1 to 230 and then 0, where the current model is taken as a last
      // resort.
      s = s + 1 > top ? (m == 0 ? 0 : 1) : s + 1;
      if (s == m) {
        if (m == 0) n = cur;
        break;
      }
      // Reaching the first model of the round means that all eligible slots have been offered.
      if (s != 0 && s == w[CX_FIRSTMDL]) break;
      if (s == 0) continue;
      const int32_t* rec = md_recptr(s);
      if (rec == nullptr) continue;
      if (md_flagbyte(rec, 2) != 0 && (md_flagbyte(rec, 3) != 0 || vs != 0 || ms == -1)) {
        n = s;
        break;
      }
    }
  } else if (prev < 1) {
    n = md_recaddr(cur) != 0 ? cur : 0;
  }
  if (w[CX_FIRSTMDL] == 0) w[CX_FIRSTMDL] = n;
  if (n != 0)
    md_select(n);
  else if (w[CX_FIRSTMDL] != 0)
    md_select(w[CX_FIRSTMDL]);
  next = n;
  return n != 0 ? 1 : 0;
}

// Tests one element against a full set of context words, in the order kind, model, view or filter
// owner, filter. status stays 1 until every test has passed, and the current model is put back
// after each temporary selection.
int32_t el_ctxmatch(const ELEM_REF& e, const int32_t* klist, const int32_t& mscope,
                    const int32_t& vscope, const int32_t& mview, const int32_t& filter,
                    int32_t& status) {
  status = 1;
  const int32_t kind = el_getw4hi(e);
  bool ok = false;
  for (int32_t i = 0; i < CTX_KINDWORDS; ++i) {
    // -1 accepts every kind, but only if it stands before the list's first 0 word.
    if (klist[i] == -1) {
      ok = true;
      break;
    }
    if (klist[i] == 0) break;
    if (klist[i] == kind) {
      ok = true;
      break;
    }
  }
  if (!ok) return 0;
  const int32_t* rec = md_recptr(e.hdl);
  if (rec == nullptr) return 0;
  // An element of another model needs model scope 1 when its slot is a user slot, plus flag byte 3
  // or view scope 1. Higher slots need scope -1.
  if (md_same(e.hdl, md_curhdl()) == 0) {
    const int32_t s = slot_of(e.hdl) == 0 ? md_ctl.curmdl : slot_of(e.hdl);
    if (s <= MD_USERSLOTS) {
      if (!(mscope == 1 && (md_flagbyte(rec, 3) != 0 || vscope == 1))) return 0;
    } else if (mscope != -1) {
      return 0;
    }
  }
  const int32_t keep = md_curhdl();
  // Kinds 51 to 3000 are tested against the filter partner below; 50 or 3001, for example, is
  // tested here against the view given by getvdt, unless the view scope is 1 or 2.
  if (kind < 51 || kind > 3000) {
    if (vscope != 1 && vscope != 2) {
      md_select(e.hdl);
      int32_t vk = 0, v[2] = {0, 0};
      getvdt(&vk, v);
      md_select(keep);
      if (el_getlink(e) != v[1]) return 0;
    }
  } else if (mview != 1) {
    md_select(e.hdl);
    ELEM_REF partner{0, 0};
    int32_t val = 0, st = 0;
    md_filtpartner(partner, val, st);
    md_select(keep);
    if (st != 0) return 0;
    // Being owned by the partner is enough; otherwise both must lie in the same view.
    bool pass = el_getowner(e) == partner.off ||
                (partner.off != 0 && el_viewof(e) == el_viewof(ELEM_REF{e.hdl, partner.off}));
    if (!pass) return 0;
  }
  if (filter != -1 && el_fltpass(e, filter) == 0) return 0;
  status = 0;
  return 1;
}

void el_ctxfilt(ELEM_REF& e, int32_t& status) {
  status = 1;
  if (el_getbits28(e) != 0) return;
  int32_t st = 0, ok = 0;
  if (ctx_pick.w[CP_FLAG] == 1) {
    // The pick-kind record supplies its own kinds and model scope, while the other three words are
    // refreshed from the pick context at each call.
    ctx_pick.w[CP_VSCOPE] = ctx_pickc.w[CA_VSCOPE];
    ctx_pick.w[CP_MVIEW] = ctx_pickc.w[CA_MVIEW];
    ctx_pick.w[CP_FILT] = ctx_pickc.w[CA_FILT];
    ok = el_ctxmatch(e, ctx_pick.w + CP_KINDS, ctx_pick.w[CP_MSCOPE], ctx_pick.w[CP_VSCOPE],
                     ctx_pick.w[CP_MVIEW], ctx_pick.w[CP_FILT], st);
  } else {
    ok = el_ctxmatch(e, ctx_pickc.w + CA_KINDS, ctx_pickc.w[CA_MSCOPE], ctx_pickc.w[CA_VSCOPE],
                     ctx_pickc.w[CA_MVIEW], ctx_pickc.w[CA_FILT], st);
  }
  if (ok == 0) return;
  status = 0;
  const int32_t page = static_cast<int32_t>((static_cast<uint32_t>(e.hdl) >> 8) & 0xFFu);
  // A page holding the same value as page 0 is dropped from the handle, so 0x0205 becomes 0x0005
  // and the model is known by one handle. This is done for accepted elements only; a refused e
  // stays as it was.
  if (page != 0 && page < MD_PAGES && md_ctl.pages[page] == md_ctl.pages[0])
    e.hdl = static_cast<int32_t>(static_cast<uint32_t>(e.hdl) & 0xFFFF00FFu);
}
