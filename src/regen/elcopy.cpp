#include "regen/elcopy.h"

#include <utility>
#include <vector>

#include "annotation/txtnote.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/mfrectbl.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "regen/elcopybody.h"
#include "regen/elcopyhelp.h"
#include "tavrin.h"

int32_t rg_copyflag = 0;

namespace {

// (model record, offset) of each source whose copy is under way, innermost last.
std::vector<std::pair<addr32, int32_t>> g_active;

std::pair<addr32, int32_t> key_of(const ELEM_REF& e) {
  return {md_recaddr(e.hdl == 0 ? md_curhdl() : e.hdl), e.off};
}

void suppress(int32_t mode) {
  int32_t h = md_curhdl(), v = 0, st = 0;
  upwasm(&mode, &h, &v, &st);
}

// The last copy-link record (3998) of e's record table, (model, 0) when none. The table
// comes from the model: the walk is bounded by its used length.
ELEM_REF last_link(const ELEM_REF& e) {
  const int32_t h = e.hdl == 0 ? md_curhdl() : e.hdl;
  ELEM_REF found{h, 0};
  if (e.off == 0 || el_hdrc(ELEM_REF{h, e.off}) == nullptr) return found;
  const int32_t len = el_rectbllen(ELEM_REF{h, e.off});
  for (int32_t k = len; k >= 1; --k) {
    ELEM_REF r{h, 0};
    el_rectblget(ELEM_REF{h, e.off}, 1, k - 1, &r);
    if (r.off != 0 && el_reflive(r) && el_gettype(r) == 3998) {
      found = r;
      break;
    }
  }
  return found;
}

}  // namespace

bool rg_copybusy(const ELEM_REF& src) {
  const auto k = key_of(src);
  for (const auto& a : g_active)
    if (a == k) return true;
  return false;
}

RgCopyScope::RgCopyScope(const ELEM_REF& src) {
  g_active.push_back(key_of(src));
}

RgCopyScope::~RgCopyScope() {
  g_active.pop_back();
}

void pa_owner(const ELEM_REF& e, ELEM_REF& owner) {
  owner = last_link(e);
}

void el_relowner(const ELEM_REF& elem, ELEM_REF& owner) {
  owner = ELEM_REF{md_curhdl(), 0};
  if (elem.off == 0 || el_refkindof(el_gettype(elem)) == 0) return;
  const ELEM_REF link = last_link(elem);
  if (link.off == 0 || el_datlen(link) < 1) return;
  int32_t v = 0;
  el_getints(link, 1, 0, &v);
  owner.off = v;
}

void rg_copytext(const int32_t& desc, const ELEM_REF& src, const ELEM_REF& copy, int32_t& status) {
  status = 0;
  if (copy.off == 0 || mf_txttest(copy) == 0) return;
  auto from_w29 = [&]() {
    ELEM_REF rec{0, 0};
    int32_t index = 0;
    md_getw29(nullptr, index, rec);
    if (rec.off == 0) return;
    int32_t st = 0;
    mf_txtfix(copy, index, st);
  };
  if ((desc & RG_CPTEXT29) != 0) {
    from_w29();
    return;
  }
  int32_t number = 0, st = 0;
  ELEM_REF rec{0, 0};
  mf_txtfind(src, number, rec, st);
  if (st != 0 || rec.off == 0) {
    from_w29();
    return;
  }
  const int32_t sh = src.hdl == 0 ? md_curhdl() : src.hdl;
  if ((sh & 255) > 200 || (copy.hdl & 255) > 200) {
    ELEM_REF conv{0, 0};
    mf_txtfix2(copy.hdl, rec, conv, st);
    if (st == -1) {
      if ((desc & RG_CPTEXTLATE) != 0) from_w29();
      status = -1;
      return;
    }
    number = mf_txtlen(conv);
  }
  mf_txtfix(copy, number, st);
  // A copy whose body left it no text record takes the current one when the source's is
  // not in the copy's model, as the body's step would have given it.
  if (st == 201 && (desc & RG_CPTEXTLATE) != 0) from_w29();
}

namespace {

// An element without back references, relation table or property block: the owner,
// sub-record, relation and component steps of a copy find nothing to do for it.
bool bare(const ELEM_REF& e) {
  const int32_t* h = el_hdrc(e);
  return h[EH_BREF] == 0 && h[EH_REL] == 0 && el_hasprop(e) == 0;
}

}  // namespace

void el_copyrec(const int32_t& desc, const ELEM_REF& src, ELEM_REF& copy, int32_t& status) {
  status = 0;
  copy = ELEM_REF{md_curhdl(), 0};
  const int32_t saved_flag = rg_copyflag;
  rg_copyflag = desc & RG_CPATTR;
  const bool temp = (desc & RG_CPTEMP) != 0;
  if (temp) suppress(4);
  const int32_t entry = md_curhdl();
  const ELEM_REF s{src.hdl == 0 ? entry : src.hdl, src.off};
  ELEM_REF owner{0, 0};
  int32_t otype[2] = {0, 0};
  bool plain = false;
  if (s.off == 0 || !el_reflive(s) || el_gettype(s) == 0) {
    status = 1;
  } else {
    plain = bare(s);
    if (!plain) txt_owner(s, owner, otype);
    if ((otype[0] != 0 && otype[0] != 3011 && (desc & RG_CPOWNED) == 0) || rg_copybusy(s))
      status = 10;
  }
  if (status == 0) {
    RgCopyScope scope(s);
    int32_t ov = 0;
    gtovmd(&ov);
    if ((desc & RG_CPSRCMDL) != 0 || ((desc & RG_CPOVMODE) != 0 && ov == 2)) md_select(s.hdl);
    // A plain source outside the overlay mode: nothing follows the body's text step, and
    // that step makes no record in the copy's model, so the one text step below gives the
    // copy its record.
    const int32_t kind = el_refkindof(el_gettype(s));
    const bool late = plain && kind == 0 && md_ctl.ovmode == 0;
    const int32_t body = late ? desc | RG_CPTEXTLATE : desc & ~RG_CPTEXTLATE;
    switch (kind) {
      case 0:
        el_copybody(body, s, copy, status);
        break;
      case 1:
        el_copydeep(desc, s, copy, status);
        break;
      default:
        el_copycont(s, copy, status);
        break;
    }
    if (status == 0 && copy.off != 0) rg_copytext(body, s, copy, status);
    if (status == 0 && copy.off != 0 && !plain) {
      int32_t code = 0, sub = 0, st = 0;
      mf_dvrec1(3, s, copy, code, sub, st);
      if (st == -1 || st == -3) status = st;
      if (status == 0) {
        code = 38000;
        sub = 0;
        mf_dvrec1(1, s, copy, code, sub, st);
        if (st == -1 || st == -3) status = st;
      }
    }
    // Every pair goes into the copy map while one exists: the relinking that ends a model
    // copy rebuilds the view-set relations among all the copies from it.
    if (status == 0 && copy.off != 0) {
      int32_t st = 0;
      mf_vsetgrow(s, copy, st);
      if (st != 0) status = st;
    }
    if (status == 0 && copy.off != 0 && !plain) {
      el_copyrels(s, copy, status);
      if (status == 0) el_copycomps(s, copy, status);
    }
    if (status == 0 && copy.off != 0 && !plain && (desc & RG_CPRELS) != 0) {
      int32_t n = 0;
      el_relcount(s, n);
      std::vector<ELEM_REF> rels(static_cast<std::size_t>(n));
      if (n > 0) el_getrels(s, n, 0, rels.data());
      for (const ELEM_REF& r : rels) {
        if (status != 0) break;
        if (r.off == 0 || !el_reflive(r)) continue;
        int32_t b3 = 0;
        el_getbit(r, 3, b3);
        if (b3 != 0) continue;
        int32_t st = 0;
        el_insrels(r, 1, 10000, &copy, st);
        if (st == -1 || st == -3) status = st;
      }
    }
    if (status == 0 && copy.off != 0 && temp) rg_showel(copy);
  }
  md_select(entry);
  if (temp) suppress(5);
  rg_copyflag = saved_flag;
}

void el_copycont(const ELEM_REF& src, ELEM_REF& copy, int32_t& status) {
  status = 0;
  const int32_t t = el_gettype(src), s = el_getsubtype(src);
  ELEM_REF earlier{0, 0};
  el_relowner(src, earlier);
  if (earlier.off != 0 && el_reflive(earlier)) {
    copy = earlier;
    status = t == 3012 ? 12 : 0;
    return;
  }
  const int32_t dst = md_curhdl();
  copy = ELEM_REF{dst, 0};
  const int32_t n = el_datlen(src) < 0 ? 0 : el_datlen(src);
  el_mkelem(t, s, n, 0, copy, status);
  if (status != 0) {
    copy = ELEM_REF{dst, 0};
    return;
  }
  // The copy-link record in the source model lists the source and names the copy, so that
  // every later member of this copy that belongs to the same composite finds it.
  ELEM_REF link{0, 0};
  suppress(4);
  {
    md_select(src.hdl);
    int32_t vk = 0, view[2] = {0, 0};
    getvdt(&vk, view);
    const int32_t desc[8] = {3998, 0, 1, 0, 0, 0, 0, 0};
    const int32_t lk[5] = {view[0], view[1], t < 3999 ? 6 : 1005, -1, 0};
    const int32_t words[2] = {0, 0};
    int32_t id = 0;
    el_mkprop(1, desc, lk, 1, words, id, link, status);
    md_select(dst);
    if (status == 0 && link.off != 0) {
      el_putints(link, 1, 0, &copy.off);
      ELEM_REF one = src;
      el_relins(link, 1, 10000, &one, status);
    }
  }
  suppress(5);
  if (status == 0 && (t == 3012 || t == 3013 || t == 17000)) {
    mf_openvw3(0, src, copy, status);
    if (status == 1) status = 0;
  }
  if (status == 0 && (t == 17020 || (t != 3012 && t != 3013 && t != 17000))) {
    ELEM_REF group{0, 0};
    el_owngroup(src, group);
    if (group.off != 0) {
      ELEM_REF gc{0, 0};
      el_copybody(0, group, gc, status);
      if (status == 0 && gc.off != 0) {
        el_insrels(copy, 1, 0, &gc, status);
        const bool b12 = (el_hw(group, EH_ATTR) & (1u << 12)) != 0;
        if (status == 0 && b12) {
          int32_t st = 0;
          mf_vsetgrow(group, gc, st);
          if (st != 0) status = st;
        }
      }
    }
  }
  if (status == -1 || status == -3) {
    int32_t st = 0;
    if (link.off != 0) el_delete(link, st);
    el_delete(copy, st);
    copy = ELEM_REF{dst, 0};
  }
}

namespace {

void wrap(int32_t desc, const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status) {
  el_copyrec(desc, src, copy, status);
  if (status == 0 && copy.off != 0) owner = el_getid(copy);
}

}  // namespace

void el_copyrec1(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status) {
  wrap(0, src, owner, copy, status);
}
void el_copyrec2(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status) {
  wrap(RG_CPOWNED | RG_CPOVMODE | RG_CPRELS, src, owner, copy, status);
}
void el_copyrec3(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status) {
  wrap(RG_CPOVMODE, src, owner, copy, status);
}
void el_copyrec4(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status) {
  wrap(RG_CPTEMP | RG_CPOWNED | RG_CPOVMODE | RG_CPSRCMDL, src, owner, copy, status);
}
void el_copyrec5(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status) {
  wrap(RG_CPOWNED, src, owner, copy, status);
}
