/*
 * Creates, copies, closes and frees model records, and reads or changes the words kept in them. A
 * handle is resolved to a record through the page blocks, and a record owns two separately
 * allocated arrays, one for element headers and one for data. Closing raises the close event and
 * releases dependent data while the record is still whole, then frees it and removes its address
 * from the page blocks. The accessors look the record up afresh on entry and mostly return zero or
 * do nothing when the handle names none. Current model, page and overlay mode are shared through
 * md_ctl, so allocating or freeing a model can change what later calls with handle 0 refer to.
 */
#include "model/mdrec.h"

#include <cstring>

#include "base/memory.h"
#include "base/packword.h"
#include "base/words.h"
#include "datatran/dtsubent.h"
#include "graphics/bd_graphics.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdevent.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "model/viewset.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "raster/rastmp.h"


namespace {

// A handle carries the slot in its low byte and the page in the next one: 517 is 2 * 256 + 5, page
// 2 and slot 5.
inline int32_t slot_of(int32_t h) {
  return h & 255;
}
inline int32_t page_of(int32_t h) {
  return (h >> 8) & 255;
}

unsigned char* rec_bytes(int32_t* rec) {
  return reinterpret_cast<unsigned char*>(rec);
}

// Address 0 is accepted and ignored, so error paths can pass on whatever an allocation returned.
void release(int32_t a) {
  int32_t zone = 0;
  if (a != 0) rlvmem(&zone, a);
}

// The page block and slot a handle names for storing a record; slot 0 stands for the
// current model's slot on the current page.
MD_PAGE* slot_block(int32_t h, int32_t& slot) {
  int32_t page = page_of(h);
  slot = slot_of(h);
  if (page >= MD_PAGES || slot >= MD_SLOTS) return nullptr;
  MD_PAGE* pg = md_page(page);
  if (pg == nullptr) return nullptr;
  // Slot 0 is replaced only when the page is 0 or shares the current page's entry; on another page
  // it stays 0 and the range test below rejects it.
  if (slot == 0 && (page == 0 || md_ctl.pages[page] == md_ctl.pages[0])) slot = md_ctl.curmdl & 255;
  if (slot < 1 || slot >= MD_SLOTS) return nullptr;
  return pg;
}

// Empties every slot of every page block that holds the record, so that no page keeps
// the address of a released record.
void forget_record(addr32 rec) {
  for (int32_t p = 0; p < MD_PAGES; ++p) {
    MD_PAGE* pg = md_page(p);
    if (pg == nullptr) continue;
    for (int32_t s = 0; s < MD_SLOTS; ++s)
      if (static_cast<addr32>(pg->rec[s]) == rec) pg->rec[s] = 0;
  }
}

// Bounded copy of a NUL-terminated text into a record field of cap bytes (cap-1
// characters and a NUL; the rest of the field cleared).
void put_field(int32_t* rec, int32_t byte, int32_t cap, const char* text) {
  unsigned char* f = rec_bytes(rec) + byte;
  // Clearing the whole field first removes the tail of a longer old text and supplies the closing
  // NUL, as at most cap-1 characters are copied. A null text therefore empties the field.
  std::memset(f, 0, static_cast<std::size_t>(cap));
  if (text == nullptr) return;
  int32_t n = 0;
  while (n < cap - 1 && text[n] != '\0') ++n;
  std::memcpy(f, text, static_cast<std::size_t>(n));
}

// The caller's buffer must hold cap bytes, because a full field gives cap-1 characters plus the
// NUL. The result is the length without the NUL.
int32_t get_field(int32_t* rec, int32_t byte, int32_t cap, char* text) {
  const unsigned char* f = rec_bytes(rec) + byte;
  int32_t n = 0;
  while (n < cap - 1 && f[n] != 0) ++n;
  std::memcpy(text, f, static_cast<std::size_t>(n));
  text[n] = '\0';
  return n;
}

bool modified(const int32_t* rec) {
  return rec != nullptr && md_flagbyte(rec, 1) != 0;
}

// Any model of slot 227 or slots 1-200 of a page block modified.
bool page_modified(MD_PAGE* pg) {
  // Without an overlay record only slot 0 of the block is tested; the user slots count only while
  // the overlay slot is filled.
  if (pg->rec[MD_SLOT_OVERLAY] != 0) {
    if (modified(arena_as<int32_t>(static_cast<addr32>(pg->rec[MD_SLOT_OVERLAY])))) return true;
    for (int32_t s = 1; s <= MD_USERSLOTS; ++s)
      if (pg->rec[s] != 0 && modified(arena_as<int32_t>(static_cast<addr32>(pg->rec[s]))))
        return true;
    return false;
  }
  return pg->rec[0] != 0 && modified(arena_as<int32_t>(static_cast<addr32>(pg->rec[0])));
}

// The result is a multiple of MR_GROW that is greater than the end mark plus 2730, so a new array
// starts with room to grow. The sum is formed in 64 bits, and -1 is returned for capacities whose
// size in bytes might not fit a signed 32-bit word.
int32_t capacity_of(int32_t endmark) {
  int64_t e = endmark < 0 ? 0 : endmark;
  int64_t c = ((e + 2730) / MR_GROW + 1) * MR_GROW;
  return c > (INT32_MAX / 8) ? -1 : static_cast<int32_t>(c);
}

}  // namespace

// The byte is sign-extended, so a stored 255 comes back as -1, the value the flag setters use for
// true. Byte 0 is the lowest eight bits of the word.
int32_t md_flagbyte(const int32_t* rec, int byte) {
  return el_sext(word_bits(static_cast<uint32_t>(rec[MR_FLAGS]), 8 * byte, 8), 8);
}

void md_setflagbyte(int32_t* rec, int byte, int32_t value) {
  rec[MR_FLAGS] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(rec[MR_FLAGS]), 8 * byte,
                                                    8, static_cast<uint32_t>(value)));
}

// ---- Life of a record -----------------------------------------------------------

void md_allocrec(const int32_t& handle, const int32_t* sizes, ELEM_REF& ref, int32_t& status) {
  // The input words used are sizes[0] and sizes[1] for the end marks, sizes[2] for the free word,
  // sizes[3] for the id counter start, sizes[4] for flag byte 0 and sizes[9] for the level. Handle
  // and sizes are checked before the old model is closed, so a bad request leaves it in place.
  ref = ELEM_REF{0, 0};
  int32_t slot = 0;
  int32_t ecap = capacity_of(sizes[0]);
  int32_t dcap = capacity_of(sizes[1]);
  if (slot_block(handle, slot) == nullptr || ecap < 0 || dcap < 0 || sizes[0] < 0 || sizes[1] < 0) {
    status = 1;
    return;
  }
  int32_t st = 0;
  if (md_recaddr(handle) != 0) md_close(handle, st);
  // Closing the old model runs event hooks and can change the current model, which slot 0 depends
  // on, so block and slot are worked out again.
  MD_PAGE* pg = slot_block(handle, slot);
  if (pg == nullptr) {
    status = 1;
    return;
  }
  int32_t r = ut_getmem(0, 4 * MR_WORDS, &st);
  if (r == 0) {
    status = st != 0 ? st : 1;
    return;
  }
  // The record is entered in its slot now because md_resetidx and md_select below find it through
  // the handle. A failure further down has to take the entry out again.
  pg->rec[slot] = r;
  int32_t* rec = arena_as<int32_t>(static_cast<addr32>(r));
  std::memset(rec, 0, 4 * MR_WORDS);
  rec[MR_ELEMALLOC] = ecap;
  rec[MR_DATAALLOC] = dcap;
  int32_t ea = arena_calloc(4u * static_cast<uint32_t>(ecap));
  // The data array is requested only after the element array was obtained, so on failure at most
  // the element array and the record need releasing.
  int32_t da = ea != 0 ? static_cast<int32_t>(arena_calloc(4u * static_cast<uint32_t>(dcap))) : 0;
  if (ea == 0 || da == 0) {
    release(ea);
    release(r);
    pg->rec[slot] = 0;
    // Slot 0 of the current page can hold the same address and must not keep it once the record is
    // released.
    if (md_page(0) != nullptr && md_page(0)->rec[0] == r) md_page(0)->rec[0] = 0;
    status = 1;
    return;
  }
  rec[MR_ELEM] = ea;
  rec[MR_ELEMIDX] = md_anchoridx(static_cast<addr32>(ea));
  rec[MR_DATA] = da;
  rec[MR_DATAIDX] = md_anchoridx(static_cast<addr32>(da));
  ref = ELEM_REF{rec[MR_ELEMIDX], rec[MR_DATAIDX]};
  rec[MR_ELEMEND] = sizes[0];
  rec[MR_DATAEND] = sizes[1];
  rec[MR_FREE] = sizes[2];
  int32_t h = handle;
  md_resetidx(sizes[3], h);
  md_setflagbyte(rec, 0, sizes[4] & 255);
  rec[MR_LEVEL] = sizes[9];
  status = 0;
  md_select(h);
  // The count is the highest slot used, not the number of loaded models: filling slot 5 while it
  // is 3 makes it 5. Slots from MD_SLOT_SYMSRC upward do not raise it.
  if (slot > md_ctl.mdlcount && slot < MD_SLOT_SYMSRC) md_ctl.mdlcount = slot;
}

void md_copymodel(const int32_t& source, const int32_t& target, int32_t& status) {
  addr32 sa = md_recaddr(source);
  // A model copied onto itself would be freed before it is read.
  if (sa == 0 || md_same(source, target) != 0) {
    status = 1;
    return;
  }
  int32_t slot = 0;
  if (slot_block(target, slot) == nullptr) {
    status = 1;
    return;
  }
  int32_t st = 0;
  if (md_recaddr(target) != 0) md_close(target, st);
  // The hooks run by md_close may have changed the page blocks, so the source address and the
  // target slot are both fetched again before use.
  sa = md_recaddr(source);
  MD_PAGE* pg = slot_block(target, slot);
  if (sa == 0 || pg == nullptr) {
    status = 1;
    return;
  }
  int32_t r = ut_getmem(0, 4 * MR_WORDS, &st);
  if (r == 0) {
    status = 1;
    return;
  }
  int32_t* src = arena_as<int32_t>(sa);
  int32_t* rec = arena_as<int32_t>(static_cast<addr32>(r));
  // This also copies the source's array addresses. Until they are replaced below, the error path
  // may release only the new blocks, never the arrays named in rec.
  std::memcpy(rec, src, 4 * MR_WORDS);
  int32_t ecap = rec[MR_ELEMALLOC], dcap = rec[MR_DATAALLOC];
  int32_t ea = ecap > 0 ? static_cast<int32_t>(arena_alloc(4u * static_cast<uint32_t>(ecap))) : 0;
  int32_t da =
      ea != 0 && dcap > 0 ? static_cast<int32_t>(arena_alloc(4u * static_cast<uint32_t>(dcap))) : 0;
  if (ea == 0 || da == 0) {
    release(ea);
    release(r);
    status = 1;
    return;
  }
  // Offsets start at 1 and the end mark is one past the last used word, so an end mark of 46 means
  // 45 words to copy. The clamps keep a damaged mark from running past the new arrays.
  int32_t en = rec[MR_ELEMEND] - 1, dn = rec[MR_DATAEND] - 1;
  if (en > ecap) en = ecap;
  if (dn > dcap) dn = dcap;
  if (en > 0)
    std::memcpy(arena_ptr(static_cast<addr32>(ea)), arena_ptr(static_cast<addr32>(src[MR_ELEM])),
                4u * static_cast<uint32_t>(en));
  if (dn > 0)
    std::memcpy(arena_ptr(static_cast<addr32>(da)), arena_ptr(static_cast<addr32>(src[MR_DATA])),
                4u * static_cast<uint32_t>(dn));
  rec[MR_ELEM] = ea;
  rec[MR_ELEMIDX] = md_anchoridx(static_cast<addr32>(ea));
  rec[MR_DATA] = da;
  rec[MR_DATAIDX] = md_anchoridx(static_cast<addr32>(da));
  // The slot is filled only when the copy is complete; the element calls below reach the new
  // record through the target handle.
  pg->rec[slot] = r;
  md_select(target);
  // Raster elements keep run-time image handles or dynamic-array indexes in data word 6;
  // the copy must not share them with the source, whatever the sub-type.
  int32_t zero = 0;
  int32_t end = rec[MR_ELEMEND];
  // The walk steps from header to header and stops when a whole header no longer fits below the
  // end mark or inside the allocated array.
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end && off + EL_HDRWORDS - 1 <= ecap;
       off += EL_HDRWORDS) {
    ELEM_REF e{target, off};
    if (el_gettype(e) == 2050 && el_datlen(e) > 6) el_putwords(e, 1, 6, &zero);
  }
  status = 0;
}

void md_close(const int32_t& handle, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) {
    status = 9;
    return;
  }
  if (rec[MR_DATA] != 0) {
    int32_t h = handle;
    // The hooks run before anything is freed, so they can still read the model. Among them
    // md_clridmodel5 drops the cached id model when it is this handle.
    md_event(5, 1, &h, 0, nullptr, 0, nullptr);
    // The image handles and bitmaps the raster code holds for the model's elements.
    ras_mdrelease(h);
  }
  // The view-set nodes of the model go with it: a model loaded later into this slot must
  // not find them as its own set elements.
  md_vslistm(0, handle);
  md_free(handle, status);
}

void md_free(int32_t handle, int32_t& status) {
  addr32 ra = md_recaddr(handle);
  if (ra == 0) {
    status = 9;
  } else {
    status = 0;
    int32_t* rec = arena_as<int32_t>(ra);
    release(rec[MR_DATA]);
    rec[MR_DATA] = 0;
    // The count shrinks only when the model it points at is the one going away. The scan runs
    // downward to the next slot whose state is not 1: with count 5, slot 4 in state 1 and slot 3
    // not, it becomes 3; if none is found down to slot 2 it becomes 1.
    if (md_ctl.mdlcount > 0 && md_recaddr(md_ctl.mdlcount) == ra) {
      int32_t cnt = 1;
      for (int32_t s = md_ctl.mdlcount - 1; s >= 2; --s) {
        int32_t state = 1;
        md_slotstate(s, state);
        if (state != 1) {
          cnt = s;
          break;
        }
      }
      md_ctl.mdlcount = cnt;
    }
    release(rec[MR_ELEM]);
    rec[MR_ELEM] = 0;
    int32_t no = rec[MR_MDLNO];
    if (no >= 1 && no <= 255 && md_ctl.keepno == 0) {
      int32_t ent = md_numtab.hdl[no];
      // The number table entry is cleared only if it still names this slot and page, since the
      // number may have passed to another model. Page 0 in the handle matches the current page's
      // number.
      bool same_slot = (ent & 255) == slot_of(handle);
      bool same_page = page_of(ent) == page_of(handle) ||
                       (page_of(handle) == 0 && page_of(ent) == md_ctl.curpage);
      if (same_slot && same_page) md_numtab.hdl[no] = 0;
    }
    // The entries are found by comparing addresses, so this has to come before the block is given
    // back and its address can be used again.
    forget_record(ra);
    release(static_cast<int32_t>(ra));
  }
  // This runs even when there was no record, so the current handle does not stay on an empty slot.
  // The test for the alias slot avoids selecting it again.
  if (handle == md_ctl.curmdl && handle != MD_SLOT_ALIAS) md_select(MD_SLOT_ALIAS);
}

// ---- Modified flags -----------------------------------------------------------

extern "C" TAVRIN_API void upwasm(int32_t* mode, int32_t* handle, int32_t* value, int32_t* status) {
  // Modes 1 and 2 set the modified byte, for one model or for the user slots with flag byte 2 set,
  // and store any non-zero value as -1. Mode 3 reads it and leaves value unchanged without a
  // record. Modes 4 and 5 raise and lower the suppress counter, so such pairs can be nested and
  // extra calls of mode 5 do not take it below zero.
  if (mode == nullptr || status == nullptr) return;
  *status = 0;
  int32_t* rec = handle != nullptr ? md_recptr(*handle) : nullptr;
  switch (*mode) {
    case 1:
      if (rec != nullptr && value != nullptr) md_setflagbyte(rec, 1, *value != 0 ? -1 : 0);
      break;
    case 2:
      if (value == nullptr) break;
      for (int32_t s = 1; s <= md_ctl.mdlcount && s <= MD_USERSLOTS; ++s) {
        int32_t* r = md_recptr(s);
        if (r != nullptr && md_flagbyte(r, 2) != 0) md_setflagbyte(r, 1, *value != 0 ? -1 : 0);
      }
      break;
    case 3:
      if (rec != nullptr && value != nullptr) *value = md_flagbyte(rec, 1);
      break;
    case 4:
      ++md_ctl.suppress;
      break;
    case 5:
      if (md_ctl.suppress > 0) --md_ctl.suppress;
      break;
    default:
      break;
  }
}

extern "C" TAVRIN_API int32_t wasmod(int32_t* handle) {
  if (handle == nullptr) return 0;
  int32_t h = *handle;
  // Handle -1 asks about the current page and -2 about pages 1 to 4 as well; other values name one
  // model. The answer is -1 for modified and 0 otherwise.
  if (h != -1 && h != -2) return modified(md_recptr(h)) ? -1 : 0;
  MD_PAGE* cur = md_page(0);
  if (cur == nullptr) return 0;
  if (page_modified(cur)) return -1;
  if (h == -2) {
    for (int32_t p = 1; p <= 4; ++p) {
      MD_PAGE* pg = md_page(p);
      // The current page was tested above, so a page number sharing its entry is passed over.
      if (pg == nullptr || md_ctl.pages[p] == md_ctl.pages[0]) continue;
      if (page_modified(pg)) return -1;
    }
  }
  return 0;
}

// ---- Names and paths -------------------------------------------------------------

namespace {

// Status 9 means a user slot beyond the highest one counted and 8 covers the other empty handles:
// with a count of 3, slot 5 gives 9 and slot 2 gives 8.
int32_t empty_status(int32_t h) {
  int32_t slot = slot_of(h);
  return slot >= 1 && slot <= MD_USERSLOTS && slot > md_ctl.mdlcount ? 9 : 8;
}

}  // namespace

extern "C" TAVRIN_API int32_t gtcslt(int32_t* handle, char* text) {
  if (handle == nullptr || text == nullptr) return 8;
  int32_t h = *handle;
  MD_PAGE* cur = md_page(0);
  // Handle 0 means the overlay while one is loaded. Only this reader redirects it; stcslt, gtpath
  // and stpath use the handle as given.
  if (h == 0 && cur != nullptr && cur->rec[MD_SLOT_OVERLAY] != 0) h = MD_SLOT_OVERLAY;
  int32_t* rec = md_recptr(h);
  if (rec == nullptr) {
    text[0] = '\0';
    return empty_status(h);
  }
  get_field(rec, MR_NAMEBYTE, MR_NAMELEN, text);
  return 0;
}

extern "C" TAVRIN_API void stcslt(int32_t* handle, const char* text) {
  if (handle == nullptr) return;
  int32_t* rec = md_recptr(*handle);
  if (rec != nullptr) put_field(rec, MR_NAMEBYTE, MR_NAMELEN, text);
}

extern "C" TAVRIN_API int32_t gtpath(int32_t* handle, char* text) {
  if (handle == nullptr || text == nullptr) return 8;
  int32_t* rec = md_recptr(*handle);
  if (rec == nullptr) {
    text[0] = '\0';
    return empty_status(*handle);
  }
  get_field(rec, MR_PATHBYTE, MR_PATHLEN, text);
  return 0;
}

extern "C" TAVRIN_API void stpath(int32_t* handle, const char* text) {
  if (handle == nullptr) return;
  int32_t* rec = md_recptr(*handle);
  if (rec != nullptr) put_field(rec, MR_PATHBYTE, MR_PATHLEN, text);
}

void md_setname(const int32_t& handle, const char* text, const int32_t& len) {
  char field[81];
  // The text may be blank-padded and need not end in a NUL. It is cut to 80 characters and its
  // trailing blanks are dropped, so "PART  " with length 6 is stored as "PART"; the extra byte of
  // field holds the NUL for a full 80.
  std::memset(field, ' ', 80);
  int32_t n = len < 0 ? 0 : len > 80 ? 80 : len;
  for (int32_t i = 0; i < n && text[i] != '\0'; ++i) field[i] = text[i];
  field[ut_lentrim(field, 80)] = '\0';
  int32_t h = handle;
  stcslt(&h, field);
}

// ---- Views -------------------------------------------------------------------------

extern "C" TAVRIN_API void getvdt(int32_t* kind, int32_t ref[2]) {
  if (kind == nullptr || ref == nullptr) return;
  int32_t m = md_ctl.curmdl;
  int32_t* rec = md_recptr(m);
  // An overlay without a view record has no view of its own to report, so the active model is used
  // instead. The choice then falls in the order view record (kind 2), auxiliary view (1), main
  // view (0).
  if (m == MD_SLOT_OVERLAY && rec != nullptr && rec[MR_VIEWREC] == 0) {
    int32_t mode = 1;
    actvmd(&mode, &m);
    rec = md_recptr(m);
  }
  ref[0] = m;
  if (rec == nullptr) {
    *kind = 0;
    ref[1] = 0;
  } else if (rec[MR_VIEWREC] != 0) {
    *kind = 2;
    ref[1] = rec[MR_VIEWREC];
  } else if (rec[MR_AUXVIEW] != 0) {
    *kind = 1;
    ref[1] = rec[MR_AUXVIEW];
  } else {
    *kind = 0;
    ref[1] = rec[MR_MAINVIEW];
  }
}

extern "C" TAVRIN_API void getplt(int32_t ref[2]) {
  if (ref == nullptr) return;
  int32_t kind = 0;
  int32_t v[2] = {0, 0};
  getvdt(&kind, v);
  // For kinds 0 and 1 the answer is root entry 5 of the model, or of the overlay in overlay modes
  // 1 and 2 when the slot lies below MD_SLOT_SYMSRC. For kind 2 it is the element the view lists
  // for type 41.
  if (kind == 0 || kind == 1) {
    int32_t m = v[0];
    if ((md_ctl.ovmode == 1 || md_ctl.ovmode == 2) && slot_of(m) < MD_SLOT_SYMSRC)
      m = MD_SLOT_OVERLAY;
    ELEM_REF r{0, 0};
    int32_t st = 0;
    md_rootent(m, 5, r, st);
    ref[0] = st == 0 ? r.hdl : 0;
    ref[1] = st == 0 ? r.off : 0;
    return;
  }
  ELEM_REF view{v[0], v[1]};
  int32_t k = 0, st = 1;
  int32_t words[3] = {0, 0, 0};
  el_typeinfo(view, 41, k, words, st);
  // A view that lists itself counts as having no such element.
  if (st == 0 && words[0] != 0 && words[0] != view.off) {
    ref[0] = view.hdl;
    ref[1] = words[0];
  } else {
    ref[0] = ref[1] = 0;
  }
}

void md_curview(const int32_t& mode, ELEM_REF& ref) {
  // Overlay mode 2 selects the overlay for every caller, overlay mode 1 only for callers passing
  // mode 1.
  int32_t m =
      (md_ctl.ovmode == 2 || (mode == 1 && md_ctl.ovmode == 1)) ? MD_SLOT_OVERLAY : md_ctl.curmdl;
  int32_t st = 0;
  md_rootent(m, 9, ref, st);
  // The handle is set after the look-up, so the caller learns which model was consulted even if no
  // entry was found.
  ref.hdl = m;
}

int32_t md_viewno() {
  ELEM_REF view{0, 0};
  md_curview(0, view);
  if (view.off == 0) return 0;
  int32_t number = 0, st = 0;
  el_viewno(view, number, st);
  return st == 0 ? number : 0;
}

void md_setview(const ELEM_REF& ref) {
  int32_t* rec = md_recptr(ref.hdl);
  if (rec == nullptr) return;
  // The comparison must precede the store, because only a real change of view marks the related
  // element.
  bool changed = rec[MR_MAINVIEW] != ref.off;
  rec[MR_MAINVIEW] = ref.off;
  if (!changed) return;
  ELEM_REF found{0, 0};
  mf_find2000(ref, found);
  if (found.off != 0) mf_marktype2000(3, found);
}

void md_setauxview(const int32_t& flag, const ELEM_REF& ref) {
  int32_t* rec = md_recptr(ref.hdl);
  if (rec != nullptr) rec[MR_AUXVIEW] = flag != 0 ? ref.off : 0;
}

int32_t md_getauxview(const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : rec[MR_AUXVIEW];
}

void md_getw29(TEXT16* name, int32_t& index, ELEM_REF& ref) {
  int32_t m = md_ctl.ovmode != 0 ? MD_SLOT_OVERLAY : md_ctl.curmdl;
  int32_t* rec = md_recptr(m);
  ref = ELEM_REF{m, rec != nullptr ? rec[MR_TEXTREC] : 0};
  index = rec != nullptr ? rec[MR_TEXTIDX] : 0;
  if (name == nullptr) return;
  name[0] = TX_END;
  if (ref.off == 0) return;
  // The name is given up to 21 characters.
  TEXT16 full[EL_NAME16MAX + 1];
  int32_t st = 0;
  el_getname16(ref, full, st);
  int32_t n = 0;
  while (n < 21 && full[n] != TX_END) {
    name[n] = full[n];
    ++n;
  }
  name[n] = TX_END;
}

void md_setw29(const int32_t& index, const ELEM_REF& ref, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(ref.hdl);
  if (rec == nullptr) return;
  rec[MR_TEXTIDX] = index;
  rec[MR_TEXTREC] = ref.off;
  if (md_ctl.ovmode == 0 || slot_of(ref.hdl) != MD_SLOT_OVERLAY) return;
  // A change on the overlay is carried to the loaded user slots. The index is shared but offsets
  // differ between models, so each slot looks the index up in its own root entry 7 and gets 0 if
  // that has no such word.
  for (int32_t s = 1; s <= MD_USERSLOTS; ++s) {
    int32_t* r = md_recptr(s);
    if (r == nullptr) continue;
    r[MR_TEXTIDX] = index;
    ELEM_REF list{0, 0};
    int32_t st = 0, off = 0;
    md_rootent(s, 7, list, st);
    if (st == 0 && index >= 0 && index < el_datlen(list)) el_getwords(list, 1, index, &off);
    r[MR_TEXTREC] = off;
  }
}

// ---- Flags and other words ------------------------------------------------------

void md_setvisflag(const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  bool hide = false;
  // The byte becomes 0 only in an overlay mode and for a model other than the current one: when
  // its flag byte 2 is clear, or when its main view does not compare equal to the current model's.
  // A model flag of 2 skips the comparison.
  if (md_ctl.ovmode != 0 && handle != 0 && handle != md_ctl.curmdl) {
    bool member = md_flagbyte(rec, 2) != 0;
    bool differs = false;
    int32_t flag = 0;
    if (member && mf_mdlflag(flag) != 2) {
      int32_t* cur = md_recptr(md_ctl.curmdl);
      int32_t st = 1;
      if (cur != nullptr)
        el_cmpelem(ELEM_REF{handle, rec[MR_MAINVIEW]}, ELEM_REF{md_ctl.curmdl, cur[MR_MAINVIEW]},
                   st);
      differs = st != 0;
    }
    hide = !member || differs;
  }
  md_setflagbyte(rec, 3, hide ? 0 : 1);
}

int32_t md_getvisflag(const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : md_flagbyte(rec, 3);
}

void md_setflag(const int32_t& mode, const int32_t& handle, int32_t& value) {
  int32_t* rec = md_recptr(handle);
  if (mode == 1) {
    value = rec != nullptr && md_flagbyte(rec, 2) != 0 ? -1 : 0;
  } else if (mode == 2 && rec != nullptr) {
    md_setflagbyte(rec, 2, value != 0 ? -1 : 0);
  }
}

int32_t md_getsetflag(const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : md_flagbyte(rec, 2);
}

int32_t md_getflag88(const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : md_flagbyte(rec, 0);
}

void md_getflag88r(const int32_t& handle, int32_t& out) {
  out = md_getflag88(handle);
}

void md_setflag88(const int32_t& handle, const int32_t& byte) {
  int32_t* rec = md_recptr(handle);
  if (rec != nullptr) md_setflagbyte(rec, 0, byte);
}

void md_w20(const int32_t& mode, const int32_t& handle, int32_t& value) {
  int32_t* rec = md_recptr(handle);
  if (mode == 1) {
    value = rec == nullptr ? 0 : rec[MR_SLOTVAL];
  } else if (mode == 2 && rec != nullptr && value >= -230 && value <= 230) {
    rec[MR_SLOTVAL] = value;
  }
}

namespace {
int32_t recword(int32_t h, int32_t w) {
  int32_t* rec = md_recptr(h);
  return rec == nullptr ? 0 : rec[w];
}
}  // namespace

int32_t md_getw19(const int32_t& handle) {
  return recword(handle, MR_COLOUR);
}
int32_t md_getw20(const int32_t& handle) {
  return recword(handle, MR_SLOTVAL);
}
int32_t md_getw21(const int32_t& handle) {
  return recword(handle, MR_LEVEL);
}

void md_setw19(const int32_t& handle) {
  if (handle == 0 || md_recptr(handle) == nullptr) return;
  int32_t state = 1;
  md_slotstate(slot_of(handle), state);
  // Only a slot in state 0 has its colour word refreshed, from word 2 of its list entry; a failed
  // read keeps the old colour.
  if (state != 0) return;
  ELEM_REF ref{0, 0};
  md_listent(slot_of(handle), ref);
  int32_t entry[DT_ENTRYWORDS] = {}, st = 0;
  dt_getsubent(ref, entry, nullptr, nullptr, st);
  if (st == 0) md_recptr(handle)[MR_COLOUR] = entry[2];
}

int32_t md_dataidx(const int32_t& handle) {
  return recword(handle, MR_DATAIDX);
}
int32_t md_elemidx(const int32_t& handle) {
  return recword(handle, MR_ELEMIDX);
}
int32_t md_datasize(const int32_t& handle) {
  return recword(handle, MR_DATAEND);
}
int32_t md_elemused(const int32_t& handle) {
  return recword(handle, MR_ELEMEND);
}
int32_t md_getfree(const int32_t& handle) {
  return recword(handle, MR_FREE);
}

void md_setfree(const int32_t& handle, const int32_t& value) {
  int32_t* rec = md_recptr(handle);
  if (rec != nullptr) rec[MR_FREE] = value;
}

// ---- Id counters --------------------------------------------------------------

void md_resetidx(const int32_t& value, const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  // Each counter word holds its class number k above bit 26 and a 27-bit count below. Class 3
  // starts at 3 * 134217728 = 402653184. The start value goes only into the count of class 0.
  for (int32_t k = 0; k < 10; ++k)
    rec[MR_IDCTR + k] = static_cast<int32_t>(static_cast<uint32_t>(k) << 27);
  if (value != 0)
    rec[MR_IDCTR] = static_cast<int32_t>(
        word_setbits(static_cast<uint32_t>(rec[MR_IDCTR]), 0, 27, static_cast<uint32_t>(value)));
}

void md_nextid(const int32_t& type, const int32_t& handle, int32_t& id, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(handle);
  int32_t k = 1;
  el_storclass(type, k);
  if (rec == nullptr) {
    id = 0;
    return;
  }
  uint32_t w = static_cast<uint32_t>(rec[MR_IDCTR + k]);
  // The count wraps to 0 after 134217727 instead of spilling into the class bits. For class 1 with
  // count 5 the new id is 134217728 + 6 = 134217734.
  uint32_t count = (word_bits(w, 0, 27) + 1u) & word_mask(27);
  w = (static_cast<uint32_t>(k) << 27) | count;
  rec[MR_IDCTR + k] = static_cast<int32_t>(w);
  id = static_cast<int32_t>(w);
}

void md_getid(const int32_t& handle, const int32_t& k, int32_t& id) {
  int32_t* rec = md_recptr(handle);
  id = rec != nullptr && k >= 0 && k <= 9 ? rec[MR_IDCTR + k] : 0;
}

void md_splitid(const int32_t& id, int32_t& k, int32_t& count) {
  // This undoes the packing: 402653191 gives class 3 and count 7. The count is sign-extended from
  // 27 bits, so a field of all ones reads as -1.
  k = id >> 27;
  count = el_sext(word_bits(static_cast<uint32_t>(id), 0, 27), 27);
}

void md_saveidx(const int32_t& handle, int32_t& status) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) {
    status = 9;
    return;
  }
  int32_t words[10];
  std::memcpy(words, rec + MR_IDCTR, sizeof words);
  // Modes 4 and 5 bracket the write with the suppress counter and must stay paired on every path.
  // The existing sub-block is overwritten if possible, and status 1 leads to storing a new one.
  // The counters are then read back, so the status returned is that of md_loadidx.
  int32_t m4 = 4, m5 = 5, v = 0, st = 0;
  int32_t h = handle;
  upwasm(&m4, &h, &v, &st);
  ELEM_REF root{handle, 1};
  el_subset(root, 7, 0, 3, 10, words, status);
  if (status == 1) el_putsub(root, 7, 0, 3, 10, words, status);
  upwasm(&m5, &h, &v, &st);
  md_loadidx(handle, status);
}

void md_loadidx(const int32_t& handle, int32_t& status) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) {
    status = 9;
    return;
  }
  int32_t vals[10] = {};
  int32_t form = 0, nread = 0;
  el_propget(ELEM_REF{handle, 1}, 7, 0, 10, 0, form, vals, nread, status);
  if (status == 0)
    for (int32_t k = 0; k < nread && k < 10; ++k) rec[MR_IDCTR + k] = vals[k];
}

// ---- Element helpers kept with the records --------------------------------------

void el_viewno(const ELEM_REF& e, int32_t& number, int32_t& status) {
  status = 0;
  number = 0;
  int32_t m = e.hdl == 0 ? md_ctl.curmdl : e.hdl;
  int32_t* rec = md_recptr(m);
  if (slot_of(m) == MD_SLOT_OVERLAY && rec != nullptr && rec[MR_VIEWREC] == 0) {
    int32_t mode = 1;
    actvmd(&mode, &m);
    rec = md_recptr(m);
  }
  if (rec == nullptr) {
    status = 1;
    return;
  }
  int32_t type = e.off == 0 ? 0 : el_gettype(e);
  // Elements of these types need no view element: the number comes from the set search while a
  // filter is active and is 1 otherwise.
  if (type >= 10000 && type <= 19999) {
    int32_t flag = 0, st = 0;
    ELEM_REF frec{0, 0};
    md_getfiltrec(flag, frec, st);
    if (flag != 0) {
      int32_t v2 = 0;
      ELEM_REF set{0, 0};
      el_findset(e, number, v2, set, status);
    } else {
      number = 1;
    }
    return;
  }
  int32_t v = 0;
  // Type 20600 is itself the view element, type 2004 uses the model's auxiliary or main view, and
  // other elements name their view through their link.
  if (type == 20600)
    v = e.off;
  else if (type == 2004)
    v = rec[MR_AUXVIEW] != 0 ? rec[MR_AUXVIEW] : rec[MR_MAINVIEW];
  else
    v = e.off == 0 ? 0 : el_getlink(e);
  ELEM_REF ve{m, v};
  if (rec[MR_VIEWREC] != 0) {
    int32_t st = 0;
    el_memberpos(ve, ELEM_REF{m, rec[MR_VIEWCONT]}, number, st);
    // Positions in a view container are moved up by 300, so position 2 is reported as 302.
    if (st == 0) number += 300;
    status = st;
  } else if (rec[MR_AUXVIEW] != 0 && type != 20600) {
    md_findmember(ve, number);
    if (number == 0) status = 1;
  } else {
    int32_t form = 0, nread = 0, st = 0, val = 0;
    el_propget(ve, 3, 0, 1, 0, form, &val, nread, st);
    // Only the low 16 bits are the number. A value that cannot be read gives number 0 with status
    // still 0, unlike the auxiliary case above.
    number = st == 0 ? (val & 0xFFFF) : 0;
  }
}

void el_byname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status) {
  // The name is exactly four bytes without a NUL; a local copy goes through the call and is
  // written back afterwards, whatever the status.
  char field[4];
  std::memcpy(field, name, 4);
  el_getname4(mode, field, e, status);
  std::memcpy(name, field, 4);
}

void el_putval3(const ELEM_REF& e, const int32_t& value, int32_t& status) {
  // Only the low 16 bits are stored, so 65537 becomes 1.
  int32_t v = value & 0xFFFF;
  el_putblock(e, 3, 0, 1, &v, status);
}

void el_get3vals(const ELEM_REF& e, int32_t* values, int32_t& status) {
  int32_t kind2 = 0, form = 0, count = 0, st = 0;
  el_getvals(e, 3, 0, kind2, form, count, values, 3, st);
  status = st != 0 ? 1 : 0;
}

void el_getname40(const ELEM_REF& e, char* text, int32_t& status, const int32_t& len) {
  // The result is blank-padded to len and gets no NUL; on failure it stays all blanks.
  if (len > 0) std::memset(text, ' ', static_cast<std::size_t>(len));
  int32_t vals[5] = {};
  int32_t form = 0, nread = 0;
  el_propget(e, 3, 0, 5, 0, form, vals, nread, status);
  if (status == 3) status = 1;
  if (status != 0) return;
  char field[40];
  std::memset(field, ' ', sizeof field);
  // Five words give at most 20 characters; the rest of the field stays blank and is trimmed off
  // below.
  std::memcpy(field, vals, 4u * static_cast<uint32_t>(nread < 5 ? nread : 5));
  int32_t n = ut_lentrim(field, 40);
  for (int32_t i = 0; i < n && i < len; ++i) text[i] = field[i];
}

int32_t el_getowner(const ELEM_REF& e) {
  return el_getlink(e);
}

// ---- Helpers used by neighbouring subsystems -----------------------------------

int32_t gi_keeprc(const int32_t& err) {
  // These four codes are kept as the last error and answered with 1. Any other code, 0 included,
  // clears the last error.
  if (err == 5 || err == 205 || err == 209 || err == 250) {
    phstat.lasterr = err;
    return 1;
  }
  phstat.lasterr = 0;
  return 0;
}

int32_t md_setrc(const int32_t& err) {
  return gi_keeprc(err);
}

int32_t ctx_getw1() {
  return ctx_rec.w[CX_MODE];
}
