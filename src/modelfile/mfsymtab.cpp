// Symbol tables and model-reference lists.
#include "modelfile/mfsymtab.h"

#include <set>
#include <string>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"

namespace {

ELEM_REF table_of(int32_t h) {
  ELEM_REF dt{h, 0};
  int32_t st = 0;
  md_rootent(h, 2, dt, st);
  if (st != 0) dt.off = 0;
  return dt;
}

ELEM_REF reflist_of(int32_t h) {
  ELEM_REF l{h, 0};
  int32_t st = 0;
  md_rootent(h, 13, l, st);
  if (st != 0) l.off = 0;
  return l;
}

std::string trimmed(const char* t, size_t n) {
  std::string s;
  for (size_t i = 0; t != nullptr && i < n && t[i] != '\0'; ++i) s.push_back(t[i]);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int32_t* entry_ptr(const ELEM_REF& dt, int32_t entry) {
  int32_t* b = el_datablk(dt);
  return b == nullptr ? nullptr : b + 2 + 4 * (entry - 1);
}

}  // namespace

int32_t* sym_findentry(const int32_t& model, const int32_t& external, const int32_t& parametric,
                       const int32_t& index, const int32_t& key, int32_t& entry, int32_t& status) {
  entry = 0;
  status = 201;
  ELEM_REF dt = table_of(model);
  if (dt.off == 0) return nullptr;
  const int32_t n = el_datlen(dt);
  const uint32_t want = (external != 0 ? SYM_EXTERNAL : 0u) | (parametric != 0 ? SYM_VIEWS : 0u) |
                        (static_cast<uint32_t>(index) & SYM_INDEXMASK);
  const uint32_t mask = SYM_EXTERNAL | SYM_VIEWS | SYM_INDEXMASK;
  const int32_t* b = el_datablk(dt);
  for (int32_t p = 12; p + 3 < n; p += 4) {
    const int32_t* w = b + 2 + p;
    if ((static_cast<uint32_t>(w[1]) & mask) == want && w[2] == key) {
      entry = p / 4 + 1;
      status = 0;
      return entry_ptr(dt, entry);
    }
  }
  return nullptr;
}

int32_t* sym_addentry(const int32_t& model, const int32_t& external, const int32_t& parametric,
                      const int32_t& index, const int32_t& key, int32_t& entry, int32_t& status) {
  entry = 0;
  ELEM_REF dt = table_of(model);
  if (dt.off == 0) {
    status = 1;
    return nullptr;
  }
  const int32_t n = el_datlen(dt);
  if (n < 12) {
    status = 1;
    return nullptr;
  }
  // A table whose length is not a whole number of entries is padded to the next entry.
  const int32_t at = (n + 3) / 4 * 4;
  const int32_t saved = md_curhdl();
  md_select(model);
  el_datresize(1, dt, at + 4, status);
  md_select(saved);
  if (status != 0) return nullptr;
  const uint32_t w1 = (static_cast<uint32_t>(index) & SYM_INDEXMASK) |
                      (external != 0 ? SYM_EXTERNAL : 0u) | (parametric != 0 ? SYM_VIEWS : 0u);
  const int32_t w[4] = {0, static_cast<int32_t>(w1), key, 0};
  el_putints(dt, 4, at, w);
  if (external != 0) {
    ELEM_REF list = reflist_of(model), r{0, 0};
    int32_t st = 0;
    if (list.off != 0) el_getcomp(list, index, r, st);
    if (st == 0 && r.off != 0 && el_datlen(r) >= 1) {
      int32_t uses = 0;
      el_getwords(r, 1, 0, &uses);
      ++uses;
      el_putwords(r, 1, 0, &uses);
    }
  }
  entry = at / 4 + 1;
  status = 0;
  return entry_ptr(table_of(model), entry);
}

void sym_findmdlref(const int32_t& model, const char* group, const char* subgroup,
                    const char* name, int32_t& pos, int32_t& status) {
  pos = 0;
  ELEM_REF tbl = reflist_of(model);
  if (tbl.off == 0) {
    status = 601;
    return;
  }
  const int32_t n = el_datlen(tbl);
  for (int32_t p = 1; p <= n; ++p) {
    ELEM_REF r{0, 0};
    int32_t st = 0;
    el_getcomp(tbl, p, r, st);
    if (st != 0 || r.off == 0) continue;
    md_cmpcsname(r, group, subgroup, name, st);
    if (st == 0) {
      pos = p;
      status = 0;
      return;
    }
  }
  status = 201;
}

void sym_addmdlref(const int32_t& model, const char* group, const char* subgroup, const char* name,
                   int32_t& pos, int32_t& status) {
  const int32_t saved = md_curhdl();
  md_select(model);
  const int32_t h = md_curhdl();
  ELEM_REF tbl = reflist_of(h);
  status = 0;
  if (tbl.off == 0) {
    const int32_t cdesc[8] = {4001, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    el_create(cdesc, 1, tbl, idx, status);
    tbl.hdl = h;
    if (status == 0) md_setrootent(1, 14, ELEM_REF{h, 1}, tbl, 0, status);
    if (status != 0) {
      md_select(saved);
      return;
    }
  }
  const int32_t rdesc[8] = {4700, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t idx = 0;
  el_create(rdesc, 13, r, idx, status);
  r.hdl = h;
  if (status == 0) {
    std::string g = trimmed(group, 14), s = trimmed(subgroup, 14), n = trimmed(name, 20);
    el_setmdlname(r, g.c_str(), s.c_str(), n.c_str(), status);
  }
  if (status == 0) {
    const int32_t len = el_datlen(tbl);
    int32_t p = 1;
    for (; p <= len; ++p) {
      ELEM_REF x{0, 0};
      int32_t st = 0;
      el_getcomp(tbl, p, x, st);
      if (x.off == 0) break;
    }
    el_addmember(tbl, p, r, status);
    if (status == 0) pos = p;
  }
  md_select(saved);
}

int32_t sym_contentchk(const ELEM_REF& rec) {
  std::set<int32_t> seen;
  int32_t key = 0;
  for (;;) {
    int32_t next = 0, more = 0;
    el_listnext(rec, key, next, more);
    if (more == 0 || !seen.insert(next).second) return -1;
    int32_t kind = 0, st = 0;
    int32_t words[3] = {};
    el_typeinfo(rec, next, kind, words, st);
    if (st == 0 && words[0] != 0 && words[0] != rec.off) return 0;
    key = next;
  }
}

int32_t mf_symfind(const int32_t& handle, const int32_t& external, const int32_t& b30,
                   const int32_t& index, const int32_t& number, int32_t& pos, int32_t& status) {
  int32_t entry = 0;
  sym_findentry(handle, external, b30, index, number, entry, status);
  pos = entry > 0 ? 4 * (entry - 1) : 0;
  return entry;
}

int32_t mf_symadd(const int32_t& handle, const int32_t& external, const int32_t& b30,
                  const int32_t& index, const int32_t& number, int32_t& pos, int32_t& status) {
  int32_t entry = 0;
  sym_addentry(handle, external, b30, index, number, entry, status);
  pos = entry > 0 ? 4 * (entry - 1) : 0;
  return entry;
}

void mf_symtabfind(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                   int32_t& pos, int32_t& status) {
  sym_findmdlref(handle, group, subgroup, name, pos, status);
}

void mf_symtabadd(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                  int32_t& pos, int32_t& status) {
  sym_addmdlref(handle, group, subgroup, name, pos, status);
}

void mf_symdef(const ELEM_REF& inst, ELEM_REF& def, int32_t& status) {
  def = ELEM_REF{0, 0};
  int32_t w = 0;
  if (el_getsubtype(inst) >= 40) {
    int32_t n = 0;
    if (el_datablk(inst) != nullptr) el_datcount(2, inst, n);
    if (n > 5) el_getints(inst, 1, 5, &w);
  } else {
    int32_t entry = 0;
    el_reftarget(inst, entry, status);
    if (status != 0) {
      status = 12;
      return;
    }
    ELEM_REF dt = table_of(inst.hdl);
    el_getints(dt, 1, 4 * (entry - 1), &w);
  }
  if (w == 0) {
    status = 201;
    return;
  }
  def = ELEM_REF{MD_SLOT_ALIAS, w};
  status = 0;
}
