// Model references and the move of models between slots.
#include "model/mdref.h"

#include <cstring>

#include "base/packword.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/usecount.h"

namespace {

// The 13 words are 52 bytes: word 0, then the group at bytes 4-17, the subgroup at 18-31 and the
// name at 32-51, the offsets used throughout below.
constexpr int32_t kRefWords = 13;
constexpr int32_t kModelList = 16;

// A caller's text as a field of n bytes: up to n characters, then zero bytes.
void take_field(const char* text, int32_t n, char* out) {
  // Clearing first gives a short text its NUL padding; a null text becomes an empty field, and a
  // text of full width has no closing NUL.
  std::memset(out, 0, static_cast<size_t>(n));
  if (text == nullptr) return;
  for (int32_t i = 0; i < n && text[i] != '\0'; ++i) out[i] = text[i];
}

bool is_ref_type(const ELEM_REF& e) {
  int32_t t = el_gettype(e);
  return t == 3101 || t == 4700;
}

// The 52 data bytes (13 data words) of a model-reference element; false when the block
// is shorter than that.
bool ref_bytes(const ELEM_REF& e, char* bytes) {
  int32_t* b = el_datablk(e);
  if (b == nullptr || el_datlen(e) < kRefWords) return false;
  std::memcpy(bytes, b + 2, 4 * kRefWords);
  return true;
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The three fields copied out, ended by a zero byte, trailing blanks and zero bytes cleared.
void copy_trim(const char* src, int32_t n, char* out) {
  std::memcpy(out, src, static_cast<size_t>(n));
  out[n] = '\0';
  for (int32_t i = n - 1; i >= 0 && (out[i] == ' ' || out[i] == '\0'); --i) out[i] = '\0';
}

}  // namespace

// Returns 1 for equal fields, else 0. With n = 14, "Bolt" padded with NULs matches "BOLT" padded
// with blanks: three letters pass through lower(), and from i = 4 the blank run in stored reaches
// j = 14.
int32_t md_cmpfld(const int32_t& n, const char* given, const char* stored) {
  int32_t i = 0;
  while (i < n) {
    char a = given[i], b = stored[i];
    if (a == b) {
      if (a == '\0') return 1;
      ++i;
      continue;
    }
    if (lower(a) == lower(b)) {  // a letter against its other case
      ++i;
      continue;
    }
    if ((a == '\0' && b == ' ') || (a == ' ' && b == '\0')) {
      // f is the side that holds the blank. Anything but blanks before its NUL or the field end is
      // real text, so the fields differ.
      const char* f = a == ' ' ? given : stored;
      int32_t j = i;
      while (j < n && f[j] != '\0') {
        if (f[j] != ' ') return 0;
        ++j;
      }
      if (j >= n) return 1;
      i = j + 1;
      continue;
    }
    return 0;
  }
  return 1;
}

void md_cmpcsname(const ELEM_REF& e, const char* group, const char* subgroup, const char* name,
                  int32_t& status) {
  status = 201;
  char b[4 * kRefWords];
  if (!ref_bytes(e, b)) return;
  char g[MDREF_GROUPLEN], s[MDREF_GROUPLEN], nm[MDREF_NAMELEN];
  take_field(group, MDREF_GROUPLEN, g);
  take_field(subgroup, MDREF_GROUPLEN, s);
  take_field(name, MDREF_NAMELEN, nm);
  if (md_cmpfld(MDREF_GROUPLEN, g, b + 4) != 0 && md_cmpfld(MDREF_GROUPLEN, s, b + 18) != 0 &&
      md_cmpfld(MDREF_NAMELEN, nm, b + 32) != 0)
    status = 0;
}

void md_findref(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                int32_t& pos, int32_t& status) {
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(handle, kModelList, list, st);
  // Status 12 means there is no list to search, 201 that the search found nothing; md_regmodel
  // depends on the difference.
  if (st != 0 || list.off == 0) {
    status = 12;
    return;
  }
  // A model-list container (3100) keeps two words before its members; positions count
  // the members, as the members are placed.
  const int32_t skip = el_gettype(list) == 3100 ? 2 : 0;
  const int32_t* rec = md_recptr(list.hdl);
  int32_t n = el_datlen(list);
  for (int32_t p = 1 + skip; p <= n; ++p) {
    ELEM_REF r{0, 0};
    el_getcomp(list, p, r, st);
    if (st != 0 || r.off == 0) continue;
    // Only a header slot of the used element array is read.
    if (!el_slotok(rec, r.off)) continue;
    if (!is_ref_type(r)) continue;
    md_cmpcsname(r, group, subgroup, name, st);
    if (st == 0) {
      // In a 3100 container a match at p = 3 gives position 1. pos is written only on a match.
      pos = p - skip;
      status = 0;
      return;
    }
  }
  status = 201;
}

void el_getmdlname(const ELEM_REF& e, char* group, char* subgroup, char* name, int32_t& status) {
  char b[4 * kRefWords];
  if (!is_ref_type(e)) {
    status = 12;
    return;
  }
  if (!ref_bytes(e, b)) {
    status = 1;
    return;
  }
  copy_trim(b + 4, MDREF_GROUPLEN, group);
  copy_trim(b + 18, MDREF_GROUPLEN, subgroup);
  copy_trim(b + 32, MDREF_NAMELEN, name);
  status = 0;
}

void el_setmdlname(const ELEM_REF& e, const char* group, const char* subgroup, const char* name,
                   int32_t& status) {
  status = 12;
  if (!is_ref_type(e)) return;
  auto len = [](const char* t, int32_t cap) {
    int32_t k = 0;
    while (t != nullptr && k <= cap && t[k] != '\0') ++k;
    return k;
  };
  // The three lengths are checked before anything is written, so one overlong text leaves the
  // whole element unchanged with status 12.
  if (len(group, MDREF_GROUPLEN) > MDREF_GROUPLEN ||
      len(subgroup, MDREF_GROUPLEN) > MDREF_GROUPLEN || len(name, MDREF_NAMELEN) > MDREF_NAMELEN)
    return;
  char b[4 * kRefWords];
  if (!ref_bytes(e, b)) {
    status = 1;
    return;
  }
  // Type 3101 is padded with blanks, 4700 with NULs; md_cmpfld accepts either padding, so the same
  // query finds both kinds.
  char pad = el_gettype(e) == 3101 ? ' ' : '\0';
  auto put = [&](const char* t, int32_t at, int32_t n) {
    std::memset(b + at, pad, static_cast<size_t>(n));
    for (int32_t k = 0; t != nullptr && k < n && t[k] != '\0'; ++k) b[at + k] = t[k];
  };
  put(group, 4, MDREF_GROUPLEN);
  put(subgroup, 18, MDREF_GROUPLEN);
  put(name, 32, MDREF_NAMELEN);
  int32_t w[kRefWords];
  std::memcpy(w, b, sizeof w);
  // Word 0 is left out of the write, which keeps the slot number that md_regmodel packs there.
  el_putwords(e, kRefWords - 1, 1, w + 1);
  status = 0;
}

void md_regmodel(const int32_t& slot, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  // The overlay may be selected below, so each return puts this model back with md_select.
  int32_t saved = md_curhdl();
  char full[MR_NAMELEN + 1] = {};
  int32_t h = slot;
  int32_t rs = gtcslt(&h, full);
  char name[MDREF_NAMELEN];
  std::memset(name, ' ', sizeof name);
  for (int32_t k = 0; k < MDREF_NAMELEN && full[k] != '\0'; ++k) name[k] = full[k];
  status = 0;
  if (md_ctl.ovmode != 0) {
    md_select(MD_SLOT_OVERLAY);
    if (rs != 0) status = rs;
  }
  int32_t cur = md_curhdl();
  int32_t pos = 0, st = 0;
  char nm[MDREF_NAMELEN + 1];
  std::memcpy(nm, name, MDREF_NAMELEN);
  nm[MDREF_NAMELEN] = '\0';
  md_findref(cur, "", "", nm, pos, st);
  // 201 is the wanted answer here: the list exists and does not hold the name yet.
  if (st != 201) {
    // A model list that holds the name reports 11; a model without a model list 12.
    status = st == 12 ? 12 : 11;
    md_select(saved);
    return;
  }
  // The slot number serves as the colour up to the table size: with a count of 8, slot 3 gets 3
  // and slot 20 gets 8.
  int32_t colour = slot < colr_count() ? slot : colr_count();
  const int32_t desc[8] = {3101, 0, 0, 0, 0, colour, 0, 0};
  int32_t idx = 0;
  el_create(desc, kRefWords, ref, idx, st);
  if (st != 0) {
    status = st;
    ref = ELEM_REF{0, 0};
    md_select(saved);
    return;
  }
  int32_t w[kRefWords];
  ut_pack4(0, 1, slot & 0xFF, 0, w[0]);
  char* bytes = reinterpret_cast<char*>(w);
  // The 28 blanks fill group and subgroup, which is what the empty texts passed to md_findref
  // above match.
  std::memset(bytes + 4, ' ', 28);
  std::memcpy(bytes + 32, name, MDREF_NAMELEN);
  el_putwords(ref, kRefWords, 0, w);
  ELEM_REF list{0, 0};
  md_rootent(cur, kModelList, list, st);
  if (st == 0 && list.off != 0) el_addmember(list, slot, ref, st);
  status = 0;
  md_select(saved);
}

void md_moveslot(const int32_t& from, const int32_t& to, int32_t& status) {
  // md_same also answers yes for two empty slots, since both have address 0, so that move is
  // refused too.
  if (md_same(from, to) != 0 || from == to) {
    status = 1;
    return;
  }
  int32_t cur = md_curhdl();
  // This must be settled before the record moves, because md_same compares the addresses that the
  // slots hold now.
  bool involved = md_same(from, cur) != 0 || md_same(to, cur) != 0;
  int32_t fp = 0, fs = 0, tp = 0, ts = 0;
  md_splithdl(0, from, fp, fs);
  md_splithdl(0, to, tp, ts);
  int32_t st = 0;
  if (md_recaddr(to) != 0) md_close(to, st);
  MD_PAGE* src = md_page(fp == md_ctl.curpage ? 0 : fp);
  MD_PAGE* dst = md_page(tp == md_ctl.curpage ? 0 : tp);
  if (src == nullptr || dst == nullptr || fs < 1 || fs >= MD_SLOTS || ts < 1 || ts >= MD_SLOTS) {
    status = 1;
    return;
  }
  int32_t moved = src->rec[fs];
  dst->rec[ts] = moved;
  src->rec[fs] = 0;
  // Only the record address has moved, not the record. Entry 0 repeats the address of the current
  // model, so it must not go on naming a model whose slot is now empty.
  if (src->rec[0] == moved && fp == md_ctl.curpage) src->rec[0] = 0;
  int32_t target = (tp << 8) | ts;
  if (involved) md_select(target);
  int32_t* rec = md_recptr(target);
  if (rec != nullptr) {
    int32_t n = rec[MR_MDLNO];
    if (n >= 1 && n <= 255) {
      int32_t e = md_numtab.hdl[n];
      int32_t ep = 0, es = 0;
      md_splithdl(0, e, ep, es);
      // A number entry that is free or names the old slot is pointed at the new one. If it names a
      // third model, the number belongs to that model and the moved record drops it; md_mdlno then
      // gives out another on request.
      if ((e & 0xFF) == 0 || (ep == fp && es == fs)) {
        md_numtab.hdl[n] = target;
      } else if (!(ep == tp && es == ts)) {
        rec[MR_MDLNO] = 0;
      }
    }
  }
  status = 0;
}

void md_idlookup(ELEM_REF& ref) {
  ref = ELEM_REF{0, 0};
  int32_t idm = 0;
  md_idmodel(idm);
  if (idm == 0 || md_recaddr(idm) == 0) return;
  int32_t saved = md_curhdl();
  // md_getfiltrec takes no handle, so the identifier model is made current for the call, and the
  // former one is restored before the result is tested.
  md_select(idm);
  int32_t flag = 0, st = 0;
  ELEM_REF rec{0, 0};
  md_getfiltrec(flag, rec, st);
  md_select(saved);
  if (st != 0 || rec.off == 0) return;
  int32_t kind2 = 0, form = 0, count = 0, v[4] = {};
  el_getvals(rec, 2, 0, kind2, form, count, v, 4, st);
  if (st != 0 || count < 1) return;
  ref = ELEM_REF{rec.hdl, v[0]};
}
