#include "curves/splgrow.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/words.h"
#include "curves/blkabort.h"
#include "curves/splrec.h"
#include "model/elarray.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

constexpr int kMaxDepth = 10;

int32_t blk_kind(int32_t w) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFu);
}
bool is_container(int32_t kind) {
  return kind == 1 || kind == 2;
}

// Moves the offsets of the offset tables inside the container at c (and the containers it
// enters) whose targets lie in [at, end) with an insertion of n words at at. The walk
// stops at a block whose length is shorter than its header or leaves its container.
void relocate(int32_t* rec, int64_t c, int64_t at, int64_t end, int64_t n, int depth) {
  const int64_t cend = c + rec[c + 2];
  for (int64_t b = c + 4; b < cend;) {
    const int32_t kind = blk_kind(rec[b]);
    const int64_t len = rec[b + 1];
    if (len < (is_container(kind) ? 4 : 2) || b + len > cend) return;
    if (kind == 3 || kind == 4) {
      const int64_t base = kind == 3 ? c : 0;
      for (int64_t q = b + 2; q < b + len; ++q) {
        const int64_t tgt = base + rec[q];
        if (tgt < at || tgt >= end) continue;
        rec[q] = n < 0 && tgt < at - n ? -1 : static_cast<int32_t>(rec[q] + n);
      }
    } else if ((kind == 2 || (kind == 1 && at >= b && at < b + len)) && depth < kMaxDepth &&
               rec[b + 2] >= 4 && rec[b + 2] <= len) {
      relocate(rec, b, at, end, n, depth + 1);
    }
    b += len;
  }
}

// The words from..to-1 of rec (to counting the words after an insertion) shifted by n.
void shift_words(int32_t* rec, int64_t from, int64_t to, int32_t n) {
  if (to > from) blk_shiftw(rec + from, static_cast<int32_t>(to - from), n, 0);
}

// Storage of w more words (w < 0: fewer) for the record of a holder.
void storage(int32_t* hold, const SPLREC& r, int32_t w, int32_t& status) {
  const int32_t alloc = r.rec[SR_ALLOC], used = r.rec[SR_USED];
  const int32_t free = alloc - used;
  status = 0;
  if (w > 0) {
    if (free >= w) return;
    if (r.elem.off == 0) {
      if (static_cast<int64_t>(alloc) + w > hold[SH_ROOM]) {
        status = -1;
        return;
      }
      r.rec[SR_ALLOC] = alloc + w;
      return;
    }
    const int32_t zero = 0;
    mf_upg_8(1, r.elem, w, used, &zero, status);
  } else if (w < 0) {
    if (-static_cast<int64_t>(w) > free) {
      status = 11;
      return;
    }
    if (r.elem.off == 0) return;
    int32_t st = 0;
    mf_upg_6(r.elem, -w, used, st);
  }
  // The data array may have moved: the record is found again from its element.
  if (status == 0) {
    int32_t* b = el_datablk(r.elem);
    if (b != nullptr) b[2 + SR_ALLOC] = alloc + w;
  }
}

// Capacity of the holder's record changed by g points (g < 0: fewer); the record is r.
void grow(int32_t* hold, SPLREC r, int32_t g, int32_t& status) {
  status = 0;
  const int64_t w64 = 2 * static_cast<int64_t>(g) + 2 * static_cast<int64_t>(g) * r.dim;
  if (w64 > INT32_MAX / 2 || w64 < -(INT32_MAX / 2) ||
      static_cast<int64_t>(r.rec[SR_ALLOC]) + w64 > INT32_MAX / 2) {
    status = 11;
    return;
  }
  const int32_t w = static_cast<int32_t>(w64);
  if (w > 0) {
    storage(hold, r, w, status);
    if (status != 0) return;
    // An element's data may have moved; an inline record stays where it is, only its
    // allocated length grew.
    if (r.elem.off != 0 && !crv_resolve(hold, r)) {
      status = 11;
      return;
    }
  }
  blexul(r.rec, 0, r.oknot + 2 * (r.n + r.k), 2 * g);
  // With no point in use the words go in (or out) at the first coordinate itself, which
  // the editor would move with them; the coordinate block stays where it is.
  const int32_t ocoord = r.rec[SR_OCOORD];
  blexul(r.rec, 0, ocoord + 2 * r.n * r.dim, 2 * g * r.dim);
  r.rec[SR_OCOORD] = ocoord;
  // The header block may lie behind the knots and have moved with them.
  r.rec[r.rec[SR_OHDR] + CH_CAP] = r.cap + g;
  if (w < 0) {
    SPLREC s;
    if (crv_resolve(hold, s)) storage(hold, s, w, status);
  }
}

}  // namespace

void crv_resize(int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& delta,
                int32_t& status) {
  status = 0;
  SPLREC r;
  if (!crv_resolve(hold, r)) {
    status = 11;
    return;
  }
  if (delta == 0) return;
  const int64_t k = r.k, n = r.n, dim = r.dim;
  const int64_t q = j >= 1 ? static_cast<int64_t>(i) + j : static_cast<int64_t>(i) + k + j;
  const int64_t take = delta < 0 ? -static_cast<int64_t>(delta) : 0;
  if (i < 1 || i > n + 1 || q < 1 || q > n + k + 1 || i + take - 1 > n || q + take - 1 > n + k ||
      delta == INT32_MIN) {
    status = 11;
    return;
  }
  if (delta > 0 && r.cap - r.n < delta) {
    grow(hold, r, delta - (r.cap - r.n), status);
    if (status != 0) return;
    if (!crv_resolve(hold, r)) {
      status = 11;
      return;
    }
  }
  int32_t* kn = r.rec + r.oknot + 2 * (q - 1);
  int32_t* pt = r.rec + r.ocoord + 2 * (i - 1) * dim;
  if (delta > 0) {
    // Knots appended behind the last one in use repeat it, so the order holds.
    const double fill = q <= n + k ? word_getdbl(kn) : word_getdbl(kn - 2);
    blk_shiftd(kn, static_cast<int32_t>(n + k + delta - q + 1), delta, fill);
    blk_shiftd(pt, static_cast<int32_t>((n + delta - i + 1) * dim),
               static_cast<int32_t>(delta * dim), 0.0);
  } else {
    blk_shiftd(kn, static_cast<int32_t>(n + k - q + 1), delta, 0.0);
    blk_shiftd(pt, static_cast<int32_t>((n - i + 1) * dim), static_cast<int32_t>(delta * dim), 0.0);
  }
  r.rec[r.ohdr + CH_N] = static_cast<int32_t>(n + delta);
  r.n = static_cast<int32_t>(n + delta);
  // The capacity keeps room for one point, as a new record has.
  if (delta < 0 && r.cap > 1) grow(hold, r, std::max(delta, 1 - r.cap), status);
}

void crv_setcnt(int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& m) {
  int32_t st = 0;
  crv_resize(hold, i, j, -m, st);
}

void blexul(int32_t* rec, const int32_t& p, const int32_t& at, const int32_t& n) {
  if (n == 0) return;
  const int32_t kind = blk_kind(rec[p]);
  int32_t st = 0;
  if (is_container(kind)) {
    const int64_t used = rec[p + 2], alloc = rec[p + 1];
    if (used + n > alloc) {
      blk_abort("blexul", 3, st);
      return;
    }
    const int64_t end = static_cast<int64_t>(p) + used;
    if (at <= end) {
      relocate(rec, 0, at, end, n, 1);
      blexpa(rec, p, at, n);
      shift_words(rec, at, n > 0 ? end + n : end, n);
    }
    rec[p + 2] = static_cast<int32_t>(used + n);
    return;
  }
  const int64_t end = static_cast<int64_t>(p) + rec[p + 1];
  relocate(rec, 0, at, end, n, 1);
  shift_words(rec, at, end, n);
}

void blexpa(int32_t* rec, const int32_t& p, const int32_t& at, const int32_t& n) {
  int64_t path[kMaxDepth];
  int np = 0;
  int64_t c = p;
  int32_t st = 0;
  while (np < kMaxDepth) {
    const int64_t cend = c + rec[c + 2];
    int64_t hit = -1;
    for (int64_t b = c + 4; b < cend;) {
      const int64_t len = rec[b + 1];
      if (len < 2) break;
      if (at <= b + len) {
        hit = b;
        break;
      }
      b += len;
    }
    if (hit < 0) break;
    if (at < hit + 2) {
      blk_abort("blexpa", 1, st);
      return;
    }
    path[np++] = hit;
    if (!is_container(blk_kind(rec[hit]))) break;
    const int64_t bused = rec[hit + 2], balloc = rec[hit + 1];
    if (hit + bused < at) {
      if (balloc + n < bused) {
        rec[hit + 2] = static_cast<int32_t>(balloc + n);
        blk_abort("blexpa", 2, st);
        return;
      }
      break;
    }
    rec[hit + 2] = static_cast<int32_t>(bused + n);
    c = hit;
  }
  for (int q = 0; q < np; ++q) rec[path[q] + 1] += n;
}

void blk_shiftw(int32_t* a, const int32_t& m, const int32_t& d, const int32_t& fill) {
  if (m <= 0) return;
  const int64_t e = d >= 1 ? d : -static_cast<int64_t>(d);
  const int64_t keep = m > e ? m - e : 0;
  if (d >= 1) {
    if (keep > 0) std::memmove(a + e, a, 4u * static_cast<uint64_t>(keep));
    for (int64_t q = 0; q < m - keep; ++q) a[q] = fill;
  } else {
    if (keep > 0 && e > 0) std::memmove(a, a + e, 4u * static_cast<uint64_t>(keep));
    for (int64_t q = keep; q < m; ++q) a[q] = fill;
  }
}

void blk_shiftd(int32_t* a, const int32_t& m, const int32_t& d, const double& fill) {
  if (m <= 0) return;
  const int64_t e = d >= 1 ? d : -static_cast<int64_t>(d);
  const int64_t keep = m > e ? m - e : 0;
  if (d >= 1) {
    if (keep > 0) std::memmove(a + 2 * e, a, 8u * static_cast<uint64_t>(keep));
    for (int64_t q = 0; q < m - keep; ++q) word_putdbl(a + 2 * q, fill);
  } else {
    if (keep > 0 && e > 0) std::memmove(a, a + 2 * e, 8u * static_cast<uint64_t>(keep));
    for (int64_t q = keep; q < m; ++q) word_putdbl(a + 2 * q, fill);
  }
}

void proc_kill(const int32_t& pid, int32_t& status) {
  if (pid <= 0) {
    status = 11;
    return;
  }
  if (kill(static_cast<pid_t>(pid), SIGABRT) == 0)
    status = 0;
  else
    status = errno == ESRCH ? 23 : 12;
}
