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

int32_t pa_regencalls = 0;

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

// The 2-D placement (x, y, cos, sin, scale): world = origin + scale * R * local.
struct Map2 {
  double a[5], b[5];
  void local(const double* p, double* q) const {
    const double dx = p[0] - a[0], dy = p[1] - a[1], k = a[4] != 0.0 ? a[4] : 1.0;
    q[0] = (dx * a[2] + dy * a[3]) / k;
    q[1] = (-dx * a[3] + dy * a[2]) / k;
  }
  void pt(const double* p, double* r) const {
    double q[2];
    local(p, q);
    r[0] = b[0] + b[4] * (q[0] * b[2] - q[1] * b[3]);
    r[1] = b[1] + b[4] * (q[0] * b[3] + q[1] * b[2]);
  }
  double ratio() const { return a[4] != 0.0 ? b[4] / a[4] : b[4]; }
  double turn() const { return std::atan2(b[3], b[2]) - std::atan2(a[3], a[2]); }
};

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

void pa_regen(const int32_t& /*mode*/, const double* /*params*/, const double* /*m*/,
              const ELEM_REF& /*e*/, int32_t& status) {
  ++pa_regencalls;
  status = 0;
}

void pa_regenel(const double* from, const double* to, const ELEM_REF& e) {
  Map2 m{};
  for (int i = 0; i < 5; ++i) {
    m.a[i] = from[i];
    m.b[i] = to[i];
  }
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  const int32_t n = el_datlen(e) / (el_isdouble(e) != 0 ? 2 : 1);
  if (t == 1 && n >= 2) {
    double p[2], q[2];
    el_getpts(e, 2, 0, p);
    m.pt(p, q);
    el_putpts(e, 2, 0, q);
  } else if (t == 2 && n >= 5) {
    double v[5];
    el_getpts(e, 5, 0, v);
    const double p1[2] = {v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0]};
    const double p2[2] = {v[2] * v[0] + v[4] * v[1], v[2] * v[1] - v[4] * v[0]};
    double q1[2], q2[2];
    m.pt(p1, q1);
    m.pt(p2, q2);
    double ux = q2[0] - q1[0], uy = q2[1] - q1[1];
    const double len = std::hypot(ux, uy);
    if (len == 0.0) return;
    ux /= len;
    uy /= len;
    const double nx = -uy, ny = ux;
    const double w[5] = {nx, ny, q1[0] * nx + q1[1] * ny, q1[0] * ux + q1[1] * uy,
                         q2[0] * ux + q2[1] * uy};
    el_putpts(e, 5, 0, w);
  } else if (t == 3 && n >= 3) {
    double v[5] = {0, 0, 0, 0, 0};
    const int32_t k = n >= 5 ? 5 : 3;
    el_getpts(e, k, 0, v);
    double q[2];
    m.pt(v, q);
    v[0] = q[0];
    v[1] = q[1];
    v[2] *= m.ratio();
    if (k == 5) {
      v[3] += m.turn();
      v[4] += m.turn();
    }
    el_putpts(e, k, 0, v);
  } else if (t == 2002 && n >= 5) {
    double v[5], q[2];
    el_getpts(e, 5, 0, v);
    m.pt(v, q);
    const double a = std::atan2(v[3], v[2]) + m.turn();
    const double w[5] = {q[0], q[1], std::cos(a), std::sin(a), v[4] * m.ratio()};
    el_putpts(e, 5, 0, w);
  } else if (t == 1002) {
    pa_rebuild(1002, 2, from, to, e);
  }
}

void pa_rebuild(const int32_t& type, const int32_t& /*mode*/, const double* from, const double* to,
                const ELEM_REF& e) {
  if (type != 1002) {
    pa_regenel(from, to, e);
    return;
  }
  Map2 m{};
  for (int i = 0; i < 5; ++i) {
    m.a[i] = from[i];
    m.b[i] = to[i];
  }
  double o[2], q[2];
  int32_t a[TXT_ATTRWORDS], b = 0, st = 0;
  std::vector<TEXT16> t(TXT_TEXTMAX + 1);
  txt_getattr(o, a, b, t, e, st);
  if (st != 0) return;
  m.pt(o, q);
  for (int i = 0; i < 4; ++i) txt_setreal(a, i, static_cast<float>(txt_real(a, i) * m.ratio()));
  a[5] += static_cast<int32_t>(std::lround(m.turn() * 1800.0 / M_PI));
  ELEM_REF r = e;
  txt_mkrecord(2, q, a, b, t.data(), r, st);
}

void pa_textcomp(const ELEM_REF& /*e*/, const double& /*cx*/, const double& /*cy*/,
                 const double& /*angle*/, int32_t& status) {
  ++pa_regencalls;
  status = 0;
}

void pa_textcomp2(const ELEM_REF& /*e*/, const double& /*factor*/, int32_t& status) {
  ++pa_regencalls;
  status = 0;
}

