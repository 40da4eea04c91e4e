/*
 * Keeps the compatibility mode in mf_ca and derives two equal kind masks and word 12 from it.
 * scmpat stores a new mode, rebuilds the masks, then runs mf_chksize over the loaded models; a
 * failure restores the old mode and rebuilds again, so mode and masks stay in step.
 */
#include "modelfile/io/mfcompat.h"

#include <initializer_list>

#include "base/blkall.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "modelfile/io/mfsize.h"

namespace {

constexpr int kMode = 8;
constexpr int kWord12 = 12;

uint32_t clear_bits(uint32_t m, std::initializer_list<int> bits) {
  for (int b : bits) m &= ~(1u << b);
  return m;
}

}  // namespace

void md_compatmask() {
  const int32_t mode = mf_ca.w[kMode];
  const bool v2100 = mf_ca.w[MF_CA_VERSION] >= 2100;
  uint32_t m = 0xFFFFFFFFu;
  if (mode == 0) {
    m = 0;
  } else if (mode == 1) {
    // Below version 2100, mode 1 thus gives 0xFFFFFEEB.
    m = clear_bits(m, {2, 4, 8});
    if (v2100) m = clear_bits(m, {3, 9, 10, 18, 19, 20, 21, 22, 23});
  } else if (mode == 2) {
    m = clear_bits(m, {4, 8});
    if (v2100) m = clear_bits(m, {2, 3, 9, 10, 18, 19, 20, 21, 22, 23});
  }
  mf_ca.w[MF_CA_KINDMASK1] = static_cast<int32_t>(m);
  mf_ca.w[MF_CA_KINDMASK2] = static_cast<int32_t>(m);
  mf_ca.w[kWord12] = mode == 0 ? 1000 : 256;
}

int32_t mf_sizelimit() {
  return mf_ca.w[MF_CA_SIZELIM];
}

extern "C" TAVRIN_API int32_t mfmode(void) {
  return mf_ca.w[kMode];
}

extern "C" TAVRIN_API void scmpat(int32_t* force, int32_t* mode, int32_t* status) {
  if (force == nullptr || mode == nullptr || status == nullptr) return;
  // A negative mode becomes a large unsigned value, so the one test below refuses it too.
  const uint32_t m = static_cast<uint32_t>(*mode);
  if (m >= 3) {
    *status = 1;
    return;
  }
  // A nonzero force skips only this permission word, not the range test or the model checks.
  if (*force == 0) {
    const int allow = m == 0 ? 7 : m == 1 ? 5 : 6;
    if (mf_ca.w[allow] != 1) {
      *status = 2;
      return;
    }
  }
  const int32_t old = mf_ca.w[kMode];
  mf_ca.w[kMode] = static_cast<int32_t>(m);
  md_compatmask();
  *status = 0;
  if (m == 0) return;
  int32_t st = 0;
  for (int32_t s = 1; s <= MD_USERSLOTS && st == 0; ++s) {
    int32_t state = 1;
    md_slotstate(s, state);
    if (md_recaddr(s) == 0) continue;
    mf_chksize(s, st);
  }
  // Reached with st still 0 only when no user slot failed.
  if (st == 0) {
    int32_t ov = 0;
    gtovmd(&ov);
    if (ov != 0 && md_recaddr(MD_SLOT_OVERLAY) != 0) mf_chksize(MD_SLOT_OVERLAY, st);
  }
  if (st != 0) {
    mf_ca.w[kMode] = old;
    md_compatmask();
    *status = st;
  }
}
