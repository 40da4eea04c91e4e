/*
 * Finds, reads and fills the directory that a model keeps in the data block of its element at
 * offset 1. Each directory word is the offset of another element of the same model, and most
 * lookups go through md_rootent with a 0-based word index. Where an entry is itself a list,
 * words_of gives direct access to its values. The routines share md_ctl: its current model stands
 * in where a handle has zero in its low 16 bits, and with_model switches it for a block of work
 * and puts it back. Records are created first, then attached to the directory, and deleted again
 * if attaching fails.
 */
#include "model/root.h"

#include <cstring>

#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/stdrecs.h"
#include "model/usecount.h"
#include "modelfile/io/mfload.h"
#include "modelfile/mfrecs.h"
#include "modelfile/mfstore.h"
#include "session/ctxmode.h"

namespace {

// Words of the 4501 record: md_mkhdr fills indexes 0 to 12, and md_stamphdr refuses a shorter
// block.
constexpr int32_t kHdrWords = 13;
// 18 words make 72 characters, which is the room a caller of gmdtxt must supply.
constexpr int32_t kTextWords = 18;

int32_t model_of(int32_t h) {
  return (h & 0xFFFF) == 0 ? md_ctl.curmdl : h;
}

// A header slot in use in the element's model.
bool live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  // The slot test must come first, because el_hdrp indexes the record with the offset as given.
  return el_slotok(rec, e.off) && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

// The member words of a list element (its data values), nullptr when it has none.
int32_t* words_of(const ELEM_REF& e, int32_t& n) {
  // Zeroed before the checks, so a nullptr result goes with length 0.
  n = 0;
  int32_t* rec = md_recptr(e.hdl);
  if (!el_slotok(rec, e.off)) return nullptr;
  const int32_t d = el_hdrp(rec, e.off)[EH_DATA];
  if (d == 0) return nullptr;
  int32_t* b = md_datw(rec, d);
  // Word 0 counts the whole block including its two leading words: a stored 20 means 18 values,
  // starting at b + 2.
  n = b[0] - 2;
  return b + 2;
}

// Runs f with the handle's model current and restores the previous current model.
template <typename F>
void with_model(int32_t handle, F&& f) {
  int32_t saved = md_ctl.curmdl;
  int32_t savedpage = md_ctl.curpage;
  // With zero in the low 16 bits f runs in the model that is already current.
  if ((handle & 0xFFFF) != 0) md_select(handle);
  // f must not let an exception out: the restore below is plain code reached only when f returns,
  // so pmdtxt catches inside its lambda.
  f();
  if (md_ctl.curpage != savedpage) md_setpage(savedpage);
  md_select(saved);
}

}  // namespace

// Status is 0 only for a non-empty entry. Otherwise it is -1 and ref keeps the handle with offset
// 0, so callers can test either one.
void md_rootent(const int32_t& handle, const int32_t& n, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{handle, 0};
  status = -1;
  int32_t len = 0;
  int32_t* w = words_of(ELEM_REF{handle, 1}, len);
  if (w == nullptr || n < 0 || n >= len) return;
  ref.off = w[n];
  // An entry of a damaged model that names no header of the element array counts as empty.
  if (ref.off != 0 && !el_slotok(md_recptr(handle), ref.off)) ref.off = 0;
  status = ref.off != 0 ? 0 : -1;
}

void md_setrootent(const int32_t& kind, const int32_t& p, const ELEM_REF& cont,
                   const ELEM_REF& elem, const int32_t& /*unused*/, int32_t& status) {
  status = 0;
  // The directory stores a bare offset without a model, so both elements must lie in the same
  // loaded record. Addresses are compared, not handles, so different handles of one record pass.
  if (md_recaddr(cont.hdl) == 0 || md_recaddr(cont.hdl) != md_recaddr(elem.hdl) || !live(cont) ||
      !live(elem)) {
    status = 1;
    return;
  }
  // Kind 3 skips a leading word, so p = 0 writes word 1. For other kinds p counts from 1: pmdtxt
  // passes 5, which writes word 4, the entry that md_rootent reads with n = 4.
  int32_t idx = kind == 3 ? p + 1 : p - 1;
  if (idx < 0) {
    status = 1;
    return;
  }
  if (el_datlen(cont) <= idx) {
    // Word idx must exist before it is written, hence a length of idx + 1. If growing fails,
    // neither the list nor the element has been changed.
    el_datresize(1, cont, idx + 1, status);
    if (status != 0) return;
  }
  el_putwords(cont, 1, idx, &elem.off);
  // An element that stands in another owner's chained member list (a view's or a group's)
  // leaves it first: a member whose owner link names someone else would end that list's walk.
  const int32_t* eh = el_hdrc(elem);
  // Both chain links must be set for the element to count as chained; being moved within the same
  // owner leaves the chain alone.
  if (eh[EH_OWNER] != 0 && eh[EH_OWNER] != cont.off && eh[EH_PREV] != 0 && eh[EH_NEXT] != 0) {
    int32_t okind = -1, otype = 0, st = 0;
    ELEM_REF old{0, 0};
    el_ownerkind(elem, okind, old, otype, st);
    int32_t from = 0;
    if (st == 0 && (okind == 0 || okind == 1)) el_unlinkowner(elem, from);
  }
  // Written last, since the steps above still read the old owner.
  el_hdrw(elem)[EH_OWNER] = cont.off;
}

// n counts from 1 and the list has two leading words, so entry n is word n + 1. With 10 words n
// may run from 1 to 8. Out of range gives {0, 0}, while an empty entry gives the model handle with
// offset 0.
void md_listent(const int32_t& n, ELEM_REF& ref) {
  int32_t m = md_ctl.ovmode != 0 ? MD_SLOT_OVERLAY : md_ctl.curmdl;
  ref = ELEM_REF{0, 0};
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(m, 16, list, st);
  int32_t len = 0;
  int32_t* w = st == 0 ? words_of(list, len) : nullptr;
  if (w == nullptr || n < 1 || n > len - 2) return;
  ref = ELEM_REF{m, w[n + 1]};
}

// States: 0 the slot holds a model, 1 it is empty, 2 it is empty but the overlay model's list has
// an entry for it, 3 the number is out of range.
void md_slotstate(const int32_t& slot, int32_t& state) {
  if (slot < 1 || slot > MD_USERSLOTS) {
    state = 3;
    return;
  }
  if (md_recaddr(slot) != 0) {
    state = 0;
    return;
  }
  state = 1;
  if (md_ctl.ovmode == 0) return;
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(MD_SLOT_OVERLAY, 16, list, st);
  int32_t len = 0;
  int32_t* w = st == 0 ? words_of(list, len) : nullptr;
  if (w == nullptr || slot > len - 2) return;
  if (w[slot + 1] > 0) state = 2;
}

// Same as md_rootent for word 18, except that a zero handle is resolved to the current model and
// failure is reported as 1 instead of -1.
void md_rootent19(const int32_t& handle, ELEM_REF& ref, int32_t& status) {
  int32_t m = model_of(handle);
  md_rootent(m, 18, ref, status);
  ref.hdl = m;
  if (status != 0) {
    ref.off = 0;
    status = 1;
  }
}

// Reads word 11. A zero handle means the overlay slot only in modes 1 and 2, whereas md_listent
// uses it for any non-zero mode.
void md_rootent12(const int32_t& handle, ELEM_REF& ref) {
  int32_t m = handle;
  if ((handle & 0xFFFF) == 0)
    m = md_ctl.ovmode == 1 || md_ctl.ovmode == 2 ? MD_SLOT_OVERLAY : md_ctl.curmdl;
  int32_t st = 0;
  md_rootent(m, 11, ref, st);
  // A model without the entry names no element, not itself: a reference (m, 0) would pass
  // for an element of model m where callers compare models (the display-request hook).
  ref.hdl = ref.off != 0 ? m : 0;
}

void md_nextroot(const ELEM_REF& e, ELEM_REF& next) {
  int32_t m = model_of(e.hdl);
  next = ELEM_REF{m, 0};
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(m, 0, list, st);
  int32_t n = 0;
  int32_t* w = st == 0 ? words_of(list, n) : nullptr;
  if (w == nullptr) return;
  // Stays -1 for offset 0 and also for an element missing from the list; both start the search at
  // the first word.
  int32_t from = -1;
  if (e.off != 0)
    for (int32_t i = 0; i < n; ++i)
      if (w[i] == e.off) {
        from = i;
        break;
      }
  // From the element's position (or before the first), wrapping from the last to the first.
  // A word that names no header slot (a damaged directory) counts as empty.
  const int32_t* rec = md_recptr(m);
  // k reaches n, so the element itself is tried last: with n = 3 and from = 1 the order is 2, 0,
  // 1. A sole entry therefore gets itself back.
  for (int32_t k = 1; k <= n; ++k) {
    int32_t i = from < 0 ? k - 1 : (from + k) % n;
    if (w[i] != 0 && el_slotok(rec, w[i])) {
      next.off = w[i];
      return;
    }
  }
}

void md_nextrootnm(const ELEM_REF& e, ELEM_REF& next, char* name) {
  md_nextroot(e, next);
  // Blanked before the early return, so a missing successor yields 40 blanks.
  std::memset(name, ' ', 40);
  if (next.off == 0) return;
  int32_t st = 0;
  el_getname40(next, name, st, 40);
}

void el_rootpos(const ELEM_REF& e, ELEM_REF& next, int32_t& pos) {
  int32_t m = model_of(e.hdl);
  next = ELEM_REF{m, 0};
  pos = 0;
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(m, 1, list, st);
  int32_t n = 0;
  int32_t* w = st == 0 ? words_of(list, n) : nullptr;
  if (w == nullptr) return;
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i)
    if (w[i] != 0) {
      first = i;
      break;
    }
  if (first < 0) return;
  int32_t at = first;
  if (e.off != 0) {
    int32_t me = -1;
    for (int32_t i = 0; i < n; ++i)
      if (w[i] == e.off) {
        me = i;
        break;
      }
    // Unlike md_nextroot, an element that is not in the list gives no result.
    if (me < 0) return;
    // Default for wrapping round. In a list 5, 0, 9 the successor of 5 is 9 at pos 3, and the
    // successor of 9 is 5 at pos 1; empty words count in pos.
    at = first;
    for (int32_t i = me + 1; i < n; ++i)
      if (w[i] != 0) {
        at = i;
        break;
      }
  }
  next.off = w[at];
  pos = at + 1;
}

// Status 2 means an unsuitable container type, 1 that the element was not found. Test the status
// and not pos, as 0 is a valid position in a 3100 container.
void el_memberpos(const ELEM_REF& e, const ELEM_REF& cont, int32_t& pos, int32_t& status) {
  pos = 0;
  int32_t t = el_gettype(cont);
  int32_t start = 0;
  if (t == 3100)
    start = 1;
  else if (t != 3002 && t != 3003 && t != 3102 && t != 4001) {
    status = 2;
    return;
  }
  status = 1;
  int32_t n = 0;
  int32_t* w = words_of(cont, n);
  for (int32_t i = start; w != nullptr && i < n; ++i)
    if (w[i] == e.off) {
      // In a 3100 container word 0 is skipped and word 1 is position 0; in the other types word 0
      // is position 1.
      int32_t index = i - start;
      pos = t == 3100 ? index : index + 1;
      status = 0;
      return;
    }
}

void md_mdlbyno(int32_t& number, ELEM_REF& ref, int32_t& status) {
  int32_t m = md_ctl.curmdl;
  ref = ELEM_REF{m, 0};
  status = 1;
  int32_t* rec = md_recptr(m);
  if (rec == nullptr) return;
  ELEM_REF list{m, 0};
  int32_t k = number;
  // Numbers from 300 up address the view container, so 302 asks for its component 2. Without such
  // a container the number is looked up unchanged in the list of entry 1.
  if (number >= 300 && rec[MR_VIEWCONT] != 0) {
    list.off = rec[MR_VIEWCONT];
    k -= 300;
  } else {
    int32_t st = 0;
    md_rootent(m, 1, list, st);
    if (st != 0) return;
  }
  if (!live(list)) return;
  int32_t st = 0;
  el_getcomp(list, k, ref, st);
  ref.hdl = m;
  // For -1 a positive status from el_getcomp is a result, not an error: it is handed back through
  // number.
  if (k == -1) {
    if (st > 0) {
      number = st;
      status = 0;
    } else {
      ref.off = 0;
    }
    return;
  }
  status = st == 0 ? 0 : 1;
  if (status != 0) ref.off = 0;
}

void md_curlist(const int32_t& handle, int32_t& kind, ELEM_REF& ref, int32_t& status) {
  kind = 0;
  ref = ELEM_REF{0, 0};
  status = 1;
  with_model(handle, [&] {
    int32_t m = md_ctl.curmdl;
    int32_t* rec = md_recptr(m);
    if (rec == nullptr) return;
    int32_t flag = 0, st = 0;
    ELEM_REF frec{0, 0};
    md_getfiltrec(flag, frec, st);
    // A set flag decides alone. If its record is missing the status is 1, with no fallback to the
    // views below.
    if (flag != 0) {
      kind = 2;
      ref = frec;
      status = st == 0 && frec.off != 0 ? 0 : 1;
      return;
    }
    if (rec[MR_AUXVIEW] != 0) {
      kind = 1;
      ref = ELEM_REF{m, rec[MR_AUXVIEW]};
    } else {
      kind = 0;
      ref = ELEM_REF{m, rec[MR_MAINVIEW]};
    }
    status = ref.off != 0 ? 0 : 1;
  });
}

void md_getdefrec(const int32_t& mode, const ELEM_REF& e, ELEM_REF& found, int32_t* values,
                  const int32_t& cap) {
  // Cleared before e is read, so a caller stepping through records must not pass one variable as
  // both.
  found = ELEM_REF{0, 0};
  ELEM_REF f{0, 0};
  // Offset 0 starts at the first record, chosen by mode; any other offset steps to the next member
  // and ignores mode. found is set only once the values are read, so offset 0 is the sign of
  // failure.
  if (e.off == 0) {
    ELEM_REF base{0, 0};
    int32_t st = 0;
    md_rootent19(e.hdl, base, st);
    if (st != 0) return;
    int32_t kind = 0, w[3] = {}, key = mode == 0 ? 2002 : 2005;
    el_typeinfo(base, key, kind, w, st);
    if (st != 0 || w[0] == 0) return;
    f = ELEM_REF{base.hdl, w[0]};
  } else {
    el_nextmember(e, f);
    if (f.off == 0) return;
  }
  int32_t kind2 = 0, form = 0, count = 0, st = 0;
  el_getvals(f, 7, 0, kind2, form, count, values, cap, st);
  if (st != 0) return;
  found = f;
}

void md_mkhdr(const int32_t& handle, const int32_t& v1, const int32_t& v2, int32_t& status) {
  status = 1;
  with_model(handle, [&] {
    int32_t m = md_ctl.curmdl;
    int32_t* rec = md_recptr(m);
    if (rec == nullptr) return;
    int32_t desc[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF h{0, 0};
    int32_t idx = 0;
    el_create(desc, kHdrWords, h, idx, status);
    if (status != 0) return;
    // Member 4 is the word that md_stamphdr reads back as entry 3.
    el_addmember(ELEM_REF{m, 1}, 4, h, status);
    if (status != 0) {
      int32_t st = 0;
      // Without this the new element would stay in the model with nothing referring to it.
      el_delete(h, st);
      return;
    }
    // Fetched again, so that no pointer from before the create and add calls is used.
    rec = md_recptr(m);
    int32_t w[kHdrWords] = {};
    w[0] = md_flagbyte(rec, 0);
    word_putflt(&w[1], static_cast<float>(curupi()));
    w[2] = v1;
    w[3] = v2;
    w[5] = 7 | (7 << 16);
    w[6] = 1 << 7;
    int32_t bits = 0;
    ini_ctxmode(2, 0, bits);
    // The three words start equal but diverge in md_stamphdr: 7 is left as it is, 8 is replaced
    // and 9 collects bits.
    w[7] = w[8] = w[9] = bits;
    w[10] = w[11] = 29;
    w[12] = 0x20000000;
    el_putwords(h, kHdrWords, 0, w);
  });
}

void md_stamphdr(const int32_t& handle, const int32_t& bits, int32_t& status) {
  status = 1;
  ELEM_REF h{0, 0};
  int32_t st = 0;
  md_rootent(handle, 3, h, st);
  // The header record must be there and hold all 13 words before anything is read.
  if (st != 0 || !live(h) || el_datlen(h) < kHdrWords) return;
  int32_t* rec = md_recptr(handle);
  int32_t w[kHdrWords];
  // A counter, so suppression nests; no return may be added before the matching decrement.
  ++md_ctl.suppress;
  el_getwords(h, kHdrWords, 0, w);
  w[0] = md_flagbyte(rec, 0);
  // Only the low half becomes 7, so 0x00050003 turns into 0x00050007.
  w[5] = static_cast<int32_t>((static_cast<uint32_t>(w[5]) & 0xFFFF0000u) | 7u);
  w[6] |= 1 << 7;
  w[8] = bits;
  // Stamping with 1 and then 4 leaves 4 in word 8, while word 9 holds at least 5.
  w[9] |= bits;
  w[11] = 29;
  w[12] |= 0x20000000;
  el_putwords(h, kHdrWords, 0, w);
  --md_ctl.suppress;
  status = 0;
}

extern "C" TAVRIN_API void gmdtxt(int32_t* handle, char* text) {
  if (handle == nullptr || text == nullptr) return;
  // Done before any lookup, so a missing or short text reads as blanks. No terminating zero is
  // written.
  std::memset(text, ' ', 4 * kTextWords);
  ELEM_REF t{0, 0};
  int32_t st = 0;
  md_rootent(*handle, 4, t, st);
  if (st != 0 || !live(t)) return;
  int32_t n = el_datlen(t);
  if (n > kTextWords) n = kTextWords;
  if (n > 0) std::memcpy(text, el_datablk(t) + 2, 4u * static_cast<uint32_t>(n));
}

extern "C" TAVRIN_API void pmdtxt(int32_t* handle, const char* text) {
  if (handle == nullptr || text == nullptr) return;
  int32_t w[kTextWords];
  char* c = reinterpret_cast<char*>(w);
  std::memset(c, ' ', sizeof w);
  // Stops at the terminator or after 72 characters; the rest stays blank, so a shorter text fully
  // replaces a longer one.
  for (std::size_t k = 0; k < sizeof w && text[k] != '\0'; ++k) c[k] = text[k];
  int32_t h = *handle;
  // A handle of an empty slot selects nothing, so the text would land in the current model.
  if ((h & 0xFFFF) != 0 && md_recptr(h) == nullptr) return;
  with_model(h, [&] {
    try {
      int32_t m = md_ctl.curmdl;
      if (md_recptr(m) == nullptr) return;
      ELEM_REF t{0, 0};
      int32_t st = 0;
      md_rootent(m, 4, t, st);
      if (st != 0) {
        int32_t desc[8] = {4502, 0, 0, 0, 0, 0, 0, 0};
        int32_t idx = 0;
        el_create(desc, kTextWords, t, idx, st);
        if (st != 0) return;
        md_setrootent(1, 5, ELEM_REF{m, 1}, t, 0, st);
        if (st != 0) {
          int32_t s2 = 0;
          el_delete(t, s2);
          return;
        }
      }
      // An existing record may be shorter than the 18 words written below.
      if (el_datlen(t) < kTextWords) {
        el_datresize(1, t, kTextWords, st);
        if (st != 0) return;
      }
      el_putwords(t, kTextWords, 0, w);
    } catch (...) {
      // Nothing may leave an exported routine; the previous current model comes back.
    }
  });
}

void md_mkbase(ELEM_REF& ref, int32_t& status) {
  int32_t m = md_ctl.curmdl;
  // An existing base record is returned as it is, so repeated calls create nothing.
  md_rootent19(m, ref, status);
  if (status == 0) return;
  ref = ELEM_REF{m, 0};
  ELEM_REF b{0, 0};
  mf_strvprec3(20500, 7, b, status);
  // Each step runs only while status is 0, so the first failure falls through to the cleanup at
  // the end.
  if (status == 0) {
    int32_t hint[2] = {0, 0};
    mf_strvprec(-1, b, 2001, 1, hint, status);
    if (status == 0) mf_strvprec(-1, b, 2002, 1, hint, status);
  }
  if (status == 0) {
    ELEM_REF frec{0, 0};
    int32_t setno = 0;
    md_stdrecs(0, m, frec, setno, status);
  }
  if (status == 0) {
    double v[5] = {0, 0, 0, 0, 0};
    mf_strvprec2(b, 12, 0, 0, 6, 5, v, status);
  }
  if (status == 0) {
    int32_t ust = 0;
    mf_unitcvt(1000, 0.0, ust);
  }
  if (status == 0) {
    int32_t one = 1;
    el_putsub(b, 11, 0, 3, 1, &one, status);
  }
  if (status != 0) {
    if (b.off != 0) {
      int32_t st = 0;
      el_deltree(b, st);
      int32_t zero = 0;
      // Clears the word that md_rootent19 reads, so the deleted element can't be found again. It
      // exists only in a block of at least 19 words.
      if (el_datlen(ELEM_REF{m, 1}) > 18) el_putwords(ELEM_REF{m, 1}, 1, 18, &zero);
    }
    status = 1;
    return;
  }
  ref = b;
}
