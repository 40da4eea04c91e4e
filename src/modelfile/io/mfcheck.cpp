#include "modelfile/io/mfcheck.h"

#include <cstdint>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"

namespace {

bool relation_type(int32_t t) {
  return t == 3008 || t == 17040 || t == 31500 || t == 3998;
}

// Containers whose values are all member words that a delete takes down with it. A 3100
// container is not among them: it also serves as a table of reals.
bool member_list(int32_t t) {
  return t == 4001 || t == 3102;
}

bool check(const int32_t* rec) {
  const int64_t eend = rec[MR_ELEMEND], dend = rec[MR_DATAEND];
  if (eend < 1 + EL_HDRWORDS || (eend - 1) % EL_HDRWORDS != 0 || eend > int64_t{rec[MR_ELEMALLOC]} + 1)
    return false;
  if (dend < 1 || dend > int64_t{rec[MR_DATAALLOC]} + 1) return false;
  // Data word p (from 1) is dat[p - 1]; the header slot at off starts at hdr + off - 1.
  const int32_t* dat = md_datw(rec, 1);
  const int32_t* hdr = el_hdrp(rec, 1);
  // Blocks of length 1 or more tile the data array up to its end mark. One byte a data
  // word: bit 0 marks the start of a block of two words or more, bit 1 a claimed block.
  std::vector<uint8_t> marks(static_cast<std::size_t>(dend), 0);
  for (int64_t p = 1; p < dend;) {
    int64_t L = dat[p - 1];
    if (L < 1 || p + L > dend) return false;
    if (L >= 2) marks[static_cast<std::size_t>(p)] = 1;
    p += L;
  }
  auto block_ok = [&](int32_t w) {
    return w == 0 || (w >= 1 && w < dend && (marks[static_cast<std::size_t>(w)] & 1u) != 0);
  };
  auto slot_ok = [eend](int64_t w) {
    return w >= 1 && (w - 1) % EL_HDRWORDS == 0 && w + EL_HDRWORDS <= eend;
  };
  // The free chain runs over cleared slots to the end mark, without a cycle. Below level 8
  // it is chained through word 0 and ends at any offset outside the array or at a slot
  // with a data block; the upgrade moves it to word 10.
  const int32_t level = rec[MR_LEVEL];
  const bool oldfree = level >= 1 && level < 8;
  const int64_t nslots = (eend - 1) / EL_HDRWORDS;
  std::vector<uint8_t> freed(static_cast<std::size_t>(nslots), 0);
  int32_t f = rec[MR_FREE];
  while (oldfree ? (f >= 1 && f < eend) : f != eend) {
    if (!slot_ok(f)) return false;
    std::size_t k = static_cast<std::size_t>((f - 1) / EL_HDRWORDS);
    if (freed[k] != 0) return false;
    const int32_t* h = hdr + (f - 1);
    if (oldfree) {
      if (h[EH_DATA] != 0) break;
      freed[k] = 1;
      f = h[0];
      continue;
    }
    freed[k] = 1;
    for (int w = 0; w < EH_NEXT; ++w)
      if (h[w] != 0) return false;
    f = h[EH_NEXT];
  }
  // Below level 4 the owner words and the bits 28 to 31 of word 0 hold what the root
  // directory upgrade clears.
  const bool olddir = level >= 1 && level < 4;
  // Each block belongs to the one header word that names it, and its owner word names
  // that header: compaction moves a block by the header word that holds its offset and
  // drops one whose owner does not name it, so any other block would be lost on a save.
  auto owned = [&](int32_t w, int32_t off) {
    if (w == 0) return true;
    uint8_t& m = marks[static_cast<std::size_t>(w)];
    if ((m & 2u) != 0 || dat[w] != off) return false;
    m = static_cast<uint8_t>(m | 2u);
    return true;
  };
  for (int64_t s = 0; s < nslots; ++s) {
    const int32_t off = static_cast<int32_t>(1 + s * EL_HDRWORDS);
    const int32_t* h = hdr + (off - 1);
    if (freed[static_cast<std::size_t>(s)] != 0) continue;  // checked with the chain
    const uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]);
    const bool relation = relation_type(static_cast<int32_t>(w0 & 0xFFFFu));
    const bool property = !olddir && ((w0 >> 30) & 1u) != 0;
    if (!block_ok(h[EH_DATA]) || !block_ok(h[EH_BREF])) return false;
    if (!relation && !block_ok(h[EH_REL])) return false;
    if (property && !block_ok(h[EH_ID])) return false;
    if (h[EH_DATA] != 0) {
      if (!owned(h[EH_DATA], off) || !owned(h[EH_BREF], off)) return false;
      if (!relation && !owned(h[EH_REL], off)) return false;
      if (property && !owned(h[EH_ID], off)) return false;
      // Compaction also takes the word 8 of a relation element for a block offset.
      if (relation && h[EH_REL] != 0 &&
          (h[EH_REL] == h[EH_DATA] || h[EH_REL] == h[EH_BREF] || (property && h[EH_REL] == h[EH_ID])))
        return false;
      // The member words of a container name header slots or are empty.
      if (member_list(static_cast<int32_t>(w0 & 0xFFFFu))) {
        const int32_t* b = dat + (h[EH_DATA] - 1);
        for (int32_t i = 2; i < b[0]; ++i)
          if (b[i] != 0 && !slot_ok(b[i])) return false;
      }
    }
    // Member and owner links name live headers: a link to a freed header would thread a
    // live element onto the free list when its neighbour is deleted.
    if ((h[EH_OWNER] | h[EH_PREV] | h[EH_NEXT]) == 0) continue;
    const bool live = h[EH_DATA] != 0;
    const int32_t links[3] = {olddir ? 0 : h[EH_OWNER], h[EH_PREV], h[EH_NEXT]};
    for (const int64_t w : links) {
      if (w == 0) continue;
      // One division gives both the slot test and the slot's index.
      const int64_t k = (w - 1) / EL_HDRWORDS;
      if (w < 1 || w - 1 != k * EL_HDRWORDS || w + EL_HDRWORDS > eend) return false;
      if (live && freed[static_cast<std::size_t>(k)] != 0) return false;
    }
  }
  // The root element is live and has a data block.
  return freed[0] == 0 && hdr[EH_DATA] != 0;
}

}  // namespace

void mf_validate(const int32_t& handle, int32_t& status) {
  mf_validrec(md_recptr(handle), status);
}

void mf_validrec(const int32_t* rec, int32_t& status) {
  if (rec == nullptr || rec[MR_ELEM] == 0 || rec[MR_DATA] == 0 || !check(rec)) status = 80;
}
