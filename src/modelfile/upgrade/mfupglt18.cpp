#include "modelfile/upgrade/mfupglt18.h"

#include <vector>

#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/mfhdr.h"
#include "modelfile/upgrade/mfupgtxt16.h"
#include "modelfile/upgrade/mfupgdimrec.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/copy/mfxform.h"

namespace {

// Types the root directory entries 0 to 16 hold; 0: no element belongs there.
constexpr int32_t kRootTypes[17] = {3002, 3003, 3004, 4501, 4502, 2003, 4504, 0,   4505,
                                    4503, 4001, 2004, 3011, 4001, 3011, 0,    3100};

}  // namespace

void mf_upg_lt18(const int32_t& handle, const int32_t& level, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  if (level < 16) {
    mf_upg_txt16(handle, level, status);
  } else if (rec[MR_FREE] != rec[MR_ELEMEND]) {
    status = 80;  // levels 16 and 17 wrote no free list
    return;
  }
  if (status != 0) return;
  const ELEM_REF root{handle, 1};
  const int32_t n = el_datlen(root) < 17 ? el_datlen(root) : 17;
  for (int32_t k = 0; k < n; ++k) {
    const ELEM_REF e{handle, mf_valword(root, k)};
    if (e.off == 0) continue;
    if (!mf_liveref(e) || el_gettype(e) != kRootTypes[k]) {
      int32_t st = 0;
      if (mf_liveref(e)) el_unlinkcont(e, root, st);
      // The entry goes whatever the unlink found.
      mf_setvalword(root, k, 0);
    }
  }
  // Views and type-2000 elements of 4-byte values are widened to 8 bytes.
  rec = md_recptr(handle);
  int64_t grow = 0;
  // The slots of the array as it stands: the walk below makes no slot and frees none.
  int32_t end = 1;
  const int32_t used = rec != nullptr ? rec[MR_ELEMEND] : 0;
  // The headers are read through one base pointer: this walk changes nothing.
  const int32_t* hdr = mf_slotok(rec, 1) ? el_hdrp(rec, 1) : nullptr;
  for (; int64_t{end} + EL_HDRWORDS <= used; end += EL_HDRWORDS) {
    const int32_t t = hdr[end - 1 + EH_TYPE] & 0xFFFF;
    if (t != 3006 && t != 2000) continue;
    const ELEM_REF e{handle, end};
    if (el_isdouble(e) == 0) grow += 2 * int64_t{el_datlen(e)} + 2;
  }
  // Room for the widened blocks at once, so that the data array is not compacted for each.
  int32_t st = 0;
  if (grow > 0 && grow < (int64_t{1} << 28)) el_reserve(handle, 0, static_cast<int32_t>(grow), st);
  std::vector<int32_t> dims;
  // The header base is looked up again after every change that may move the arrays.
  hdr = end > 1 ? el_hdrp(md_recptr(handle), 1) : nullptr;
  for (int32_t off = 1; off < end; off += EL_HDRWORDS) {
    const ELEM_REF e{handle, off};
    const uint32_t w0 = static_cast<uint32_t>(hdr[off - 1 + EH_TYPE]);
    const int32_t t = static_cast<int32_t>(w0 & 0xFFFFu);
    switch (t) {
      case 3015: case 3016: case 3020: case 3021: case 3022:
        dims.push_back(off);
        continue;
      case 2:
        if (((w0 >> 16) & 0xFFu) != 8) continue;  // only subtype 8 changes
        break;
      case 3006: case 2000: case 3:
        break;
      default:
        continue;
    }
    if ((t == 3006 || t == 2000) && (w0 >> 31) == 0 && el_datlen(e) > 0) {
      const int32_t nv = el_datlen(e);
      std::vector<double> v(static_cast<std::size_t>(nv));
      el_getpts(e, nv, 0, v.data());
      int32_t* h = el_hdrw(e);
      h[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) | (1u << 31));
      el_datresize(1, e, 2 * nv, status);
      if (status != 0) {
        h = el_hdrw(e);
        h[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) & ~(1u << 31));
        return;
      }
      el_putpts(e, nv, 0, v.data());
    } else if (t == 2 && ((w0 >> 16) & 0xFFu) == 8) {
      el_setfontx(2, e);
    } else if (t == 3) {
      // Arc angles come into their range (start in -pi..pi, end after it, equal angles a
      // full circle); the status of an arc too short to keep is not the step's.
      int32_t ty = 0, sub = 0, d = 0, nv = 0;
      el_gethdr(e, ty, sub, d, nv);
      int32_t ast = 0;
      if (nv >= 5) mf_upg_arc(e, ast);
    } else {
      continue;
    }
    hdr = el_hdrp(md_recptr(handle), 1);
  }
  // Every dimension (taken in the walk above; the widening changes none) moves its old
  // record into its sub-records; one without a text part goes.
  if (status != 0) return;
  for (int32_t off : dims) {
    const ELEM_REF d{handle, off};
    if (!mf_liveslot(handle, off)) continue;
    const int32_t t = el_gettype(d);
    if (t != 3015 && t != 3016 && t != 3020 && t != 3021 && t != 3022) continue;
    int32_t st = 0;
    mf_upg_dimrec18(d, st);
    if (st == -1) {
      status = -1;
      return;
    }
    if (st == 10900) el_delete(d, st);
  }
}
