// Model-file services used by the element store. mf_strvprec3, mf_rdhdr and mf_dvrec3 are
// complete; the others are stand-ins.
#include "modelfile/mfrecs.h"

#include <vector>

#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"

void mf_strvprec3(const int32_t& type, const int32_t& n, ELEM_REF& ref, int32_t& status) {
  int32_t tmpl[EL_HDRWORDS] = {};
  tmpl[0] = type & 0xFFFF;
  ref = ELEM_REF{0, 0};
  if (n < 0) {
    status = 1;
    return;
  }
  el_createraw(tmpl, n, ref, status);
  if (status != 0) return;
  // A record with a member table starts as the first image of a sectioned block.
  std::vector<int32_t> img(static_cast<std::size_t>(n) + 1, 0);
  if (n >= 7 && type >= 20000 && type <= 24999) {
    img[0] = 5 << 16;
    if (n > 7) img[4] = (7 << 16) + (n - 7);
  }
  if (n > 0) el_putwords(ref, n, 0, img.data());
  md_setrootent(1, 19, ELEM_REF{ref.hdl, 1}, ref, 0, status);
}

// pending: the members of an element are not walked; its own weight is the size.
void mf_walkel(const ELEM_REF& e, int32_t& size, int32_t& status) {
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(e, info, count);
  int32_t n = 0;
  el_datcount(2, e, n);
  size = 0;
  el_weight(info.w, nullptr, n, size);
  status = 0;
}

void mf_rdhdr(int32_t* counts, int32_t& status) {
  int32_t m = md_curhdl();
  for (int k = 0; k < 2; ++k) {
    counts[k] = 0;
    ELEM_REF list{0, 0};
    int32_t st = 0;
    md_rootent(m, k, list, st);
    if (st != 0) continue;
    int32_t n = el_datlen(list);
    int32_t* b = el_datablk(list);
    for (int32_t i = 0; b != nullptr && i < n; ++i)
      if (b[2 + i] != 0) ++counts[k];
  }
  int32_t kb = 0;
  mf_kindbit(0, kb);
  int32_t sum = counts[0] + counts[1], lim = mf_ca.w[MF_CA_VIEWLIM];
  if (sum < lim || el_getsubtype(ELEM_REF{m, 1}) == 1 || kb == 0)
    status = 0;
  else
    status = sum == lim ? -1 : 2;
}

// pending: the model's text records are not looked up yet.
void mf_txtfix(const ELEM_REF& e, const int32_t& /*value*/, int32_t& status) {
  status = mf_txttest(e) == 0 ? 12 : 201;
}

void mf_dvrec3(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
               const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status) {
  if (code < 2 || n <= 0) {
    status = 3;
    return;
  }
  int32_t f = 0, count = 0, fs = 0;
  if (el_findsub(e, code, sub, f, count, fs, status) == 0 || status != 0) {
    status = 1;
    return;
  }
  if (p < 0 || p >= count || (code > 10 && f != form)) {
    status = 3;
    return;
  }
  std::vector<int32_t> v(static_cast<std::size_t>(count > p + n ? count : p + n), 0);
  int32_t nread = 0;
  el_propget(e, code, sub, count, 0, f, v.data(), nread, status);
  if (status != 0) return;
  for (int32_t k = 0; k < n; ++k) v[static_cast<std::size_t>(p + k)] = values[k];
  el_subset(e, code, sub, form, static_cast<int32_t>(v.size()), v.data(), status);
}

// pending: dimensions are not rebuilt from their stored values yet.
void mf_openel(const int32_t& /*mode*/, const ELEM_REF& /*e*/, const int32_t& /*a*/,
               const int32_t& /*b*/, int32_t& status) {
  status = 0;
}

// pending: the values of the current model are not converted to the session units yet.
void mf_unitcvt() {}
