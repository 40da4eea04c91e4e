#include "modelfile/upgrade/mfupgnames.h"

#include <ctime>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/io/mfwrite.h"

namespace {

void set_bits(int32_t* h, bool precise) {
  uint32_t w = static_cast<uint32_t>(h[0]) & ~(3u << 30);
  if (precise) w |= 1u << 31;
  h[0] = static_cast<int32_t>(w);
}

// The running number k into the property block of element E, a live slot of the model of
// record rec, as el_setprop writes it: in place when E has a block that holds the number,
// else a new block of four words at the data array's end (length, owner, the header's
// former word 5, the number) named by word 5. Every element of the directory and the list
// is numbered, so the common cases are written here through the record pointer; a short
// array is left to el_setprop, which makes room and may move the arrays: false then, and
// the caller looks the record up again.
bool number_in(int32_t* rec, const ELEM_REF& e, int32_t k, int32_t& status) {
  if (rec == nullptr) {
    el_setprop(e, k, status);
    return false;
  }
  int32_t* h = el_hdrp(rec, e.off);
  const int32_t end = rec[MR_DATAEND];
  status = 0;
  if (((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) != 0 && h[EH_ID] >= 1 &&
      h[EH_ID] + PB_PROPNO < end) {
    md_datw(rec, h[EH_ID])[PB_PROPNO] = k;
  } else if (int64_t{rec[MR_DATAALLOC]} - end - 1 >= 4) {
    int32_t* b = md_datw(rec, end);
    b[PB_LEN] = 4;
    b[PB_OWNER] = e.off;
    b[PB_ID] = h[EH_ID];
    b[PB_PROPNO] = k;
    h[EH_ID] = end;
    h[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) | (1u << 30));
    rec[MR_DATAEND] = end + 4;
  } else {
    el_setprop(e, k, status);
    return false;
  }
  md_markrec(rec);
  return true;
}

void number(const ELEM_REF& e, int32_t k, int32_t& status) {
  number_in(md_recptr(e.hdl), e, k, status);
}

// mf_liveref with the record looked up by the caller.
bool live_in(const int32_t* rec, int32_t off) {
  return rec != nullptr && rec[MR_ELEM] != 0 && off >= 1 && (off - 1) % EL_HDRWORDS == 0 &&
         int64_t{off} + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
}

std::vector<int32_t> values_of(const ELEM_REF& e) {
  std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e) > 0 ? el_datlen(e) : 0));
  if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
  return v;
}

}  // namespace

int32_t mf_precls(const int32_t& type, const int32_t& subtype) {
  if (type >= 0 && type <= 2999) return type == 2011 ? 1 : 0;
  if (type >= 3000 && type <= 3999) {
    if (type == 3006) return 0;
    if (type == 3009) {
      if (subtype == 0 || subtype == 2) return 0;
      if (subtype == 5) return 2;
    }
    return 1;
  }
  if (type >= 10000 && type <= 19999) return 2;
  return 1;
}

void mf_upg_names6(const int32_t& handle, MF_HDR& hdr, int32_t& status) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) {
    status = -1;
    return;
  }
  const bool precise = hdr.w[MH_PREC] == 1;
  // The slots from offset 1 in steps of a header, read through one base pointer.
  const int32_t used = rec[MR_ELEMEND];
  int32_t* base = int64_t{1} + EL_HDRWORDS <= used ? el_hdrp(rec, 1) : nullptr;
  for (int32_t off = 1; int64_t{off} + EL_HDRWORDS <= used; off += EL_HDRWORDS) {
    int32_t* h = base + (off - 1);
    const uint32_t w0 = static_cast<uint32_t>(h[0]);
    if ((w0 & 0xFFFFu) == 0) continue;  // a free slot stays cleared
    const int32_t cls = precise ? mf_precls(static_cast<int32_t>(w0 & 0xFFFFu),
                                            static_cast<int32_t>((w0 >> 16) & 0xFFu))
                                : 1;
    set_bits(h, cls == 0 || cls == 2);
  }
  const ELEM_REF root{handle, 1};
  if (precise)
    for (int32_t n : {9, 5, 11}) {
      ELEM_REF e{handle, 0};
      int32_t st = 0;
      md_rootent(handle, n, e, st);
      if (e.off != 0 && mf_slotok(rec, e.off)) set_bits(el_hdrp(rec, e.off), true);
    }
  status = 0;
  // The old name directory: pairs (name, offset) become names on the elements.
  int32_t k = 1;
  ELEM_REF D{handle, 0}, L0{handle, 0};
  int32_t st = 0;
  md_rootent(handle, 0, D, st);
  md_rootent(handle, 1, L0, st);
  // Room for every property block and name at once: the blocks are added one by one, and
  // a data array that has to make room for each would be compacted again and again.
  const int64_t blocks = int64_t{el_datlen(D)} + el_datlen(L0) + 2;
  if (blocks > 0 && blocks < (int64_t{1} << 26))
    el_reserve(handle, 0, static_cast<int32_t>(8 * blocks), st);
  if (D.off != 0 && mf_liveref(D)) {
    std::vector<int32_t> v = values_of(D);
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      const int32_t name = v[i];
      const ELEM_REF E{handle, v[i + 1]};
      v[i] = 0;
      if (E.off == 0) continue;
      if (E.off == D.off || !mf_liveref(E)) {
        v[i + 1] = 0;  // names no element of the model
        continue;
      }
      el_putsub(E, 3, 0, 0, 1, &name, st);
      number(E, k, status);
      ++k;
    }
    if (!v.empty()) el_putwords(D, static_cast<int32_t>(v.size()), 0, v.data());
    mf_datpack(D);
    el_setsubtype(1, D);
    number(D, k, status);
  }
  // The list of root entry 1 numbers its elements from 1, then itself.
  ELEM_REF L{handle, 0};
  md_rootent(handle, 1, L, st);
  if (L.off != 0 && mf_liveref(L)) {
    k = 1;
    const std::vector<int32_t> listed = values_of(L);
    int32_t* lrec = md_recptr(handle);
    for (int32_t off : listed) {
      if (off == 0) break;
      const ELEM_REF E{handle, off};
      if (E.off == L.off || !live_in(lrec, off)) continue;
      if (!number_in(lrec, E, k++, status)) lrec = md_recptr(handle);
    }
    number(L, k, status);
  }
  (void)root;
}

void mf_datestamp(const int32_t& mode, const int64_t& time, int32_t* out, int32_t& status) {
  if (mode != 1 || time < 0) {
    status = 11;
    return;
  }
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) {
    status = 12;
    return;
  }
  const int32_t v[8] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_yday + 1,
                        tm.tm_wday + 1,    tm.tm_hour,    tm.tm_min,  tm.tm_sec};
  for (int i = 0; i < 8; ++i) out[i] = v[i];
  status = 0;
}

void el_setpoints(const ELEM_REF& e, const int32_t& n, const double* values, int32_t& status) {
  status = 0;
  if (n < 0 || !mf_liveref(e)) {
    status = 1;
    return;
  }
  int32_t cur = 0;
  ELEM_INFO info{};
  el_unpack(e, info, cur);
  if (el_gettype(e) < 4000 && n > cur) {
    md_addsize(info.w, n - cur, values + cur, status);
    if (status != 0) return;
  }
  el_setdouble(1, e);
  el_datresize(0, e, 2 * n, status);
  if (status == 0) el_putdbls(e, n, 0, values);
}

void mf_membysub(const int32_t& sub, const ELEM_REF& e, ELEM_REF& member) {
  member = ELEM_REF{e.hdl, 0};
  for (int32_t off : values_of(e)) {
    const ELEM_REF m{e.hdl, off};
    if (off != 0 && off != e.off && mf_liveref(m) && el_getsubtype(m) == sub) {
      member = m;
      return;
    }
  }
}
