/*
 * Keeps the chained pick blocks of the host request and writes status texts into model-list rows.
 * rplarb drives it: it searches the chain for the current group and subgroup, takes out a model
 * picked a second time, and otherwise opens a block or extends the last one. Blocks are reached by
 * pool index through hrq_word, and pickfirst and picklast must be both zero or both set. When an
 * addition to the last block finds the disposition changed, dm_mlstat rewrites the status of that
 * block's first model.
 */
#include "plot/pltpick.h"

#include <cstdint>
#include <cstring>

#include "base/memory.h"
#include "datamgmt/dmmlenv.h"
#include "plot/pltcom.h"
#include "tavrin.h"
#include "ui/ldlist.h"

void dm_mlstat(const int32_t& n, const int32_t* rows, const int32_t& length, const char* text,
               int32_t& status) {
  status = 0;
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  if (length < 1 || n < 0 || (n > 0 && (rows == nullptr || text == nullptr))) {
    status = DM_ML_RANGE;
    return;
  }
  // All row numbers are checked before anything is written, so a bad one leaves the environment
  // and the list untouched.
  for (int32_t i = 0; i < n; ++i)
    if (rows[i] < 1 || rows[i] > e->count) {
      status = DM_ML_RANGE;
      return;
    }
  if (n == 0 || e->rows == nullptr || e->rowlen < 1) return;
  // Zero-based start of the status column. With namewidth 20 and rowlen 60 it is 29, so a 40-byte
  // text is cut to 31 bytes; it is still written, and DM_ML_CUT reports the cut.
  const int32_t col = e->namewidth + 9;
  int32_t m = length;
  if (col + m > e->rowlen) {
    m = e->rowlen - col;
    if (m < 0) m = 0;
    status = DM_ML_CUT;
  }
  // The product is formed in 64 bits because n times rowlen can pass INT32_MAX; buf then stays 0
  // and the no-memory exit is taken.
  const int64_t bytes = static_cast<int64_t>(n) * e->rowlen;
  int32_t mst = 0;
  const int32_t buf = bytes > INT32_MAX ? 0 : ut_getmem(0, static_cast<int32_t>(bytes), &mst);
  if (buf == 0 || mst != 0) {
    status = DM_ML_NOMEM;
    return;
  }
  char* b = arena_as<char>(static_cast<addr32>(buf));
  int32_t field = -37, value = 0, perrow = 0;
  rplcom(&field, &value, &perrow, nullptr);
  const auto width = static_cast<std::size_t>(e->rowlen);
  for (int32_t i = 0; i < n; ++i) {
    char* row = b + static_cast<std::size_t>(i) * width;
    char* env = e->rows + static_cast<std::size_t>(rows[i] - 1) * width;
    const std::size_t len = strnlen(env, width);
    std::memcpy(row, env, len);
    std::memset(row + len, 0, width - len);
    if (col < e->rowlen) std::memset(row + col, ' ', width - static_cast<std::size_t>(col));
    // The step is the full length, not the cut m: the caller's texts keep their spacing when the
    // row is too short for them.
    const char* from = perrow != 0 ? text + static_cast<std::size_t>(i) * length : text;
    if (m > 0) {
      const std::size_t t = strnlen(from, static_cast<std::size_t>(m));
      std::memcpy(row + col, from, t);
      std::memset(row + col + t, 0, static_cast<std::size_t>(m) - t);
    }
    // A shared text is stored in the environment; per-row texts leave it unchanged and go to the
    // list through ld_settexts.
    if (perrow == 0) std::memcpy(env, row, width);
  }
  if (perrow != 0) {
    int32_t st = 0;
    ld_settexts(n, rows, b, st);
  }
  int32_t zone = 0;
  rlvmem(&zone, buf);
}

namespace {

// Blocks walked at most (far more than memory can hold).
constexpr int32_t kMaxBlocks = 1 << 20;

void put_bytes(int32_t block, int32_t word, const char* bytes, std::size_t n) {
  std::memcpy(hrq_word(block, word), bytes, n);
}

bool same_bytes(int32_t block, int32_t word, const char* bytes, std::size_t n) {
  return std::memcmp(hrq_word(block, word), bytes, n) == 0;
}

}  // namespace

// The block index names word 1 itself, hence the k - 1.
int32_t* hrq_word(int32_t block, int32_t k) {
  return ut_wordat(pltcom_base(), block + k - 1);
}

// A used length of 48 gives (48 - 16) / 16 = 2 entries; 16 is the header alone, and a new block's
// 0 also counts as none.
int32_t hrq_entries(int32_t block) {
  const int32_t used = *hrq_word(block, HRQ_USED);
  return used > HRQ_ENTRYWORDS ? (used - HRQ_ENTRYWORDS) / HRQ_ENTRYWORDS : 0;
}

void rpl_arbdel(const int32_t& entry, const int32_t& count, const int32_t& block_in,
                const int32_t& next_in, const int32_t& previous_in) {
  PLTCOM& c = pltcom();
  // The links may be words of the block itself: take them before it is released.
  const int32_t block = block_in, next = next_in, previous = previous_in;
  if (block == 0) return;
  // Entry 1 stands for the block: removing it drops the later entries with it.
  if (entry == 1) {
    int32_t idx = block;
    ut_freearr(0, pltcom_base(), idx);
    if (c.pickfirst == block) {
      c.pickfirst = next;
      if (next != 0)
        *hrq_word(next, HRQ_PREV) = 0;
      else
        c.picklast = 0;
      return;
    }
    if (previous != 0) *hrq_word(previous, HRQ_NEXT) = next;
    if (c.picklast == block)
      c.picklast = previous;
    else if (next != 0)
      *hrq_word(next, HRQ_PREV) = previous;
    return;
  }
  // Removing entry 2 of 4 moves words 49-64 to 33-48 and words 65-80 to 49-64; the used length
  // falls from 80 to 64.
  if (entry < 1 || entry > count || count > HRQ_MAXENTRIES) return;
  // Entry e lies at words 16e + 1 to 16e + 16.
  for (int32_t k = entry; k < count; ++k)
    std::memmove(hrq_word(block, HRQ_ENTRYWORDS * k + 1),
                 hrq_word(block, HRQ_ENTRYWORDS * (k + 1) + 1), 4 * HRQ_ENTRYWORDS);
  *hrq_word(block, HRQ_USED) -= HRQ_ENTRYWORDS;
}

extern "C" TAVRIN_API void rplarb(int32_t* mode, int32_t* row, const char* name) {
  if (mode == nullptr) return;
  PLTCOM& c = pltcom();
  const int32_t m = *mode;
  if (m == 3) return;
  if (m == 5) {
    for (int32_t guard = 0; c.pickfirst != 0 && guard < kMaxBlocks; ++guard) {
      const int32_t b = c.pickfirst;
      rpl_arbdel(1, hrq_entries(b), b, *hrq_word(b, HRQ_NEXT), 0);
    }
    return;
  }
  // The caller's name, blank-padded to 20 in a copy of our own: the caller's buffer may be
  // shorter than 20 bytes.
  char nm[20];
  std::memset(nm, ' ', sizeof nm);
  if (name != nullptr) std::memcpy(nm, name, strnlen(name, sizeof nm));
  const int32_t r = row != nullptr ? *row : 0;
  char key[40];
  std::memcpy(key, c.group, 20);
  std::memcpy(key + 20, c.subgroup, 20);
  int32_t remembered = 0, found = 0;
  if (c.pickfirst != 0) {
    // Read before the addition overwrites the last block's disposition; the comparison at the end
    // needs the old value.
    remembered = *hrq_word(c.picklast, HRQ_DISP);
    int32_t b = c.pickfirst;
    for (int32_t guard = 0; b != 0 && guard < kMaxBlocks; ++guard) {
      if (same_bytes(b, HRQ_GROUP, key, 40)) {
        *hrq_word(b, HRQ_ROWS) = c.mlrows;
        // The search goes on after a match: each matching block gets the new row count, and the
        // last match is the one kept.
        found = b;
      }
      b = *hrq_word(b, HRQ_NEXT);
    }
  }
  // A second pick of a model takes it out again. While firstpick is set this is skipped, so the
  // same model can start another block.
  if (found != 0 && c.firstpick == 0) {
    const int32_t n = hrq_entries(found);
    for (int32_t e = 1; e <= n; ++e) {
      if (same_bytes(found, HRQ_ENTRYWORDS * e + 2, nm, 20)) {
        rpl_arbdel(e, n, found, *hrq_word(found, HRQ_NEXT), *hrq_word(found, HRQ_PREV));
        return;
      }
    }
  }
  // Mode 4 ends here with just the search and its row count update; an addition needs an existing
  // block unless mode 1 makes one.
  if ((c.pickfirst == 0 && m != 1) || m == 4) return;
  int32_t block = 0, used = 0;
  if (m == 1) {
    int32_t st = 0;
    ut_getarr(0, HRQ_BLOCKWORDS, pltcom_base(), block, st);
    if (st != 0 || block == 0) return;
    put_bytes(block, HRQ_GROUP, key, 40);
    *hrq_word(block, HRQ_NEXT) = 0;
    *hrq_word(block, HRQ_USED) = 0;
    if (c.pickfirst == 0) {
      *hrq_word(block, HRQ_PREV) = 0;
      *hrq_word(block, HRQ_DISP) = c.disposition;
      c.pickfirst = block;
    } else {
      *hrq_word(c.picklast, HRQ_NEXT) = block;
      *hrq_word(block, HRQ_PREV) = c.picklast;
    }
    c.picklast = block;
    used = HRQ_ENTRYWORDS;
  } else {
    block = c.picklast;
    used = *hrq_word(block, HRQ_USED);
    // A full block holds 16 + 201 * 16 = 3232 words, exactly HRQ_BLOCKWORDS; a further entry would
    // run past the array.
    if (hrq_entries(block) >= HRQ_MAXENTRIES) return;
    if (used < HRQ_ENTRYWORDS) used = HRQ_ENTRYWORDS;
  }
  *hrq_word(block, used + 1) = r;
  put_bytes(block, used + 2, nm, 20);
  // The rest of the entry is the row's status text for the request list: blanks.
  std::memset(hrq_word(block, used + 7), ' ', 4 * 10);
  *hrq_word(block, HRQ_USED) = used + HRQ_ENTRYWORDS;
  *hrq_word(block, HRQ_DISP) = c.disposition;
  *hrq_word(block, HRQ_ROWS) = c.mlrows;
  if (m == 2 && remembered != c.disposition) {
    char native[1026];
    std::memset(native, 0, sizeof native);
    int32_t msg = c.disposition == 2 ? 9293 : 9472;
    ntmsg(&msg, native);
    std::size_t len = strnlen(native, 40);
    while (len > 0 && native[len - 1] == ' ') --len;
    char text[40];
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, native, len);
    // Word 17, the row number of the block's first entry.
    const int32_t first = *hrq_word(block, HRQ_ENTRYWORDS + 1);
    int32_t st = 0;
    dm_mlstat(1, &first, 40, text, st);
    const int32_t redraw = -1;
    ld_setattr(1, &first, &redraw, st);
    *hrq_word(block, HRQ_DISP) = c.disposition;
  }
}
