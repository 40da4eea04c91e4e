/*
 * Keeps the table of open models. A handle holds a slot byte and a page byte; the page leads to a
 * block whose slots hold the record addresses, and entry 0 of the page table names the current
 * block. The reference list, overlay mode, model count and active model of the current page live
 * in globals, which md_setpage exchanges with those saved in the blocks. Pages can share one
 * block, so splitting or releasing a page first looks for another user of it. md_micainit has to
 * run before models are selected, as it makes the first block through md_reset.
 */
#include "model/mdtab.h"

#include <cstring>

#include "base/memory.h"
#include "base/words.h"
#include "datamgmt/dmca.h"
#include "model/alias.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdevent.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/sellist.h"
#include "model/stdrecs.h"
#include "model/symref.h"
#include "modelfile/views/mfstart.h"

MD_CTL md_ctl;
MD_NUMTAB md_numtab;
MD_INSIG md_insig[2];

namespace {

MD_PAGE* cur_block() {
  return md_page(0);
}

// Slot byte and page byte of a handle.
inline int32_t slot_of(int32_t h) {
  // Handle 519 is 0x0207: slot 7 of page 2. A page byte of 0 stands for the current page.
  return h & 255;
}
inline int32_t page_of(int32_t h) {
  return (h >> 8) & 255;
}

// A new cleared page block; 0 when memory is short.
addr32 new_block() {
  int32_t st = 0;
  int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(MD_PAGE)), &st);
  if (a == 0) return 0;
  std::memset(arena_ptr(static_cast<addr32>(a)), 0, sizeof(MD_PAGE));
  return static_cast<addr32>(a);
}

void free_block(addr32 a) {
  int32_t zone = 0;
  rlvmem(&zone, static_cast<int32_t>(a));
}

// The last page 1-5 other than `page` that shares its (non-null) block; 0 when none.
int32_t sharing_page(int32_t page) {
  addr32 blk = md_ctl.pages[page];
  int32_t other = 0;
  if (blk == 0) return 0;
  for (int32_t p = 1; p < MD_PAGES; ++p)
    if (p != page && md_ctl.pages[p] == blk) other = p;
  return other;
}

// Gives the model-number entries of the models of a block that is handed over the page
// byte of the page that keeps it.
void retag(addr32 blk, int32_t other) {
  if (blk == 0) return;
  MD_PAGE* pg = arena_as<MD_PAGE>(blk);
  for (int32_t s = 1; s < MD_SLOTS; ++s) {
    if (pg->rec[s] == 0) continue;
    int32_t no = arena_as<int32_t>(static_cast<addr32>(pg->rec[s]))[MR_MDLNO];
    if (no < 1 || no > 255) continue;
    uint32_t e = static_cast<uint32_t>(md_numtab.hdl[no]);
    // Only the page byte changes: with other = 2, entry 0x0103 becomes 0x0203.
    md_numtab.hdl[no] = static_cast<int32_t>(word_setbits(e, 8, 8, static_cast<uint32_t>(other)));
  }
}

// Saves the live page state (reference list, overlay mode, model count, active model)
// into a block.
void save_live(MD_PAGE* pg) {
  // This copies the address of the list, not the array. The caller must then reload or zero
  // sel_list, or the block and the live list would both hold the same array.
  pg->selarr = sel_list.array;
  pg->selsize = sel_list.capacity;
  pg->selcount = sel_list.count;
  pg->ovmode = md_ctl.ovmode;
  pg->mdlcount = md_ctl.mdlcount;
  pg->active = md_ctl.active;
}

}  // namespace

void md_anchorstart() {
  if (md_ctl.anchor != 0) return;
  int32_t st = 0;
  int32_t a = ut_getmem(0, 4 * MD_ANCHOR_WORDS, &st);
  if (a != 0) std::memset(arena_ptr(static_cast<addr32>(a)), 0, 4 * MD_ANCHOR_WORDS);
  md_ctl.anchor = static_cast<addr32>(a);
}

void md_ctlstart() {
  md_ctl = MD_CTL{};
  md_ctl.curpage = 1;
  md_numtab = MD_NUMTAB{};
  for (auto& r : md_insig) r = MD_INSIG{};
  md_anchorstart();
  sel_liststart();
  el_fltstart();
  ctx_start();
}

int32_t* md_anchor() {
  return md_ctl.anchor == 0 ? nullptr : arena_as<int32_t>(md_ctl.anchor);
}

void md_micainit(int32_t* anchor, int32_t& status) {
  if (md_insig[0].init != 0 && md_insig[1].init != 0) {
    status = 4;
    return;
  }
  status = 0;
  // Without an anchor block (none made yet) the store makes its own.
  if (anchor != nullptr)
    md_ctl.anchor = arena_addr(anchor);
  else
    md_anchorstart();
  md_eventinit(14);
  int32_t fst = 0;
  el_fltinit(fst);
  AT_CUR();
  int32_t dst = 0;
  dm_inienv(dst);
  for (auto& r : md_insig) std::memcpy(r.text, "DERU", 4);
  ctx_start();
  md_ctl.pages[0] = 0;
  md_ctl.suppress = 0;
  md_setkeepno(0, 1);
  md_insig[0].init = 1;
  md_insig[1].init = 1;
  mf_registerunitcvt();
  md_reset();
}

void md_reset() {
  if (md_ctl.pages[0] == 0) {
    addr32 blk = new_block();
    if (blk == 0) return;  // no page block: the memory service has reported it
    // Pages 1-4 start out sharing one block, which entry 0 names as the current one; page 5 starts
    // without a block.
    for (int32_t p = 0; p <= 4; ++p) md_ctl.pages[p] = blk;
    md_ctl.pages[5] = 0;
    md_ctl.curpage = 1;
    md_ctl.curmdl = 0;
  } else {
    int32_t st = 0;
    for (int32_t s = 1; s <= MD_USERSLOTS; ++s)
      if (cur_block()->rec[s] != 0) md_close(s, st);
    if (cur_block()->rec[MD_SLOT_OVERLAY] != 0) md_close(MD_SLOT_OVERLAY, st);
  }
  int32_t st = 0;
  md_setovmd(0, st);
  sel_clear();
  md_mkalias(st);
  if (cur_block()->rec[MD_SLOT_SYS228] != 0) {
    md_select(MD_SLOT_SYS228);
    int32_t rst = 0;
    md_symresolve(rst);
  }
  md_event(0, 0, nullptr, 0, nullptr, 0, nullptr);
}

void md_select(const int32_t& handle) {
  if (md_recaddr(handle) == 0) return;
  int32_t page = page_of(handle);
  int32_t slot = slot_of(handle);
  // Blocks are compared, not page numbers: selecting a model of page 2 while page 1 is current and
  // shares its block needs no exchange and leaves curpage at 1.
  if (page != 0 && md_ctl.pages[page] != md_ctl.pages[0]) md_setpage(page);
  if (slot >= 1 && slot <= 230) {
    md_ctl.curmdl = slot;
    cur_block()->rec[0] = cur_block()->rec[slot];
  } else if ((handle & 0xFFFF) == 0) {
    cur_block()->rec[0] = 0;
  }
}

void md_setpage(const int32_t& page) {
  if (page < 1 || page >= MD_PAGES || md_ctl.pages[page] == 0) return;
  MD_PAGE* cur = cur_block();
  MD_PAGE* nxt = arena_as<MD_PAGE>(md_ctl.pages[page]);
  // Exchange the element reference lists: save the live state first, then take the new
  // page's, so that a page sharing the current block gets back the list just saved.
  save_live(cur);
  int32_t arr = nxt->selarr, size = nxt->selsize, cnt = nxt->selcount;
  sel_list.array = arr;
  sel_list.capacity = size;
  sel_list.count = cnt;
  md_ctl.curpage = page;
  md_ctl.pages[0] = md_ctl.pages[page];
  int32_t st = 0;
  md_setovmd(nxt->ovmode, st);
  md_ctl.mdlcount = nxt->mdlcount;
  md_ctl.active = nxt->active;
  // The array now belongs to the live list; an address left in the block would let md_pagefree
  // release it while it is in use.
  nxt->selarr = 0;
  nxt->selsize = 0;
  nxt->selcount = 0;
}

// Op 1 splits a page off the current block it shares and gives it one of its own, op 2 joins it to
// the current block, and op 3 leaves it without a block. A page out of range is ignored with
// status 0.
void md_pagectl(const int32_t& op, const int32_t& page, int32_t& status) {
  status = 0;
  if (page < 1 || page >= MD_PAGES) return;
  int32_t other = sharing_page(page);
  addr32 blk = md_ctl.pages[page];
  if (op == 1) {
    if (blk != md_ctl.pages[0] || other == 0) return;
    // The models stay in the old block with the other page, so their number entries are moved to
    // that page before this one changes blocks.
    retag(blk, other);
    save_live(cur_block());
    sel_list.array = 0;
    sel_list.capacity = 0;
    sel_list.count = 0;
    addr32 nb = new_block();
    if (nb == 0) {
      status = 1;
      return;
    }
    MD_PAGE* old = arena_as<MD_PAGE>(blk);
    md_ctl.pages[0] = nb;
    md_ctl.pages[page] = nb;
    md_ctl.curpage = page;
    MD_PAGE* pg = arena_as<MD_PAGE>(nb);
    // Both blocks now hold the addresses of the same two system records, which is why md_pagefree
    // must not close them.
    pg->rec[MD_SLOT_SYS202] = old->rec[MD_SLOT_SYS202];
    pg->rec[MD_SLOT_SYS228] = old->rec[MD_SLOT_SYS228];
    md_reset();
  } else if (op == 2) {
    if (blk == md_ctl.pages[0]) return;
    if (other != 0)
      retag(blk, other);
    else if (blk != 0)
      md_pagefree(page);
    md_ctl.pages[page] = md_ctl.pages[0];
  } else if (op == 3) {
    if (blk == md_ctl.pages[0]) return;
    if (other == 0 && blk != 0)
      md_pagefree(page);
    else if (other != 0)
      retag(blk, other);
    md_ctl.pages[page] = 0;
  }
}

void md_pagefree(const int32_t& page) {
  if (page < 1 || page >= MD_PAGES || md_ctl.pages[page] == 0) return;
  addr32 blk = md_ctl.pages[page];
  int32_t rpage = md_ctl.curpage;
  int32_t rmdl = md_ctl.curmdl;
  md_select((page << 8) | MD_SLOT_SYS228);
  int32_t pno = page;
  md_event(13, 1, &pno, 0, nullptr, 0, nullptr);
  md_select((rpage << 8) | rmdl);
  // The block must not stay the current one once it is released: fall back to the
  // remembered page, or to the first other window page that has a block.
  if (md_ctl.pages[0] == blk) {
    int32_t back = 0;
    if (rpage != page && md_ctl.pages[rpage] != 0 && md_ctl.pages[rpage] != blk) back = rpage;
    for (int32_t p = 1; back == 0 && p < MD_PAGES; ++p)
      if (md_ctl.pages[p] != 0 && md_ctl.pages[p] != blk) back = p;
    if (back != 0) md_setpage(back);
  }
  MD_PAGE* pg = arena_as<MD_PAGE>(blk);
  // Other pages may hold these same two records, so the entries are cleared before the loop that
  // closes each slot still filled.
  pg->rec[MD_SLOT_SYS228] = 0;
  pg->rec[MD_SLOT_SYS202] = 0;
  // When md_setpage ran above, it saved the live list into this block, so the array belongs to the
  // block and is released with it.
  if (pg->selarr != 0) {
    free_block(static_cast<addr32>(pg->selarr));
    pg->selarr = 0;
  }
  int32_t st = 0;
  // The handles carry the page number, so the page entries are zeroed only after this loop.
  for (int32_t s = 1; s < MD_SLOTS; ++s)
    if (pg->rec[s] != 0) md_close((page << 8) | s, st);
  for (int32_t p = 0; p < MD_PAGES; ++p)
    if (md_ctl.pages[p] == blk) md_ctl.pages[p] = 0;
  free_block(blk);
}

// There is one scratch page: while it has a block, a further request gives page 0 and status 1.
void md_scratch(int32_t& page, int32_t& status) {
  // A store that was never started has no current page whose state the switch could save.
  if (md_ctl.pages[MD_SCRATCHPAGE] != 0 || md_ctl.pages[0] == 0) {
    page = 0;
    status = 1;
    return;
  }
  addr32 blk = new_block();
  if (blk == 0) {
    page = 0;
    status = 1;
    return;
  }
  md_ctl.pages[MD_SCRATCHPAGE] = blk;
  md_setpage(MD_SCRATCHPAGE);
  md_reset();
  page = MD_SCRATCHPAGE;
  status = 0;
}

void md_scratchfree(const int32_t& page, int32_t& status) {
  if (page != MD_SCRATCHPAGE || md_ctl.pages[MD_SCRATCHPAGE] == 0) {
    status = 1;
    return;
  }
  md_pagefree(MD_SCRATCHPAGE);
  status = 0;
}

extern "C" TAVRIN_API void getmdl(int32_t* handle) {
  if (handle == nullptr) return;
  *handle = md_recaddr(md_ctl.curmdl) != 0 ? md_ctl.curmdl : 0;
}

// The result is a bare slot number without a page byte, and it is returned even if that model has
// been closed; getmdl gives 0 then.
int32_t md_curhdl() {
  return md_ctl.curmdl;
}

addr32 md_pageptr(const int32_t& page) {
  if (page < 0 || page >= MD_PAGES) return 0;
  return md_ctl.pages[page];
}

extern "C" TAVRIN_API int32_t qtpmdl(void) {
  return md_ctl.mdlcount;
}

void md_countmdl(const int32_t& mode, int32_t& count) {
  if (mode != 1) return;
  count = 0;
  MD_PAGE* pg = cur_block();
  if (pg == nullptr) return;
  // mdlcount acts as a slot limit here: with 5, and slots 1, 2 and 5 filled, the count is 3.
  for (int32_t s = 1; s <= md_ctl.mdlcount && s <= MD_USERSLOTS; ++s)
    if (pg->rec[s] != 0) ++count;
}

int32_t md_isvalid(const int32_t& handle) {
  return md_recaddr(handle) != 0 ? -1 : 0;
}

int32_t md_isuser(const int32_t& handle) {
  return md_recaddr(handle) != 0 && slot_of(handle) <= MD_USERSLOTS ? -1 : 0;
}

int32_t md_exists(const int32_t& handle) {
  return md_recaddr(handle) != 0 ? 1 : 0;
}

int32_t md_same(const int32_t& a, const int32_t& b) {
  return md_recaddr(a) == md_recaddr(b) ? -1 : 0;
}

extern "C" TAVRIN_API void gtovmd(int32_t* mode) {
  if (mode != nullptr) *mode = md_ctl.ovmode;
}

namespace {

// Leaving overlay mode 3: every copy-link record (type 3998) of the current model names, in
// its first integer, a group of the model; when the record's related element is a named
// group (3012), the group of that name takes over the first group's members.
void merge_linked_groups(int32_t& status) {
  const int32_t cur = md_ctl.curmdl;
  // Relation records are kept under record kind 15.
  const int32_t kinds[2] = {15, 0};
  // The stack may already hold entries of callers, so the exits pop back to this depth rather than
  // to empty.
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, ctx_scopeword(0), cur, -99, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    return;
  }
  ELEM_REF p{0, 0}, e{0, 0};
  while (ctx_next(p, e) != 0) {
    // Stepping on before the tests lets each continue below move to the next record instead of
    // meeting this one again.
    p = e;
    if (el_gettype(e) != 3998) continue;
    int32_t off = 0;
    el_getints(e, 1, 0, &off);
    const ELEM_REF first{cur, off};
    int32_t s1 = 0;
    if (off > 0) el_packmembers(first, s1);
    ELEM_REF rel{0, 0};
    el_getrellist(e, 1, 0, &rel);
    if (rel.off == 0 || el_gettype(rel) != 3012) continue;
    char name[20];
    int32_t ns = 0;
    el_getname40(rel, name, ns, 20);
    if (ns != 0) continue;
    md_select(cur);
    ELEM_REF group{0, 0};
    md_findnamedgrp(name, cur, group, 20);
    int32_t ms = 0;
    if (group.off != 0 && off > 0) el_mergegrp(group, first, ms);
    md_select(rel.hdl);
    if (ms == -1) {
      status = -1;
      break;
    }
  }
  ctx_popto(depth, st);
}

}  // namespace

void md_setovmd(const int32_t& mode, int32_t& status) {
  status = 0;
  // The mode is still 3 while the groups are merged, and the new mode is set even when the merge
  // reports -1.
  if (md_ctl.ovmode == 3) merge_linked_groups(status);
  md_ctl.ovmode = mode;
}

extern "C" TAVRIN_API void actvmd(int32_t* mode, int32_t* handle) {
  if (mode == nullptr || handle == nullptr) return;
  try {
    if (*mode == 1) {
      *handle = md_recaddr(md_ctl.active) != 0 ? md_ctl.active : md_ctl.curmdl;
      return;
    }
    if (*mode != 2 && *mode != 3) return;
    int32_t m = 0;
    if (md_ctl.ovmode != 0)
      m = MD_SLOT_OVERLAY;
    else
      getmdl(&m);
    ELEM_REF ent{0, 0};
    int32_t st = -1;
    if (md_recaddr(m) != 0) md_rootent(m, 16, ent, st);
    bool found = st == 0 && el_datlen(ent) >= 1;
    int32_t stored = 0;
    if (found) {
      int32_t w = 0;
      el_getwords(ent, 1, 0, &w);
      // The active handle sits in the upper 16 bits: 0x00030001 gives 3. Mode 2 reads the word
      // again before writing so that the lower 16 bits survive.
      stored = w >> 16;
    }
    if (*mode == 3) {
      if (found) *handle = stored;
      return;
    }
    if (found && stored != *handle) {
      int32_t w = 0;
      el_getwords(ent, 1, 0, &w);
      w = static_cast<int32_t>(
          word_setbits(static_cast<uint32_t>(w), 16, 16, static_cast<uint32_t>(*handle)));
      el_putwords(ent, 1, 0, &w);
    }
    // The pair is the old and the new handle, so it is filled before the change. The event goes
    // out even when both are equal.
    int32_t pair[2] = {md_ctl.active, *handle};
    md_ctl.active = *handle;
    md_event(4, 2, pair, 0, nullptr, 0, nullptr);
  } catch (...) {
  }
}

// Mode 1 turns a handle (0 for the current model) into its number, giving one out on the first
// request; mode 2 turns a number into its handle, or 0 outside 0-255.
void md_mdlno(const int32_t& mode, int32_t& handle, int32_t& number) {
  if (mode == 1) {
    int32_t h = handle == 0 ? md_ctl.curmdl : handle;
    int32_t* r = md_recptr(h);
    if (r == nullptr) {
      number = 0;
      return;
    }
    if (r[MR_MDLNO] != 0) {
      number = r[MR_MDLNO];
      return;
    }
    int32_t st = 0;
    md_newmdlno(h, number, st);
  } else if (mode == 2) {
    handle = number >= 0 && number <= 255 ? md_numtab.hdl[number] : 0;
  }
}

void md_newmdlno(const int32_t& handle, int32_t& number, int32_t& status) {
  status = 0;
  int32_t h = handle;
  // Entries hold full handles, because the current page and model change later: with page 2 and
  // model 7 current, handle 0 is stored as 519.
  if (page_of(h) == 0) h = (h & ~0xFF00) | (md_ctl.curpage << 8);
  if (slot_of(h) == 0) h = (h & ~0xFF) | (md_ctl.curmdl & 0xFF);
  for (int32_t n = 1; n <= 255; ++n) {
    // A slot byte of 0 marks a free entry whatever its page byte; md_moveslot uses the same test.
    if ((md_numtab.hdl[n] & 0xFF) != 0) continue;
    md_numtab.hdl[n] = h;
    int32_t* r = md_recptr(h);
    if (r != nullptr) r[MR_MDLNO] = n;
    number = n;
    return;
  }
  number = 0;
  status = -1;
}

// Mode 0 fills in what a handle leaves out, mode 1 shortens the current page to 0. With page 2 and
// model 7 current, handle 0 gives page 2, slot 7 in mode 0, and handle 519 gives page 0, slot 7 in
// mode 1. Slot 0 of another page stays 0.
void md_splithdl(const int32_t& mode, const int32_t& handle, int32_t& page, int32_t& slot) {
  page = page_of(handle);
  slot = slot_of(handle);
  if (mode == 0) {
    if (page == 0) page = md_ctl.curpage;
    if (page == md_ctl.curpage && slot == 0) slot = md_ctl.curmdl;
  } else if (mode == 1) {
    if (page == md_ctl.curpage) page = 0;
    if (page == 0 && slot == 0) slot = md_ctl.curmdl;
  }
}

void md_setkeepno(const int32_t& flag, const int32_t& clear) {
  md_ctl.keepno = flag;
  if (clear != 0) md_numtab = MD_NUMTAB{};
}
