// Element names.
#include "model/names.h"

#include <cstring>

#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "regen/rggeom.h"
#include "ui/cvtext.h"
#include "ui/txcopy.h"
#include "ui/txfmt.h"

namespace {

// Header slots of a model: the bound of every climb and cyclic walk over its elements.
int32_t header_count(int32_t handle) {
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return 0;
  int32_t n = (rec[MR_ELEMEND] - 1) / EL_HDRWORDS;
  return n < 0 ? 0 : n;
}

// The short name of an element in normal form; false when it has none.
bool short_name(const ELEM_REF& e, char* out) {
  int32_t w = 0, form = 0, nread = 0, st = 0;
  el_propget(e, 3, 0, 1, 0, form, &w, nread, st);
  if (st != 0 || nread < 1) return false;
  std::memcpy(out, &w, 4);
  el_fixname(out);
  return true;
}

// Compares up to n characters, stopping at a 0 character.
bool same_name(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

// The long name (sub-record 35000, 0) as 16-bit text; false when absent.
bool long_name(const ELEM_REF& e, TEXT16* name) {
  int32_t w[129], form = 0, nread = 0, st = 0;
  el_propget(e, 35000, 0, 129, 0, form, w, nread, st);
  if (st != 0 || nread < 1) return false;
  if (nread > 129) nread = 129;
  std::memcpy(name, w, 4u * static_cast<size_t>(nread));
  int32_t n = 2 * nread;
  if (!name[n - 1].is_end()) name[n] = TX_END;
  return true;
}

}  // namespace

void el_fixname(char* c) {
  if (c[0] == 'P' && c[1] == 'V') {
    c[2] = c[3] = ' ';
    return;
  }
  if (c[3] == ' ' || c[3] == '\0') {
    c[3] = '\0';
    if (c[2] == ' ' || c[2] == '\0') c[2] = '\0';
  }
  if (c[1] == '\0') {
    c[1] = ' ';
    c[2] = '\0';
  }
}

void el_getname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status) {
  if (mode == 2) {
    char n[4];
    if (!short_name(e, n)) {
      std::memset(name, 0, 4);
      status = 1;
      return;
    }
    std::memcpy(name, n, 4);
    status = 0;
    return;
  }
  status = 1;
  // Mode 1 is the plain look-up by name that the model's readers use: as mode 0.
  if (mode < 0 || mode > 4) return;
  e = ELEM_REF{0, 0};
  const int32_t keep[2] = {-1, 0};
  int32_t st = 0;
  const int32_t depth = ctx_stack.top;
  ctx_push(0, keep, static_cast<int32_t>(0xFFFF0201u), mode == 4 ? -2 : 0, -99, st);
  char want[5] = {};
  std::memcpy(want, name, 4);
  el_fixname(want);
  int32_t len = mode == 3 ? 2 : 4;
  int32_t m = 0, next = 0;
  while (st == 0 && e.off == 0 && ctx_nextmdl(m, next) != 0) {
    m = next;
    ELEM_REF first{0, 0}, cur{m, 0};
    int32_t bound = header_count(m);
    for (int32_t k = 0; k <= bound; ++k) {
      ELEM_REF nx{0, 0};
      md_nextroot(cur, nx);
      if (nx.off == 0 || nx.off == first.off) break;
      if (first.off == 0) first = nx;
      char have[4];
      if (short_name(nx, have) && same_name(want, have, len)) {
        e = nx;
        status = 0;
        break;
      }
      cur = nx;
    }
  }
  ctx_popto(depth, st);
}

void el_getname16n(const ELEM_REF& e, TEXT16* name, int32_t room, int32_t& status) {
  if (room < 1) {
    status = 1;
    return;
  }
  TEXT16 full[EL_NAME16MAX + 1];
  el_getname16(e, full, status);
  const int32_t keep = room < EL_NAME16MAX ? room - 1 : EL_NAME16MAX - 1;
  int32_t n = 0;
  while (n < keep && !full[n].is_end()) ++n;
  for (int32_t i = 0; i < n; ++i) name[i] = full[i];
  name[n] = TX_END;
}

void el_getname16(const ELEM_REF& e, TEXT16* name, int32_t& status) {
  name[0] = TX_END;
  status = 0;
  if (long_name(e, name)) return;
  for (int32_t i = 0; i < 21; ++i) name[i] = TX_END;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 20601 && sub == 20) {
    ELEM_REF owner{e.hdl, el_getlink(e)};
    TEXT16 own[EL_NAME16MAX + 1] = {};
    if (owner.off != 0) long_name(owner, own);
    int32_t pos = 0, st = 0;
    el_memberpos(e, owner, pos, st);
    // The owner's name is cut so that the "-" and the digits still fit.
    own[EL_NAME16MAX - 13] = TX_END;
    int32_t n = 0;
    tx_len(own, n);
    tx_copyn(n, own, name);
    tx_catch(TEXT16::of(u'-'), name);
    TEXT16 digits[CV_MAXUNITS + 1];
    tx_fmt2txt(pos, digits);
    tx_cat(digits, name);
    status = st;
    return;
  }
  if (type == 4510) return;
  int32_t w[5] = {}, form = 0, nread = 0, st = 0;
  el_propget(e, 3, 0, 5, 0, form, w, nread, st);
  char buf[21] = {};
  if (st == 0 && nread > 0) std::memcpy(buf, w, 4u * static_cast<size_t>(nread > 5 ? 5 : nread));
  cs_nat2ucs(2, 0, buf, name, status);
  if (status == 0) status = st;
}

void md_findmember(const ELEM_REF& e, int32_t& number) {
  number = 0;
  int32_t m = (e.hdl & 0xFFFF) == 0 ? md_curhdl() : e.hdl;
  ELEM_REF list{0, 0};
  int32_t st = 0, pos = 0;
  md_rootent(m, 1, list, st);
  if (st == 0 && list.off != 0) {
    el_memberpos(e, list, pos, st);
    if (st == 0) {
      number = pos;
      return;
    }
  }
  ELEM_REF upd{0, 0};
  if (rg_curmdlupd(upd) != 0) return;
  el_memberpos(e, upd, pos, st);
  if (st == 0) number = 300 + pos;
}

void el_findset(const ELEM_REF& e, int32_t& v1, int32_t& v2, ELEM_REF& set, int32_t& status) {
  v1 = v2 = 0;
  set = ELEM_REF{0, 0};
  status = 1;
  // The climb is bounded by the model's header count, so an owner cycle in a damaged
  // model ends with status 1.
  int32_t bound = header_count(e.hdl);
  ELEM_REF cur = e;
  bool found = false;
  for (int32_t k = 0; k <= bound && cur.off != 0; ++k) {
    int32_t t = el_gettype(cur);
    if (t == 20502) {
      found = true;
      break;
    }
    if (t == 20500 || t == 3001) return;
    cur = ELEM_REF{e.hdl, el_getlink(cur)};
  }
  if (!found) return;
  int32_t kind2 = 0, form = 0, count = 0, st = 0;
  int32_t a[4] = {}, b[4] = {}, c[4] = {};
  el_getvals(cur, 7, 0, kind2, form, count, a, 4, st);
  if (st != 0 || count < 1) return;
  el_getvals(cur, 10, 0, kind2, form, count, b, 4, st);
  if (st != 0 || count < 1) return;
  el_getvals(cur, 9, 0, kind2, form, count, c, 4, st);
  if (st != 0 || count < 1) return;
  v1 = a[0];
  v2 = b[0];
  set = ELEM_REF{e.hdl, c[0]};
  status = 0;
}

void el_getorcreate(const int32_t& mode, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  if (mode != 1 && mode != 2) {
    status = 1;
    return;
  }
  status = 0;
  int32_t saved = md_curhdl();
  int32_t m = saved;
  if (md_ctl.ovmode == 1 || md_ctl.ovmode == 2) {
    if (mode == 1) {
      m = MD_SLOT_OVERLAY;
    } else {
      int32_t flag = 0, st = 0;
      ELEM_REF act{0, 0};
      md_getfiltrec(flag, act, st);
      if (flag == 0) m = MD_SLOT_OVERLAY;
    }
  }
  int32_t st = 0;
  if (mode == 1) {
    md_rootent(m, 10, ref, st);
    if (st != 0) ref.off = 0;
    ref.hdl = m;
  } else {
    const int32_t kinds[2] = {1004, 0};
    const int32_t depth = ctx_stack.top;
    ctx_push(0x100, kinds, static_cast<int32_t>(0xFFFF0001u), m, -99, st);
    if (st == 0) {
      ELEM_REF p{0, 0}, n{0, 0};
      while (ctx_next(p, n) != 0) {
        if (el_gettype(n) == 4001 && el_getsubtype(n) == 50) {
          ref = n;
          break;
        }
        p = n;
      }
    }
    ctx_popto(depth, st);
  }
  if (ref.off != 0) return;
  md_select(m);
  const int32_t desc[8] = {4001, 50, 0, 0, 0, 0, 0, 0};
  if (mode == 1) {
    int32_t idx = 0;
    el_create(desc, 0, ref, idx, status);
    if (status == 0) {
      md_setrootent(1, 11, ELEM_REF{m, 1}, ref, 0, status);
      const int32_t blanks = 0x20202020;
      int32_t s2 = 0;
      el_putsub(ref, 3, 0, 0, 1, &blanks, s2);
    }
  } else {
    int32_t number = 0;
    el_mkrec(1, desc, 1, 0, nullptr, number, ref, status);
  }
  if (status != 0) ref = ELEM_REF{0, 0};
  md_select(saved);
}
