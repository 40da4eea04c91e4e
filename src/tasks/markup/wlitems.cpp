#include "tasks/markup/wlitems.h"

#include <cstring>

#include "base/memory.h"
#include "display/dpelem.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"
#include "tavrin.h"

namespace {

WL_ITEM* cur_inuse() {
  WL_ITEM* it = wl_queue.cur;
  return it != nullptr && it->inuse == 1 ? it : nullptr;
}

WL_ENTRY* next_entry(const WL_ENTRY* e) {
  return reinterpret_cast<WL_ENTRY*>(e->el.fwd);
}

// The element reference in the first array of an entry ((0, 0) when the item's first
// width is too small to hold one).
ELEM_REF entry_elem(const WL_ITEM& item, const WL_ENTRY& e) {
  ELEM_REF r{0, 0};
  if (item.w1 >= 2) std::memcpy(&r, e.a1, sizeof r);
  return r;
}

// The element of the current item's current entry, after the walk steps below.
ELEM_REF cur_elem() {
  const WL_ITEM* it = wl_queue.cur;
  return entry_elem(*it, *it->cur);
}

// Walks the current item as the edit tools do: its first entry current, then each entry in
// turn until stepping on gives a non-zero status. fn sees the item and the current entry.
template <typename Fn>
void walk_current(Fn&& fn) {
  int32_t st = 0;
  wl_qseek(1, st);
  while (st == 0) {
    WL_ITEM* it = wl_queue.cur;
    if (it->inuse != 1 || it->cur == nullptr) return;
    fn(*it, *it->cur);
    wl_qnext(st);
  }
}

void redraw_as(const ELEM_REF& e, int32_t state) {
  wl_redrawas(e, state);
}

// Unlinks the current entry of an item and frees it; the next entry becomes current, or
// the one before it when it was the last.
void delete_current(WL_ITEM& it) {
  WL_ENTRY* e = it.cur;
  WL_ENTRY* after = next_entry(e);
  WL_ENTRY* before = nullptr;
  if (e->el.bwd != nullptr && e->el.bwd != static_cast<DLLLINK*>(it.entq))
    before = reinterpret_cast<WL_ENTRY*>(e->el.bwd);
  it.cur = after != nullptr ? after : before;
  wlq_forget(it, *e);
  DLLREMEL(it.entq, &e->el);
  wlq_freeentry(it, e);
}

void empty_item(WL_ITEM& it) {
  while (it.entries.fwd != nullptr) {
    it.cur = reinterpret_cast<WL_ENTRY*>(it.entries.fwd);
    delete_current(it);
  }
  it.cur = nullptr;
}

// Finds the other item and checks it against the current item; the status of the first
// check that fails.
int32_t pair_items(const int32_t& other, WL_ITEM*& cur, WL_ITEM*& oth) {
  int32_t st = 0;
  wl_qitem(other, oth, st);
  if (st != 0) return st;
  cur = cur_inuse();
  if (cur == nullptr) return 3;
  if (cur->w1 != oth->w1) return 5;
  if (cur->w2 != oth->w2) return 6;
  return 0;
}

// Makes the item at position current; false (with its status) when there is none.
bool make_current(int32_t position, int32_t& status) {
  wl_select(position, status);
  return status == 0;
}

}  // namespace

void wl_qcur(int32_t& position, int32_t& width1, int32_t& width2, int32_t& status) {
  const WL_ITEM* cur = wl_queue.cur;
  if (cur == nullptr) {
    status = 3;
    return;
  }
  position = 0;
  status = 3;
  if (wl_queue.created != 1) return;
  int32_t n = 1;
  for (const DLLQEL* q = wl_queue.anchor.fwd; q != nullptr; q = q->fwd, ++n) {
    if (reinterpret_cast<const WL_ITEM*>(q) == cur) {
      position = n;
      width1 = cur->w1;
      width2 = cur->w2;
      status = 0;
      return;
    }
  }
}

void wl_qgetpos(int32_t* words, int32_t& position, int32_t& status) {
  const WL_ITEM* it = wl_queue.cur;
  if (it == nullptr) {
    status = 3;
    return;
  }
  if (it->cur == nullptr) {
    status = 4;
    return;
  }
  int32_t n = 1;
  for (const DLLQEL* q = it->entries.fwd; q != nullptr && q != &it->cur->el; q = q->fwd) ++n;
  if (it->w1 > 0 && words != nullptr)
    std::memcpy(words, it->cur->a1, sizeof(int32_t) * static_cast<std::size_t>(it->w1));
  position = n;
  status = 0;
}

void wl_pickitem(int32_t& position) {
  position = wl_queue.pickitem;
}

void wl_qappend(const int32_t* array1, const int32_t* array2, int32_t& status) {
  WL_ITEM* it = cur_inuse();
  if (it == nullptr) {
    status = 3;
    return;
  }
  WL_ENTRY* e = wlq_newentry(*it);
  if (e == nullptr) {
    status = 999;
    return;
  }
  DLLINITEL(&e->el);
  // A missing array gives words of 0.
  if (e->a1 != nullptr) {
    if (array1 != nullptr)
      std::memcpy(e->a1, array1, 4 * static_cast<std::size_t>(it->w1));
    else
      std::memset(e->a1, 0, 4 * static_cast<std::size_t>(it->w1));
  }
  if (e->a2 != nullptr) {
    if (array2 != nullptr)
      std::memcpy(e->a2, array2, 4 * static_cast<std::size_t>(it->w2));
    else
      std::memset(e->a2, 0, 4 * static_cast<std::size_t>(it->w2));
  }
  DLLAPPEND(it->entq, &e->el);
  wlq_enter(*it, *e);
  it->cur = e;
  status = 0;
}

void wl_qfind(const int32_t* words, int32_t& status) {
  WL_ITEM* it = wl_queue.cur;
  if (it == nullptr) {
    status = 3;
    return;
  }
  WL_ENTRY* e = wlq_lookup(*it, words);
  if (e == nullptr) {
    status = 4;
    return;
  }
  it->cur = e;
  status = 0;
}

void wl_qdelent(int32_t& status) {
  WL_ITEM* it = cur_inuse();
  if (it == nullptr) {
    status = 3;
    return;
  }
  if (it->cur == nullptr) {
    status = 4;
    return;
  }
  delete_current(*it);
  status = 0;
}

namespace {

// The walk the three set operations share: for each entry of the other item (its current
// entry left alone), the first equal entry of the current item is made current and, with
// remove_found, deleted; an entry not found is appended with append_missing. With the
// other item the current item itself, the result for two equal sets is given without
// walking a list that changes: remove and toggle empty the item, merge changes nothing.
void combine(const int32_t& other, bool remove_found, bool append_missing, int32_t& status) {
  WL_ITEM *cur = nullptr, *oth = nullptr;
  status = pair_items(other, cur, oth);
  if (status != 0) return;
  if (oth == cur) {
    if (remove_found) empty_item(*cur);
    return;
  }
  for (const DLLQEL* q = oth->entries.fwd; q != nullptr; q = q->fwd) {
    const auto* oe = reinterpret_cast<const WL_ENTRY*>(q);
    WL_ENTRY* hit = wlq_lookup(*cur, oe->a1);
    if (hit != nullptr) {
      cur->cur = hit;
      if (remove_found) delete_current(*cur);
    } else if (append_missing) {
      wl_qappend(oe->a1, oe->a2, status);
      if (status != 0) return;
    }
  }
}

}  // namespace

void wl_qremove(const int32_t& other, int32_t& status) {
  combine(other, true, false, status);
}

void wl_qmerge(const int32_t& other, int32_t& status) {
  combine(other, false, true, status);
}

void wl_qtoggle(const int32_t& other, int32_t& status) {
  combine(other, true, true, status);
}

void wl_picksel(const ELEM_REF& element, int32_t& position, int32_t& status) {
  int32_t pick = 0;
  wl_pickitem(pick);
  position = pick;
  int32_t was = 0, w1 = 0, w2 = 0, cst = 0;
  wl_qcur(was, w1, w2, cst);
  const bool other = cst != 0 || was != pick;
  if (other && !make_current(pick, status)) return;
  int32_t st = 0;
  wl_qfreeall(st);
  int32_t words[2];
  std::memcpy(words, &element, sizeof words);
  wl_qappend(words, nullptr, status);
  if (cst == 0 && was != pick) wl_select(was, st);
}

void wl_savedisp(int32_t& position, int32_t& status) {
  int32_t was = 0, w1 = 0, w2 = 0;
  wl_qcur(was, w1, w2, status);
  if (status != 0) return;
  int32_t st = 0;
  wl_qseek(1, st);
  if (st != 0) {
    status = 2;
    return;
  }
  int32_t sp = 0;
  wl_qadd(2, 1, sp, status);
  if (status != 0) return;
  position = sp;
  WL_ITEM* state = nullptr;
  wl_qitem(sp, state, st);
  WL_ITEM* rem = wl_queue.cur;
  int32_t failed = 0;
  walk_current([&](WL_ITEM& it, WL_ENTRY& e) {
    if (failed != 0) return;
    const ELEM_REF el = entry_elem(it, e);
    int32_t words[2];
    std::memcpy(words, &el, sizeof words);
    const int32_t disp = el_getdisp(el);
    wl_queue.cur = state;
    wl_qappend(words, &disp, failed);
    wl_queue.cur = rem;
  });
  if (failed != 0) {
    // Nobody learns the state item's position: give it back at once.
    wl_queue.cur = state;
    wl_qfree(st);
    wl_select(was, st);
    position = 0;
    status = failed;
    return;
  }
  status = 0;
}

void wl_restdisp(const int32_t& position, int32_t& status) {
  WL_ITEM* it = nullptr;
  wl_qitem(position, it, status);
  if (status != 0) return;
  wl_queue.cur = it;
  if (it->w2 != 1) {
    status = 6;
    return;
  }
  walk_current([](WL_ITEM& item, WL_ENTRY& e) {
    const ELEM_REF el = entry_elem(item, e);
    const int32_t saved = e.a2[0];
    if (el_getdisp(el) != saved) redraw_as(el, saved);
  });
  status = 0;
}

void wl_qflipdisp(int32_t& status) {
  wl_qcheck(status);
  if (status != 0) return;
  walk_current([](WL_ITEM&, WL_ENTRY&) {
    const ELEM_REF el = cur_elem();
    const int32_t disp = el_getdisp(el);
    if (disp == 1)
      redraw_as(el, 2);
    else if (disp == 2)
      redraw_as(el, 1);
  });
  status = 0;
}

void wl_qdelete(const int32_t& position, int32_t& status) {
  WL_ITEM* rem = wl_queue.cur;
  WL_ITEM* it = nullptr;
  wl_qitem(position, it, status);
  if (status != 0) return;
  wl_queue.cur = it;
  int32_t real = 0, w1 = 0, w2 = 0, st = 0, pst = 0;
  wl_qcur(real, w1, w2, pst);
  wl_qcheck(st);
  if (st == 0) {
    walk_current([](WL_ITEM& item, WL_ENTRY& e) {
      int32_t dst = 0;
      el_delete(entry_elem(item, e), dst);
    });
  }
  int32_t gp = 0;
  wl_groupitem(gp);
  WL_ITEM* group = nullptr;
  wl_qitem(gp, group, st);
  if (st == 0 && group != it && pst == 0) {
    wl_queue.cur = group;
    wl_qremove(real, st);
    wl_queue.cur = it;
  }
  wl_qfreeall(st);
  if (rem != nullptr && rem != it) wl_queue.cur = rem;
  status = 0;
}

namespace {

// Remembers the current item in rem, makes the group item current and clears it; false
// (with the status of wl_select) when there is no group item.
bool clear_group(WL_ITEM*& rem, int32_t& status) {
  rem = wl_queue.cur;
  int32_t gp = 0;
  wl_groupitem(gp);
  if (!make_current(gp, status)) return false;
  int32_t st = 0;
  wl_qfreeall(st);
  return true;
}

}  // namespace

void wl_grpclear(int32_t& status) {
  WL_ITEM* rem = nullptr;
  if (!clear_group(rem, status)) return;
  if (rem != nullptr) wl_queue.cur = rem;
  status = 0;
}

void wl_qaddall(int32_t& status) {
  WL_ITEM* rem = nullptr;
  if (!clear_group(rem, status)) return;
  int32_t st = 0;
  int32_t filter = -1;
  wl_markctx(filter, status);
  if (status == 0) {
    ELEM_REF e{0, 0};
    while (ctx_next(e, e) != 0) {
      int32_t words[2];
      std::memcpy(words, &e, sizeof words);
      wl_qappend(words, nullptr, status);
      if (status != 0) break;
    }
    el_fltfree(filter, st);
    ctx_pop(st);
  }
  if (rem != nullptr) wl_queue.cur = rem;
}

void wl_redrawas(const ELEM_REF& element, const int32_t& state) {
  wl_elerase(element);
  el_setattrs_tree(state, element);
  wl_eldraw(element);
}

void wl_elerase(const ELEM_REF& element) {
  int32_t r = 0;
  dp_elem(5, 1, element, r);
}

void wl_eldraw(const ELEM_REF& element) {
  int32_t r = 0;
  dp_elem(5, 0, element, r);
}
