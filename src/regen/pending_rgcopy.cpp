// pending: see pending_rgcopy.h. The copiers are complete.
#include "regen/pending_rgcopy.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfrelink.h"
#include "modelfile/mfstore.h"

namespace {

// The property sub-records of e other than its view-set relations (34000, 34001) and the
// side flags that go with them (36000): (code, sub, form, values) each.
struct SubRec {
  int32_t code, sub, form;
  std::vector<int32_t> words;
};
std::vector<SubRec> plain_subs(const ELEM_REF& e) {
  std::vector<SubRec> out;
  const int32_t* rec = md_recptr(e.hdl);
  const int32_t* h = el_hdrc(e);
  if (rec == nullptr || h == nullptr || ((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) == 0)
    return out;
  const int32_t off = h[EH_ID];
  if (off < 1 || off >= rec[MR_DATAEND]) return out;
  const int32_t* b = md_datw(rec, off);
  const int32_t end = b[PB_LEN];
  if (end < PB_FIRST || static_cast<int64_t>(off) + end > rec[MR_DATAEND]) return out;
  for (int32_t pos = PB_FIRST; pos < end;) {
    const uint32_t w0 = static_cast<uint32_t>(b[pos]);
    const int32_t c = static_cast<int32_t>(w0 >> 16), len = static_cast<int32_t>(w0 & 0xFFFFu);
    const int32_t hs = c >= 11 ? 2 : 1;
    if (c < 2 || len < hs || static_cast<int64_t>(pos) + len > end) break;
    if (c != 34000 && c != 34001 && c != 36000) {
      SubRec r{c, 0, 0, {}};
      if (hs == 2) {
        r.sub = static_cast<int32_t>(static_cast<uint32_t>(b[pos + 1]) >> 16);
        r.form = static_cast<int32_t>(static_cast<uint32_t>(b[pos + 1]) & 0xFFFFu);
      }
      r.words.assign(b + pos + hs, b + pos + len);
      out.push_back(std::move(r));
    }
    pos += len;
  }
  return out;
}

// A copy of e's header kind, attributes, data words and plain property sub-records in the
// model `handle`. View-set relations are not carried: they name elements of the source and
// are rebuilt among the copies by the relinking pass.
void copy_record(const ELEM_REF& e, int32_t handle, ELEM_REF& copy, int32_t& status) {
  copy = ELEM_REF{0, 0};
  const int32_t* h = el_hdrc(e);
  if (e.off < 1 || h == nullptr || (h[EH_TYPE] & 0xFFFF) == 0) {
    status = 1;
    return;
  }
  int32_t tmpl[EL_HDRWORDS] = {};
  tmpl[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) & ~(1u << 30));
  tmpl[EH_ATTR] = h[EH_ATTR];
  tmpl[EH_COLR] = h[EH_COLR];
  const int32_t dbl = el_isdouble(e);
  const int32_t nw = el_datlen(e) < 0 ? 0 : el_datlen(e);
  std::vector<int32_t> w(static_cast<std::size_t>(nw) + 1, 0);
  if (nw > 0) el_getwords(e, nw, 0, w.data());
  const std::vector<SubRec> subs = plain_subs(e);
  const int32_t saved = md_curhdl();
  md_select(handle);
  // A referencing element's values are its member list. Within one model the copy names
  // the same members (with their back-references); in another model those offsets would
  // name unrelated elements, so the copy starts without members.
  const bool refs = el_refkindof(el_gettype(e)) != 0;
  const bool same = md_recaddr(handle) == md_recaddr(e.hdl);
  el_createraw(tmpl, nw, copy, status);
  if (status == 0) {
    if (dbl != 0) el_setdouble(1, copy);
    if (nw > 0 && !refs) el_putwords(copy, nw, 0, w.data());
    if (refs && same) {
      std::vector<ELEM_REF> members;
      for (int32_t k = 0; k < nw; ++k)
        if (w[static_cast<std::size_t>(k)] != 0)
          members.push_back(ELEM_REF{copy.hdl, w[static_cast<std::size_t>(k)]});
      int32_t st = 0;
      if (!members.empty()) {
        el_datresize(0, copy, 0, st);
        el_insrels(copy, static_cast<int32_t>(members.size()), 0, members.data(), st);
        if (st == -1 || st == -3) status = st;
      }
    }
    for (const SubRec& r : subs) {
      int32_t st = 0;
      el_putsub(copy, r.code, r.sub, r.form, static_cast<int32_t>(r.words.size()), r.words.data(),
                st);
      if (st == -1 || st == -3) status = st;
    }
    int32_t vk = 0, view[2] = {0, 0};
    getvdt(&vk, view);
    int32_t k = 0, st = 0;
    el_reckind(el_gettype(copy), el_getsubtype(copy), k);
    if (k != 0 && view[1] != 0) {
      int32_t link[5] = {view[0], view[1], k, -1, 0};
      mf_upg_view(1, copy, link, st);
    }
    int32_t gs = 0;
    mf_vsetgrow(e, copy, gs);
    if (gs != 0) status = gs;
  } else {
    copy = ELEM_REF{0, 0};
  }
  md_select(saved);
}

}  // namespace

void el_copyrec(const int32_t& /*desc*/, const ELEM_REF& e, ELEM_REF& copy, int32_t& status) {
  copy_record(e, md_curhdl(), copy, status);
}

void el_copyrec3(const ELEM_REF& e, const int32_t& /*options*/, ELEM_REF& copy, int32_t& status) {
  copy_record(e, e.hdl, copy, status);
}

void el_copyrec1(const ELEM_REF& e, const int32_t& /*options*/, ELEM_REF& copy, int32_t& status) {
  copy_record(e, md_curhdl(), copy, status);
}

void el_copyrec5(const ELEM_REF& e, const int32_t& /*options*/, ELEM_REF& copy, int32_t& status) {
  copy_record(e, md_curhdl(), copy, status);
}

void pa_owner(const ELEM_REF& e, ELEM_REF& owner) {
  owner = ELEM_REF{e.hdl, 0};
  if (e.off == 0) return;
  const int32_t n = el_datlen(e);
  for (int32_t k = 0; k < n && k < 4096; ++k) {
    ELEM_REF r{0, 0};
    el_getrefs(e, 1, k, &r);
    if (r.off != 0 && el_hdrc(r) != nullptr && el_gettype(r) == 3998) {
      owner = r;
      return;
    }
  }
}


void el_copyrec4(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status) {
  el_copyrec(options, e, copy, status);
}
