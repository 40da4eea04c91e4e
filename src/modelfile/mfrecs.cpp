// Model-file services used by the element store: the base record (mf_strvprec3), the size
// walk (mf_walkel), the view-record count (mf_rdhdr) and the sub-record rewrite (mf_dvrec3).
#include "modelfile/mfrecs.h"

#include <cstring>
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

namespace {

int32_t own_weight(const ELEM_REF& e) {
  ELEM_INFO info{};
  int32_t count = 0, n = 0, w = 0;
  el_unpack(e, info, count);
  el_datcount(2, e, n);
  el_weight(info.w, nullptr, n, w);
  return w;
}

// Length of a property sub-record, -1 when the element has none.
int32_t sublen(const ELEM_REF& e, int32_t code, int32_t sub) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  return el_findsub(e, code, sub, form, count, fsub, st) != 0 && st == 0 ? count : -1;
}

}  // namespace

// The weight of one element in host records. Texts, area fills, curve groups and packed
// text records take the store's weight rule, as this system writes only its own files.
void mf_walkel(const ELEM_REF& e, int32_t& size, int32_t& status) {
  status = 0;
  size = 0;
  const int32_t T = el_gettype(e), S = el_getsubtype(e);
  if (T == 0) return;
  // A member of an element that weighs its members is counted with its owner; view and
  // container owners weigh nothing of their own.
  if (el_getlink(e) != 0) {
    int32_t ot = el_gettype(ELEM_REF{e.hdl, el_getlink(e)});
    if (ot == 3011 || ot == 3012 || ot == 3025 || ot == 3015 || ot == 3016 ||
        (ot >= 3020 && ot <= 3022))
      return;
  }
  bool colour = el_getcolor(e) != 0, width = el_getwidthb(e) != 0;
  int32_t w = 0;
  switch (T) {
    case 4503:
    case 4504:
    case 2003:
    case 3009:
      break;
    case 20601:
      if (sublen(e, 3, 0) >= 0) w = mf_ca.w[MF_CA_DBLWT] == 1 ? 11 : 7;
      break;
    case 20600:
      w = colour ? 1 : 0;
      break;
    case 12:
      if (S == 2) break;
      if (S == 4) {
        for (int32_t code : {21, 19}) {
          int32_t n = sublen(e, code, 1);
          if (n >= 0) w += 1 + n / 2;
        }
        break;
      }
      w = own_weight(e);
      break;
    case 3011:
      w = S == 3 ? 0 : own_weight(e);
      break;
    case 3012: {
      int32_t* rec = md_recptr(e.hdl);
      int32_t members = el_datlen(e);
      w = 3 + (members + 1) / 2;
      if (rec != nullptr) {
        int32_t c = ++rec[MR_SIZE + 1];
        if (c % 2 == 1) w += c == 1 ? 4 : 1;
      }
      if (colour || width) w += 2;
      break;
    }
    case 3022: {
      ELEM_INFO info{};
      int32_t count = 0, n = 0;
      el_unpack(e, info, count);
      el_datcount(2, e, n);
      el_weightsub(0, info.w, nullptr, n, w);
      break;
    }
    case 3006: {
      if (S == 1) {
        w = 36;
        break;
      }
      // The 4-character name is sub-record 3 of the property block.
      int32_t nw = 0, form = 0, nread = 0, st = 0;
      el_propget(e, 3, 0, 1, 0, form, &nw, nread, st);
      char name[4];
      std::memcpy(name, &nw, 4);
      w = st == 0 && nread == 1 && std::memcmp(name, "PV  ", 4) == 0 ? 28 : 0;
      break;
    }
    case 21:
      if (S == 2) {
        int32_t n = sublen(e, 6, 0);
        w = (colour ? 3 : 1) + (n > 0 ? n : 0);
        break;
      }
      w = own_weight(e);
      break;
    case 3014:
      if (S == 1) {
        int32_t pairs = el_datlen(e) / (el_isdouble(e) != 0 ? 4 : 2);
        w = (colour ? 22 : 20) + 8 * (pairs > 1 ? pairs - 1 : 0);
        break;
      }
      w = own_weight(e);
      break;
    default:
      w = own_weight(e);
      break;
  }
  if ((T == 2 || T == 3 || T == 21) && S == 0 && el_getpatval(e) != 0.0) w += 1;
  size = w;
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
