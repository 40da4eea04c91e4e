// The list display's control area, list records and the setters of the current list.
#include <cstring>

#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "graphics/graphics.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

// Keeps the control area and a stack of list records, and changes the settings of the newest one.
// LDINIT sets up the area on first use, then adds a record at the head of the queue and gives it a
// viewport; ld_free undoes this and makes the next record current. The setters take no record:
// they reach it through cur() and return status 4 when there is none. So a list must be opened
// with LDINIT before it is configured, and a setter reaches an outer list only after the inner one
// is freed.
LDCA ldca;

void ld_areastart() {
  // Clearing the whole area first leaves the last four bytes of the insignia zero, which ld_ready
  // relies on, as it compares all eight.
  std::memset(&ldca, 0, sizeof ldca);
  std::memcpy(ldca.insig, "LDCA", 4);
}

void ld_start() {
  ld_areastart();
  ld_filestart();
}

bool ld_ready() {
  return std::memcmp(ldca.insig, "LDCA\0\0\0\0", 8) == 0 && (ldca.flags & LDCA_READY) != 0;
}

namespace {
// The current list when the list display is ready, else null.
LST_REC* cur() {
  return ld_ready() ? ldca.current : nullptr;
}

// Takes the pointer by value, so the caller's own copy keeps its old address and must not be used
// afterwards.
void freeblock(LST_REC* rec) {
  gi_freep(rec);
}
}  // namespace

void ld_regarea() {
  gica.ldca = &ldca;
}

// Status 4 means the area could not be used, 5 that there was no memory for the record; both leave
// vpid as it was. A failure of VMGTVP passes on its status and sets vpid to 0.
void LDINIT(int32_t& vpid, int32_t& status) {
  status = 0;
  // The queue and palette are set up only while the ready bit is off. If the palette is missing
  // the bit stays off, so the next call goes through this setup again.
  if ((ldca.flags & LDCA_READY) == 0) {
    SLLINITQ(&ldca.queue);
    ldca.current = nullptr;
    int32_t pst = 0;
    ldca.palette = GIGETPAL(1, pst);
    if (ldca.palette != nullptr) {
      ldca.flags |= LDCA_READY;
      ldca.flags &= ~LDCA_FAILED;
    } else {
      ldca.flags |= LDCA_FAILED;
      gi_fatal("LDINIT - no default palettes available\n");
      status = 4;
    }
    ld_regarea();
  } else if (std::memcmp(ldca.insig, "LDCA\0\0\0\0", 8) != 0) {
    status = 4;
  }
  if (status != 0) return;
  // The record is taken before the message-area state is saved, so that a failure leaves
  // no save behind.
  auto* rec = static_cast<LST_REC*>(gi_getclrp(1, static_cast<int32_t>(sizeof(LST_REC))));
  if (rec == nullptr) {
    gi_fatal("LDINIT - insufficient memory for initialization\n");
    status = 5;
    return;
  }
  statem(3);
  // Remembered because ld_initrec makes the new record current, and the failure path below has to
  // put the old one back.
  LST_REC* previous = ldca.current;
  SLLINITEL(&rec->hdr);
  SLLINSHD(&ldca.queue, &rec->hdr);
  // Read after the insertion, so the count includes this record: the first list gets id 1, one
  // nested in it id 2. Once that one is freed, the next list gets 2 again.
  rec->hdr.id = ldca.queue.len;
  int32_t st = 0;
  ld_initrec(rec, st);
  int32_t vst = 0;
  VMGTVP(1, 2, rec->vpid, vst);
  if (vst != 0) {
    // No viewport: the record goes again and the previous list stays current.
    SLLREMEL(&ldca.queue, &rec->hdr);
    ldca.current = previous;
    freeblock(rec);
    statem(4);
    vpid = 0;
    status = vst;
    return;
  }
  vpid = rec->vpid;
  const float win[4] = {0.0f, rec->w, 0.0f, rec->h};
  // The corner field holds x min, y min, x max, y max, while the viewport wants both x limits
  // first, hence the index order 0, 2, 1, 3.
  const float vp[4] = {rec->corner[0], rec->corner[2], rec->corner[1], rec->corner[3]};
  int32_t err = 0;
  gi_pevmm(win, vp, err, rec->map);
  gi_setvwrep(gica.wkid, rec->vpid, rec->orient, rec->map, vp, 1, 1, ldca.palette->colr[10], 1,
              ldca.palette->colr[2], 1);
  gi_deferupd(0, 0);
  ms_clrline(2);
  ms_clrline(3);
  mn_remove(0);
}

void ld_initrec(LST_REC* rec, int32_t& status) {
  status = 0;
  if (rec == nullptr) {
    status = 3;
    return;
  }
  std::memset(rec->insig, 0, sizeof rec->insig);
  std::memcpy(rec->insig, "LST_REC", 7);
  rec->vpid = 0;
  rec->itemstr = 0;
  int32_t a = 0, b = 0, c = 0;
  cs_langwords(a, b, c);
  rec->cset = c;
  gi_idmx3(rec->orient);
  gi_idmx3(rec->map);
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  rec->corner[0] = xmin;
  rec->corner[1] = ymin;
  rec->corner[2] = xmax;
  rec->corner[3] = ymax;
  int32_t mc = 0;
  ms_maxchars(mc);
  // Uses 95 percent of the characters the message area reports: 80 would give 76.
  const float chars = static_cast<float>(mc) * 95.0f / 100.0f;
  int32_t st = 0;
  rec->title = nullptr;
  ld_geometry(rec, chars, st);
  rec->width = 0;
  rec->count = 0;
  rec->perrow = 1;
  rec->page = 1;
  rec->held = 1;
  rec->first = rec->last = 1;
  rec->word = 1;
  rec->gap = 0;
  rec->flags = LD_STARTFLAGS;
  rec->keyin = nullptr;
  rec->class4 = nullptr;
  rec->fkeyfn = nullptr;
  rec->release = nullptr;
  rec->fill = nullptr;
  rec->pick = nullptr;
  rec->fetch = nullptr;
  rec->choice = nullptr;
  rec->filter = nullptr;
  rec->prompt = rec->normprompt = 3042;
  rec->srchprompt = 3046;
  rec->pagemenu = 3001;
  rec->exitmenu = 3000;
  rec->items = nullptr;
  rec->attrs = nullptr;
  rec->vis = nullptr;
  rec->vissize = rec->viscount = 0;
  rec->srchlen = 0;
  std::memset(rec->srch, 0, sizeof rec->srch);
  // From here on the setters act on this record.
  ldca.current = rec;
}

// Frees what the record itself owns (visibility table, structures, title, viewport) and leaves
// items and attributes to the release handler. Status is 3 for a null record; otherwise it stays
// 0, as the results of the single steps are dropped.
void ld_free(LST_REC* rec, int32_t& status) {
  status = 0;
  if (rec == nullptr) {
    status = 3;
    return;
  }
  int32_t st = 0;
  gi_freep(rec->vis);
  rec->vis = nullptr;
  if (rec->itemstr != 0) {
    gi_pdst(rec->itemstr);
    VIDret(rec->itemstr, st);
    rec->itemstr = 0;
  }
  if (rec->title != nullptr) {
    if (rec->title->strid != 0) {
      gi_pdst(rec->title->strid);
      VIDret(rec->title->strid, st);
    }
    gi_freep(rec->title);
    rec->title = nullptr;
  }
  if (rec->release != nullptr) {
    int32_t rs = 0;
    // Runs while the record is still queued and its viewport still held. The arguments are the
    // record's own fields, so the handler can change them in place.
    rec->release(rec->page, rec->word, rec->count, rec->items, rec->attrs, rs);
  }
  if (rec->vpid != 0) VMRTVP(rec->vpid, st);
  // The successor must be read before the record is unlinked and freed. The cast works because the
  // queue element is the first member of LST_REC. Freeing is meant for the current, newest list,
  // since the record after the freed one becomes current.
  ldca.current = reinterpret_cast<LST_REC*>(rec->hdr.next);
  SLLREMEL(&ldca.queue, &rec->hdr);
  freeblock(rec);
  statem(4);
}

// ---- setters ---------------------------------------------------------------------------

namespace {
bool is01(int32_t v) {
  return v == 0 || v == 1;
}
}  // namespace

void ld_setkeyin(const int32_t& on, LD_PAGEFN fn, int32_t& status) {
  LST_REC* r = cur();
  // A missing list is tested before the argument, so 4 takes precedence over 3. The other on/off
  // setters keep this order.
  status = r == nullptr ? 4 : !is01(on) ? 3 : 0;
  if (status == 0) r->keyin = on == 1 ? fn : nullptr;
}

void ld_setopt4(const int32_t& on, LD_PAGEFN fn, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : !is01(on) ? 3 : 0;
  if (status != 0) return;
  r->class4 = on == 1 ? fn : nullptr;
  r->flags = on == 1 ? r->flags | LD_CLASS4 : r->flags & ~LD_CLASS4;
}

void ld_setopt6(const int32_t& on, LD_FKEYFN fn, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : !is01(on) ? 3 : 0;
  if (status != 0) return;
  r->fkeyfn = on == 1 ? fn : nullptr;
  r->flags = on == 1 ? r->flags | LD_FKEYS : r->flags & ~LD_FKEYS;
}

void ld_setflg6(const int32_t& on, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : !is01(on) ? 3 : 0;
  if (status != 0) return;
  r->flags = on == 1 ? r->flags | LD_PROMPT : r->flags & ~LD_PROMPT;
}

// A null handler is accepted and means that ld_free skips the release call.
void ld_setusr(LD_RELEASEFN fn, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r != nullptr) r->release = fn;
}

void ld_setsel(LD_CHOICEFN fn, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r != nullptr) r->choice = fn;
}

void ld_setword(const int32_t& cset, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r != nullptr) r->cset = cset;
}

void ld_setprompts(const int32_t& normal, const int32_t& search, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr) return;
  r->normprompt = normal != 0 ? normal : 3042;
  r->srchprompt = search != 0 ? search : 3046;
  // The prompt in use follows the search state, so new numbers take effect here without leaving
  // search mode.
  r->prompt = (r->flags & LD_SEARCH) != 0 ? r->srchprompt : r->normprompt;
}

namespace {
// Shows only the menus whose flag bits are set; with both off, just the removal is done.
void showmenus(LST_REC* r) {
  mn_remove(0);
  if ((r->flags & LD_PAGEMENU) != 0) ms_prompt(r->pagemenu, 0);
  if ((r->flags & LD_EXITMENU) != 0) ms_prompt(r->exitmenu, 0);
}
}  // namespace

void ld_setscrl(const int32_t& paging, const int32_t& exitm, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : !is01(paging) || !is01(exitm) ? 3 : 0;
  if (status != 0) return;
  r->flags = paging == 1 ? r->flags | LD_PAGEMENU : r->flags & ~LD_PAGEMENU;
  r->flags = exitm == 1 ? r->flags | LD_EXITMENU : r->flags & ~LD_EXITMENU;
  showmenus(r);
}

void ld_showmenu(int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr) return;
  // Turns both menus on for good, overriding an earlier ld_setscrl that switched them off.
  r->flags |= LD_PAGEMENU | LD_EXITMENU;
  showmenus(r);
}

void ld_setflag(const int32_t& on, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : !is01(on) ? 3 : 0;
  if (status != 0) return;
  // The sense is inverted: 0 sets the no-switch bit and 1 clears it.
  r->flags = on == 0 ? r->flags | LD_NOSWITCH : r->flags & ~LD_NOSWITCH;
}

// Any value other than 1 switches filtering off; there is no status 3 here. Switching off also
// ends a running search, and only then are the rows redrawn.
void ld_setfilter(const int32_t& on, LD_FILTERFN fn, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr) return;
  if (on == 1) {
    r->flags |= LD_SEARCHOK | LD_REBUILD;
    r->filter = fn;
    r->pagemenu = 3002;
    return;
  }
  r->flags &= ~LD_SEARCHOK;
  r->filter = nullptr;
  r->pagemenu = 3001;
  r->srchlen = 0;
  if ((r->flags & LD_SEARCH) != 0) {
    r->flags &= ~LD_SEARCH;
    r->flags |= LD_REBUILD;
    r->prompt = r->normprompt;
    int32_t st = 0;
    ld_drawrows(r, st);
  }
}

// Needs ld_setfilter with 1 beforehand, else status 4. A length of 120 is cut to 95 without an
// error, with the terminator at index 95. Length 0 or a null text still turns search mode on, with
// an empty text.
void ld_setsearch(const int32_t& length, const char* text, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr || (r->flags & LD_SEARCHOK) == 0 ? 4 : length < 0 ? 3 : 0;
  if (status != 0) return;
  // The field keeps its terminator: at most 95 characters.
  int32_t n = length > LD_SEARCHMAX - 1 ? LD_SEARCHMAX - 1 : length;
  if (text == nullptr) n = 0;
  if (n > 0) std::memcpy(r->srch, text, static_cast<size_t>(n));
  r->srch[n] = '\0';
  r->srchlen = n;
  r->flags |= LD_SEARCH;
  r->prompt = r->srchprompt;
  r->pagemenu = 3003;
  // Without items there is nothing to redraw yet, so only the search state is stored.
  if (r->items != nullptr) {
    r->flags |= LD_REBUILD;
    int32_t st = 0;
    ld_drawrows(r, st);
  }
}

// On entry capacity is the room in text, on return the number of bytes delivered. With 10
// characters stored and a capacity of 4, four are copied and status is 3. No terminator is
// written, so the caller must go by the returned length. Outside search mode the result is 0 with
// status 0.
void ld_getsearch(int32_t& capacity, char* text, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr) return;
  if ((r->flags & LD_SEARCH) == 0) {
    capacity = 0;
    return;
  }
  int32_t n = r->srchlen;
  if (n > capacity) {
    n = capacity < 0 ? 0 : capacity;
    status = 3;
  }
  if (n > 0 && text != nullptr) std::memcpy(text, r->srch, static_cast<size_t>(n));
  capacity = n;
}
