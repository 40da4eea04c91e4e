/*
 * Fills the header block that describes a model, together with the pointers to its element and
 * data arrays. mf_hdrput first stamps the bits, index and units into the model and only then
 * collects the feature bits, the used sizes and the level. mf_minlevel supplies the level when the
 * setting asks for the current one. MDHDR_BITS is shared by both: it is stamped into the model and
 * can decide the level on its own.
 */
#include "modelfile/mfhdr.h"

#include <cstring>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mflayer.h"

// mf_minlevel compares the whole value with 65536 and does not test a single bit, so adding
// another bit changes its answer.
int32_t MDHDR_BITS = 0;

namespace {

// Root entry n of a model when it names a live element; offset 0 otherwise.
ELEM_REF root_entry(int32_t handle, int32_t n) {
  ELEM_REF r{handle, 0};
  int32_t st = 0;
  md_rootent(handle, n, r, st);
  if (st != 0 || !mf_liveref(r)) r.off = 0;
  return r;
}

double dbl_at(const int32_t* w) {
  // The words may not be aligned for a double, so the bytes are copied.
  double d = 0;
  std::memcpy(&d, w, sizeof d);
  return d;
}

}  // namespace

int32_t mf_featbits(const int32_t& handle) {
  int32_t bits = 0;
  ELEM_REF d = root_entry(handle, 5);
  // Three doubles start at word 3 and end with word 8, hence at least nine words.
  if (d.off != 0 && el_datlen(d) >= 9) {
    int32_t w[6];
    el_getwords(d, 6, 3, w);
    double a = dbl_at(w), b = dbl_at(w + 2), c = dbl_at(w + 4);
    if (a != 0.0 && b < 1.7e38 && c < 1.7e38) bits |= 1;
  }
  if (root_entry(handle, 15).off != 0) bits |= 2;
  return bits;
}

void mf_stampunits(const int32_t& handle, const double& units) {
  ELEM_REF h = root_entry(handle, 3);
  if (h.off == 0 || el_datlen(h) < 2) return;
  int32_t w = 0;
  el_getwords(h, 1, 1, &w);
  float have = 0, want = static_cast<float>(units);
  std::memcpy(&have, &w, sizeof have);
  // The comparison is made in single precision, as stored. A value such as 25.4 then matches its
  // stored form and causes no write.
  if (have != want) {
    std::memcpy(&w, &want, sizeof w);
    el_putwords(h, 1, 1, &w);
  }
}

// The tests run in a fixed order and the first that applies decides: 20, then 29, then 26, with 25
// as the level when none does.
void mf_minlevel(const int32_t& handle, int32_t& level, int32_t& status) {
  status = 0;
  if (MDHDR_BITS == 65536) {
    level = 20;
    return;
  }
  int32_t prio[5] = {0, 0, 0, 0, 0};
  int32_t op = 1, st = 0;
  pccpri(&op, prio, &st);
  ELEM_REF layer0{handle, 0};
  mf_txtcur(0, layer0);
  // A model without an attribute control element has no priorities to hold.
  if (layer0.off != 0 || (st == 0 && prio[4] != 5)) {
    level = 29;
    return;
  }
  // An element of type 2050: the element array is walked directly.
  const int32_t* rec = md_recptr(handle);
  bool has2050 = false;
  // Headers start at offset 1, and one is looked at only when all its words lie before MR_ELEMEND.
  // Without a record the loop does not run.
  for (int32_t off = 1; rec != nullptr && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
       off += EL_HDRWORDS)
    if ((el_hdrp(rec, off)[EH_TYPE] & 0xFFFF) == 2050) {
      has2050 = true;
      break;
    }
  if (has2050) {
    level = 26;
    return;
  }
  level = 25;
  ELEM_REF r19{handle, 0};
  int32_t st19 = 0;
  md_rootent19(handle, r19, st19);
  if (st19 != 0 || !mf_liveref(r19)) return;
  int32_t form = 0, count = 0, fsub = 0;
  if (el_findsub(r19, 11, 0, form, count, fsub, status) == 0 || status != 0 || count < 1) {
    // A missing entry is normal and leaves level 25 with status 0, whereas a failed read further
    // down returns its status.
    status = 0;
    return;
  }
  int32_t v[2] = {0, 0}, nread = 0;
  el_propget(r19, 11, 0, count < 2 ? count : 2, 0, form, v, nread, status);
  if (status != 0) return;
  bool neg = false;
  if (form == 6 && nread >= 2) {
    // The form decides how the words are read for their sign: 6 is a double, 5 a float, and 4 is
    // either, depending on the model's flag. Other forms are taken as an integer.
    neg = dbl_at(v) < 0.0;
  } else if (form == 5 || (form == 4 && md_getflag88(handle) == 0)) {
    float f = 0;
    std::memcpy(&f, v, sizeof f);
    neg = f < 0.0f;
  } else if (form == 4 && nread >= 2) {
    neg = dbl_at(v) < 0.0;
  } else {
    neg = v[0] < 0;
  }
  if (neg) level = 26;
}

void mf_hdrput(const int32_t& handle, MF_HDR& hdr, int32_t* arrays) {
  if (handle < 1) {
    for (int k = 0; k <= 10; ++k) hdr.w[k] = 0;
    arrays[0] = arrays[1] = 0;
    return;
  }
  int32_t st = 0;
  // The stamps come before anything is read, so the sizes and pointers below describe the model
  // after these changes.
  md_stamphdr(handle, MDHDR_BITS, st);
  md_saveidx(handle, st);
  mf_stampunits(handle, curupi());
  hdr.w[MH_FEATURES] = mf_featbits(handle);
  arrays[0] = md_elemidx(handle);
  arrays[1] = md_dataidx(handle);
  const int32_t* rec = md_recptr(handle);
  hdr.w[MH_ELEMUSED] = rec != nullptr ? rec[MR_ELEMEND] : 0;
  hdr.w[MH_DATAUSED] = rec != nullptr ? rec[MR_DATAEND] : 0;
  hdr.w[MH_FREE] = rec != nullptr ? rec[MR_FREE] : 0;
  hdr.w[MH_ELEMPACK] = 0;
  hdr.w[MH_PREC] = md_getflag88(handle);
  hdr.w[MH_DATAPACK] = 0;
  hdr.w[6] = 0;
  int32_t level = mf_ca.w[MF_CA_LEVEL];
  if (level == MF_CURLEVEL) mf_minlevel(handle, level, st);
  hdr.w[MH_LEVEL] = level;
  hdr.w[MH_ORDER] = 1;
}

void mf_ownerstamp(char* text, const char* login) {
  if (text == nullptr || login == nullptr) return;
  std::size_t n = std::strlen(login);
  if (n > 63) n = 63;
  // The name is set flush right and ends at text[62], so "abc" fills 60 to 62. Longer names keep
  // their first 63 characters; nothing before the name is cleared and no terminator is written.
  std::memcpy(text + 63 - n, login, n);
}
