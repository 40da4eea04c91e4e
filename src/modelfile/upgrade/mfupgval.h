// Bounded access to the words of an old model for the upgrade steps: values past a block
// read as 0, header slots are checked against the used element array.
#pragma once

#include <cstdint>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"

// Value n (from 0) of an element; 0 past its block.
inline int32_t mf_valword(const ELEM_REF& e, int32_t n) {
  if (n < 0 || n >= el_datlen(e)) return 0;
  int32_t v = 0;
  el_getwords(e, 1, n, &v);
  return v;
}
// Writes value n when the block holds it.
inline void mf_setvalword(const ELEM_REF& e, int32_t n, int32_t v) {
  if (n >= 0 && n < el_datlen(e)) el_putwords(e, 1, n, &v);
}
// A header slot of the used element array.
inline bool mf_slotok(const int32_t* rec, int32_t off) {
  return el_slotok(rec, off);
}
// A header slot in use (a type in word 0) with a data block: the cheap check of the walks
// over the offsets that mf_liveslots took, for slots that an earlier change may have freed.
inline bool mf_liveslot(int32_t h, int32_t off) {
  const int32_t* rec = md_recptr(h);
  if (!mf_slotok(rec, off) || rec[MR_ELEM] == 0) return false;
  const int32_t* hd = el_hdrp(rec, off);
  return (hd[EH_TYPE] & 0xFFFF) != 0 && hd[EH_DATA] != 0;
}
// The type of a slot in use with a data block (0 otherwise) and its subtype, from one look
// at the header: the walks filter by type before they touch an element.
inline int32_t mf_slottype(int32_t h, int32_t off, int32_t& sub) {
  sub = 0;
  const int32_t* rec = md_recptr(h);
  if (!mf_slotok(rec, off) || rec[MR_ELEM] == 0) return 0;
  const int32_t* hd = el_hdrp(rec, off);
  const uint32_t w0 = static_cast<uint32_t>(hd[EH_TYPE]);
  if ((w0 & 0xFFFFu) == 0 || hd[EH_DATA] == 0) return 0;
  sub = static_cast<int32_t>((w0 >> 16) & 0xFFu);
  return static_cast<int32_t>(w0 & 0xFFFFu);
}
// One past the last header slot of the used element array (the end of a walk over slots
// taken before the walk changes anything).
inline int32_t mf_slotend(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec == nullptr ? 0 : rec[MR_ELEMEND];
}
// The types of the header slots read through one base pointer, so that a walk filtering
// by type passes the slots of other types without looking the record up. A walk looks the
// base up again (look) after every element it changed, as a change may move the arrays.
struct MfTypeScan {
  int32_t h = 0;
  const int32_t* base = nullptr;
  int32_t end = 0;
  explicit MfTypeScan(int32_t handle) : h(handle) { look(); }
  void look() {
    const int32_t* rec = md_recptr(h);
    const bool ok = rec != nullptr && rec[MR_ELEM] != 0;
    base = ok ? el_hdrp(rec, 1) : nullptr;
    end = ok ? rec[MR_ELEMEND] : 0;
  }
  // Bits 0 to 15 of word 0 of slot off (a slot from the walk's offsets); 0 past the array.
  int32_t type(int32_t off) const {
    return off >= 1 && int64_t{off} + EL_HDRWORDS <= end ? base[off - 1] & 0xFFFF : 0;
  }
};
// Header slots of the model, 0 for an empty slot.
inline int32_t mf_slotcount(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec == nullptr ? 0 : (rec[MR_ELEMEND] - 1) / EL_HDRWORDS;
}
// The header slots in use (a type in word 0), in slot order; with_data: only those with a
// data block. The offsets are taken first, so that a walk over them may change the arrays.
inline std::vector<int32_t> mf_liveslots(int32_t h, bool with_data) {
  std::vector<int32_t> out;
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; mf_slotok(rec, off); off += EL_HDRWORDS) {
    const int32_t* hd = el_hdrp(rec, off);
    if ((hd[EH_TYPE] & 0xFFFF) != 0 && (!with_data || hd[EH_DATA] != 0)) out.push_back(off);
  }
  return out;
}
