/*
 * Exercises the two word arrays of a model, element headers and data blocks: reserving room,
 * resizing and freeing blocks, compaction by PAKDAT, the abort on damaged lengths, and reading and
 * writing values. A block is a length word, an owner word and its values, and an owner of 0 marks
 * it free. Headers name blocks by 1-based word offset, so whatever moves a block must also correct
 * the header word that names it. Many tests make a layout, change it and then compare the end
 * marks, the block words and the result of md_check.
 */
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "curves/blkabort.h"
#include "support/model_checker.h"

namespace {

using ElArray = StoreTest;

// Looks the word up anew on each call, so a test can hold offsets rather than pointers across
// calls that move blocks.
int32_t* datw(int32_t h, int32_t off) {
  return md_datw(md_recptr(h), off);
}

TEST_F(ElArray, ReserveCompactsThenGrowsByTheSpareRule) {
  int32_t h = tm_newmodel(1);
  int32_t* rec = md_recptr(h);
  // 8190 words in use: end mark 8191 in an array of 8192.
  ELEM_REF e = tm_newelem(h, 2, 0, 8190 - 2);
  ASSERT_NE(e.off, 0);
  EXPECT_EQ(rec[MR_DATAEND], 8191);
  EXPECT_EQ(rec[MR_DATAALLOC], 8192);
  int32_t st = 0;
  // The room left is 8192 - 8191 = 1 word and one word is asked for, yet the array grows: the
  // request has to be smaller than the room. There is no free block, so compaction has nothing to
  // give.
  el_reserve(h, 0, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rec[MR_DATAALLOC], 16384);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElArray, ReserveCountsFreedHeadersBeforeGrowing) {
  int32_t h = tm_newmodel(1);
  int32_t* rec = md_recptr(h);
  std::vector<ELEM_REF> es;
  // 742 headers of eleven words take 8162 of the 8192 words. The assertion below makes sure that
  // the tail alone cannot meet the request, so the freed headers decide the outcome.
  for (int i = 0; i < 742; ++i) es.push_back(tm_newelem(h, 2, 0, 0));
  ASSERT_EQ(rec[MR_ELEMALLOC], 8192);
  int32_t room = rec[MR_ELEMALLOC] - rec[MR_ELEMEND];
  ASSERT_LT(room - 1, 22 + EL_HDRWORDS);
  // Three freed headers give 33 words, enough for the 22 asked for next.
  for (int i = 0; i < 3; ++i) tm_freeelem(es[static_cast<std::size_t>(i)]);
  int32_t st = 0;
  el_reserve(h, 22, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rec[MR_ELEMALLOC], 8192) << "freed headers count as room";
  tm_freeelem(es[10]);
  // Four freed headers are 44 words and the tail is shorter than 33, which falls short of 200, so
  // this time the array must double.
  el_reserve(h, 200, 0, st);
  EXPECT_EQ(rec[MR_ELEMALLOC], 16384);
}

struct BlkCase {
  const char* what;
  int32_t before;  // values before
  bool last;       // the block is the last of the array
  int32_t flags;
  int32_t n;
  bool moved;   // the block moves to the end
  int32_t gap;  // word after the new end (0 = none expected)
  bool freed;   // the block is gone
};

TEST_F(ElArray, BlkaddrGrowShrinkMoveCases) {
  const BlkCase cases[] = {
      {"last block grows in place", 3, true, 1, 5, false, 0, false},
      {"last block shrinks in place", 10, true, 1, 4, false, 0, false},
      {"inner block shrinks by one: one-word gap", 10, false, 1, 9, false, 1, false},
      {"inner block shrinks by three: free block", 10, false, 1, 7, false, 3, false},
      {"inner block grows: moves to the end", 3, false, 1, 6, true, 0, false},
      {"n 0 with flags 1 frees an inner block", 4, false, 1, 0, false, 0, true},
      {"n 0 with flags 1 frees the last block", 4, true, 1, 0, false, 0, true},
      {"n 0 with flags 3 keeps an empty block", 4, false, 3, 0, false, 0, false},
      {"same size: nothing moves", 4, false, 1, 4, false, 0, false},
  };
  for (const BlkCase& c : cases) {
    // Each case starts from an empty store, so the first element's block is the last one unless
    // another is put behind it.
    store_start();
    int32_t h = tm_newmodel(1);
    ELEM_REF e = tm_newelem(h, 2, 0, c.before);
    std::vector<int32_t> v(static_cast<std::size_t>(c.before));
    for (int k = 0; k < c.before; ++k) v[static_cast<std::size_t>(k)] = 100 + k;
    el_putwords(e, c.before, 0, v.data());
    // A second element behind the first turns its block into an inner one, which cannot grow where
    // it stands.
    if (!c.last) tm_newelem(h, 2, 0, 2);
    int32_t* rec = md_recptr(h);
    int32_t cur = el_hdrw(e)[EH_DATA], out = -5, st = 0;
    int32_t endbefore = rec[MR_DATAEND];
    el_blkaddr(c.flags, e, cur, c.n, out, st);
    ASSERT_EQ(st, 0) << c.what;
    // el_blkaddr hands back the block's place and the caller stores it in the header word. Without
    // this the header could still name a place that has been freed or left, and md_check and the
    // reads below would work on the wrong block.
    el_hdrw(e)[EH_DATA] = out;
    if (c.freed) {
      EXPECT_EQ(out, 0) << c.what;
      if (c.last) {
        // Freeing the last block lowers the end mark by its values and two leading words. An inner
        // block instead stays where it is, with its owner word set to 0, until compaction.
        EXPECT_EQ(rec[MR_DATAEND], endbefore - c.before - 2) << c.what;
      } else {
        EXPECT_EQ(datw(h, cur)[1], 0) << c.what;
      }
      continue;
    }
    EXPECT_EQ(out != cur, c.moved) << c.what;
    EXPECT_EQ(datw(h, out)[0], c.n + 2) << c.what;
    for (int k = 0; k < c.n; ++k) {
      // Old values keep their order and values added by growth read as 0.
      EXPECT_EQ(datw(h, out)[2 + k], k < c.before ? 100 + k : 0) << c.what << " value " << k;
    }
    if (c.moved) {
      EXPECT_EQ(datw(h, cur)[1], 0) << c.what << ": old place is free";
    }
    if (c.gap != 0) {
      // The words cut off must still form something a walk over the array can step across.
      // Shrinking from 10 to 7 values leaves three words, a free block with length 3 and owner 0;
      // shrinking to 9 leaves one word, which has no room for an owner and just holds 1.
      EXPECT_EQ(datw(h, cur)[c.n + 2], c.gap) << c.what;
      if (c.gap > 1) {
        EXPECT_EQ(datw(h, cur)[c.n + 3], 0) << c.what;
      }
    }
    EXPECT_EQ(md_check(h), "") << c.what;
    // Compaction may move the block again, so the values are read back through the header rather
    // than through the offset out.
    PAKDAT(h, 0);
    EXPECT_EQ(md_check(h), "") << c.what;
    std::vector<int32_t> got(static_cast<std::size_t>(c.n));
    el_getwords(e, c.n, 0, got.data());
    for (int k = 0; k < c.n; ++k) {
      EXPECT_EQ(got[static_cast<std::size_t>(k)], k < c.before ? 100 + k : 0) << c.what;
    }
  }
}

TEST_F(ElArray, DatresizeToZeroKeepsAnEmptyBlock) {
  int32_t h = tm_newmodel(1);
  ELEM_REF e = tm_newelem(h, 2, 0, 5);
  tm_newelem(h, 2, 0, 1);
  int32_t st = 0;
  el_datresize(0, e, 0, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(el_hdrw(e)[EH_DATA], 0);
  // An empty block still has its length and owner words, hence length 2. The header word stays
  // non-zero, unlike after freeing.
  EXPECT_EQ(el_datablk(e)[0], 2);
  EXPECT_EQ(el_datlen(e), 0);
}

TEST_F(ElArray, UsedWordsCountLiveHeadersAndTheirBlocksOnly) {
  int32_t h = tm_newmodel(1);
  const int32_t* rec = md_recptr(h);
  auto marks = [&] { return (rec[MR_ELEMEND] - 1) + (rec[MR_DATAEND] - 1); };
  // A new model holds no freed header and no loose block: both counts agree.
  const int32_t base = el_usedwords(h);
  EXPECT_EQ(base, marks());
  // Five elements: a header each and a block of length word, owner word and values.
  const int32_t sizes[5] = {3, 0, 7, 1, 4};
  std::vector<ELEM_REF> es;
  int32_t expect = base;
  for (int32_t n : sizes) {
    es.push_back(tm_newelem(h, 2, 0, n));
    // The sizes add up to 15 values, so the five elements add 5 * 13 + 15 = 80 words to the base.
    expect += EL_HDRWORDS + n + 2;
  }
  EXPECT_EQ(el_usedwords(h), expect);
  // A block that grows moves to the end of the array: the old place is no longer counted.
  int32_t st = 0;
  el_datresize(0, es[0], 20, st);
  ASSERT_EQ(st, 0);
  // Growing from 3 to 20 values adds 17 counted words, 97 in all. The five words of the old place
  // stay below the end mark but are free.
  expect += 20 - 3;
  EXPECT_EQ(el_usedwords(h), expect);
  EXPECT_GT(marks(), expect) << "the end marks keep the left block";
  // Freed elements give back their header and their block.
  tm_freeelem(es[2]);
  tm_freeelem(es[3]);
  // Two headers are 22 words and the blocks 9 and 3, so the count falls by 34 to 63 above the
  // base.
  expect -= 2 * EL_HDRWORDS + (7 + 2) + (1 + 2);
  EXPECT_EQ(el_usedwords(h), expect);
  // Compaction keeps exactly the counted blocks: the data end mark then agrees, and the
  // count does not change.
  PAKDAT(h, 0);
  EXPECT_EQ(el_usedwords(h), expect);
  // PAKDAT closes up the data array but leaves the two freed headers in the element array, so they
  // are taken off its end mark before comparing.
  EXPECT_EQ((rec[MR_ELEMEND] - 1) - 2 * EL_HDRWORDS + (rec[MR_DATAEND] - 1), expect);
}

TEST_F(ElArray, PakdatKeepsValuesAndRepointsHeaderWords) {
  int32_t h = tm_newmodel(1);
  ELEM_REF a = tm_newelem(h, 2, 0, 4);
  ELEM_REF b = tm_newelem(h, 3018, 0, 3);
  ELEM_REF c = tm_newelem(h, 2, 0, 2);
  int32_t v[4] = {11, 12, 13, 14};
  el_putwords(a, 4, 0, v);
  tm_addcomp(b, c);  // c gets a back-reference list (word 7)
  int32_t rel = 0, st = 0;
  el_blkaddr(1, c, 0, 2, rel, st);  // a relation list (word 8)
  el_hdrw(c)[EH_REL] = rel;
  // The list gets b's offset as its value so that it can be recognised after the move.
  md_datw(md_recptr(h), rel)[2] = b.off;
  int32_t pv = 77;
  el_putsub(c, 5, 0, 0, 1, &pv, st);  // a property block (word 5)
  ASSERT_EQ(st, 0);
  // Free a's block so everything behind it moves down.
  el_datresize(1, a, 0, st);
  // The header word itself receives the answer, so freeing the block also leaves 0 there.
  el_blkaddr(1, a, el_hdrw(a)[EH_DATA], 0, el_hdrw(a)[EH_DATA], st);
  const int32_t* hc = el_hdrw(c);
  // These are copies, because PAKDAT rewrites the very words that hc points at.
  int32_t before[4] = {hc[EH_DATA], hc[EH_BREF], hc[EH_REL], hc[EH_ID]};
  PAKDAT(h, 0);
  hc = el_hdrw(c);
  EXPECT_LT(hc[EH_DATA], before[0]);
  EXPECT_LT(hc[EH_BREF], before[1]);
  EXPECT_LT(hc[EH_REL], before[2]);
  EXPECT_LT(hc[EH_ID], before[3]);
  EXPECT_EQ(md_check(h), "");
  // The offsets have changed but the contents must not: both lists still name b, whose header has
  // not moved.
  EXPECT_EQ(md_datw(md_recptr(h), hc[EH_BREF])[2], b.off);
  EXPECT_EQ(md_datw(md_recptr(h), hc[EH_REL])[2], b.off);
  int32_t got = 0, form = 0, nr = 0;
  el_propget(c, 5, 0, 1, 0, form, &got, nr, st);
  EXPECT_EQ(got, 77);
  ELEM_REF comp{0, 0};
  el_getcomp(b, 4, comp, st);
  EXPECT_EQ(comp.off, c.off);
}

TEST_F(ElArray, PakdatWithoutFreeSpaceChangesNothing) {
  int32_t h = tm_newmodel(1);
  tm_newelem(h, 2, 0, 4);
  tm_newelem(h, 2, 0, 7);
  int32_t* rec = md_recptr(h);
  std::vector<int32_t> before(static_cast<std::size_t>(rec[MR_DATAEND] - 1));
  // The whole used part is compared, length and owner words included, so even a rewrite that keeps
  // the end mark would show.
  std::memcpy(before.data(), md_datw(rec, 1), 4 * before.size());
  int32_t end = rec[MR_DATAEND];
  PAKDAT(h, 0);
  EXPECT_EQ(rec[MR_DATAEND], end);
  EXPECT_EQ(std::memcmp(before.data(), md_datw(rec, 1), 4 * before.size()), 0);
}

// Compaction of hand-made data arrays (one-word gaps, free blocks, blocks that no header
// word names, blocks behind every header word 5-8) against the compaction as specified,
// worked on plain copies of the two arrays.
struct Layout {
  std::vector<int32_t> data;  // data words 1..end-1
  std::vector<int32_t> elem;  // element words 1..elemend-1
};

void reference_pakdat(Layout& l) {
  // The walk keeps dst == src - freed. For a free block of 3 words at 1 and a named block of 4 at
  // 4, freed becomes 3, the second block is copied to 1, its header word changes from 4 to 1 and
  // dst ends at 5.
  int32_t end = static_cast<int32_t>(l.data.size()) + 1;
  int32_t src = 1, dst = 1, freed = 0;
  // Offsets count from 1 while the vector counts from 0.
  auto w = [&](int32_t off) -> int32_t& { return l.data[static_cast<std::size_t>(off - 1)]; };
  int32_t nelem = static_cast<int32_t>(l.elem.size());
  while (src < end) {
    int32_t L = w(src);
    // The one-word gap is tested first because it has no owner word; at the end of the array src +
    // 1 would lie outside the vector.
    if (L == 1 || w(src + 1) == 0) {
      freed += L;
    } else if (freed == 0) {
      // With nothing freed so far the block already stands in its place. Its header word is not
      // looked at, so a block that no header names survives here but not behind a gap.
      dst += L;
    } else {
      int32_t owner = w(src + 1);
      // Source and target may overlap. Since dst lies below src, copying upwards reads a word
      // before it is overwritten.
      for (int32_t k = 0; k < L; ++k) w(dst + k) = w(src + k);
      bool kept = false;
      // The owner must be the start of a whole header slot: 1, 12, 23 and so on, with all eleven
      // words inside the element array. The layouts below contain owners that are not.
      if (owner >= 1 && (owner - 1) % EL_HDRWORDS == 0 && owner + EL_HDRWORDS - 1 <= nelem) {
        int32_t* h = &l.elem[static_cast<std::size_t>(owner - 1)];
        for (int k : {EH_DATA, EH_REL, EH_BREF, EH_ID}) {
          // EH_ID is a block offset only when bit 30 of the type word is set; otherwise a number
          // that happens to equal src must be left alone.
          if (k == EH_ID && (static_cast<uint32_t>(h[EH_TYPE]) >> 30 & 1u) == 0) continue;
          if (h[k] == src) {
            h[k] = dst;
            kept = true;
            break;
          }
        }
      }
      // A block that no header word names counts as freed. Its copy at dst is overwritten by the
      // next block that moves or cut off by the final resize.
      if (kept)
        dst += L;
      else
        freed += L;
    }
    src += L;
  }
  l.data.resize(static_cast<std::size_t>(dst - 1));
}

TEST_F(ElArray, PakdatMatchesTheSpecifiedWalkOnRandomLayouts) {
  // A fixed seed gives the same 200 layouts in each run, so a reported round can be repeated.
  uint32_t seed = 12345;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are dropped.
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 200; ++round) {
    store_start();
    int32_t h = tm_newmodel(1);
    const int32_t nel = 12;
    std::vector<ELEM_REF> els;
    for (int32_t i = 0; i < nel; ++i) els.push_back(tm_newelem(h, 2, 0, 0));
    int32_t* rec = md_recptr(h);
    for (const ELEM_REF& e : els) {
      int32_t* hd = el_hdrw(e);
      // The headers forget the blocks they were made with, because the layout copied in below
      // overwrites those blocks.
      hd[EH_DATA] = hd[EH_BREF] = hd[EH_REL] = 0;
      hd[EH_ID] = 0x10000001;
      // Later steps may put a block offset into EH_ID whether or not this bit is set, so both
      // readings of that word occur.
      if (rnd(2) != 0) hd[EH_TYPE] |= 1 << 30;
    }
    // Lay blocks end to end; each header word 5-8 names at most one block.
    std::vector<int32_t> words;
    int32_t nblocks = 1 + static_cast<int32_t>(rnd(40));
    for (int32_t b = 0; b < nblocks; ++b) {
      int32_t at = static_cast<int32_t>(words.size()) + 1;
      // Kind 0 is a one-word gap, 1 a free block, 2 a block with an owner but no header word
      // naming it, and 3 to 5 a block meant to be named.
      uint32_t kind = rnd(6);
      if (kind == 0) {
        words.push_back(1);
        continue;
      }
      int32_t L = 2 + static_cast<int32_t>(rnd(6));
      int32_t owner = 0;
      if (kind == 1) {
        owner = 0;  // free
      } else if (kind == 2) {
        owner = rnd(2) != 0 ? els[rnd(nel)].off : 5 + static_cast<int32_t>(rnd(100000));
      } else {
        const ELEM_REF& e = els[rnd(nel)];
        int32_t* hd = el_hdrw(e);
        int k = std::vector<int>{EH_DATA, EH_REL, EH_BREF, EH_ID}[rnd(4)];
        // A header word that already names a block is not replaced. The new block then has a true
        // owner and still goes unnamed, which is one more way to be dropped.
        if (hd[k] == 0 || (k == EH_ID && hd[k] == 0x10000001)) hd[k] = at;
        owner = e.off;
      }
      words.push_back(L);
      words.push_back(owner);
      for (int32_t k = 2; k < L; ++k) words.push_back(static_cast<int32_t>(rnd(1000)) + 1);
    }
    // At most 40 blocks of at most 7 words are laid, 280 words in all, so the copy fits the array.
    ASSERT_LT(words.size() + 1, static_cast<std::size_t>(rec[MR_DATAALLOC]));
    std::memcpy(md_datw(rec, 1), words.data(), 4 * words.size());
    rec[MR_DATAEND] = static_cast<int32_t>(words.size()) + 1;
    Layout want;
    want.data = words;
    // The headers are copied before PAKDAT runs, since the reference has to start from the same
    // state.
    want.elem.assign(el_hdrp(rec, 1), el_hdrp(rec, 1) + (rec[MR_ELEMEND] - 1));
    reference_pakdat(want);
    PAKDAT(h, 0);
    rec = md_recptr(h);
    ASSERT_EQ(rec[MR_DATAEND], static_cast<int32_t>(want.data.size()) + 1) << "round " << round;
    std::vector<int32_t> got(md_datw(rec, 1), md_datw(rec, 1) + want.data.size());
    EXPECT_EQ(got, want.data) << "round " << round;
    std::vector<int32_t> ghdr(el_hdrp(rec, 1), el_hdrp(rec, 1) + want.elem.size());
    EXPECT_EQ(ghdr, want.elem) << "round " << round;
  }
}

// The fatal path: the child prints the text and dies of SIGABRT; a hang would end in
// SIGALRM instead and fail the test.
void pakdat_damaged(int32_t len) {
  alarm(5);
  int32_t h = tm_newmodel(1);
  ELEM_REF a = tm_newelem(h, 2, 0, 3);
  ELEM_REF b = tm_newelem(h, 2, 0, 3);
  tm_newelem(h, 2, 0, 3);
  int32_t st = 0;
  // Freeing a's block first gives the compaction something to close up, so the damaged block
  // behind it comes up for moving.
  el_datresize(1, a, 0, st);
  el_blkaddr(1, a, el_hdrw(a)[EH_DATA], 0, el_hdrw(a)[EH_DATA], st);
  datw(h, el_hdrw(b)[EH_DATA])[0] = len;
  PAKDAT(h, 0);
  // Reached when PAKDAT returns; the ordinary exit then fails the death test.
  std::exit(0);
}

TEST(ElArrayDeath, DamagedBlockLengthsAreFatal) {
  // Length 0 would hold a walk in place, -3 would send it backwards and 1000000 would carry it far
  // past the end mark.
  for (int32_t len : {0, -3, 1000000}) {
    store_start();
    EXPECT_EXIT(pakdat_damaged(len), ::testing::KilledBySignal(SIGABRT),
                "PAKDAT: bad model detected\\.")
        << "length " << len;
  }
}

TEST(ElArrayDeath, DamagedFreeBlockLengthIsFatal) {
  store_start();
  // A free block is passed over without being copied, so its length needs its own test: 0 would
  // keep the walk on the same word.
  auto run = [] {
    alarm(5);
    int32_t h = tm_newmodel(1);
    ELEM_REF a = tm_newelem(h, 2, 0, 3);
    tm_newelem(h, 2, 0, 3);
    int32_t* b = datw(h, el_hdrw(a)[EH_DATA]);
    b[1] = 0;  // free
    b[0] = 0;  // with length 0
    PAKDAT(h, 0);
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::KilledBySignal(SIGABRT), "PAKDAT: bad model detected\\.");
}

TEST(BlkAbort, PrintsTheMessageAndRaisesSigabrt) {
  const char* texts[5] = {"attempt to insert space into data block header",
                          "attempt to set allocated length less than used length of data block",
                          "attempt to expand used length beyond allocated length of data block",
                          "requested computation exceeds static array allocation",
                          "bad model detected"};
  for (int32_t m = 1; m <= 5; ++m) {
    auto run = [m] {
      int32_t flag = 0;
      blk_abort("XYZ", m, flag);
    };
    EXPECT_EXIT(run(), ::testing::KilledBySignal(SIGABRT),
                std::string("XYZ: ") + texts[m - 1] + "\\.");
  }
  // A message number above 5 sets the flag before the signal; with the signal ignored
  // the caller sees it.
  struct sigaction old {};
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGABRT, &ign, &old);
  int32_t flag = 0;
  testing::internal::CaptureStderr();
  blk_abort("XYZ", 6, flag);
  testing::internal::GetCapturedStderr();
  // SIGABRT gets its old handling back before any expectation, so that later tests can die of it
  // again.
  sigaction(SIGABRT, &old, nullptr);
  EXPECT_EQ(flag, 1);
}

TEST_F(ElArray, ValuesInSingleAndDoublePrecision) {
  int32_t h = tm_newmodel(1);
  ELEM_REF s = tm_newelem(h, 2, 0, 4, false);
  ELEM_REF d = tm_newelem(h, 2, 0, 4, true);
  double in[3] = {1.5, -2.25, 1e10};
  el_putpts(s, 3, 1, in);
  el_putpts(d, 3, 1, in);
  double out[3];
  el_getpts(s, 3, 1, out);
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[2], static_cast<double>(1e10f));
  el_getpts(d, 3, 1, out);
  EXPECT_EQ(out[2], 1e10);
  // In a double element an integer takes the low word of a two-word value and the high word
  // becomes 0, so 7 and -9 are stored as 7, 0, -9, 0.
  int32_t ints[2] = {7, -9};
  el_putints(d, 2, 0, ints);
  int32_t w[4];
  el_getwords(d, 4, 0, w);
  EXPECT_EQ(w[0], 7);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], -9);
  EXPECT_EQ(w[3], 0);
  int32_t back[2];
  el_getints(d, 2, 0, back);
  EXPECT_EQ(back[0], 7);
  EXPECT_EQ(back[1], -9);
  int32_t n = 0;
  // Mode 2 counts values and mode 1 counts words: four doubles are 8 words.
  el_datcount(2, d, n);
  EXPECT_EQ(n, 4);
  el_datcount(1, d, n);
  EXPECT_EQ(n, 8);
}

// Values asked for outside an element's value area are neither written into the next
// element's block nor read from it: writes stop at the block's end, reads give 0 there.
TEST_F(ElArray, AccessesStopAtTheEndOfTheValueArea) {
  int32_t h = tm_newmodel(1);
  for (const bool dbl : {false, true}) {
    SCOPED_TRACE(dbl ? "double" : "single");
    ELEM_REF a = tm_newelem(h, 2, 0, 4, dbl);
    ELEM_REF b = tm_newelem(h, 2, 0, 4, dbl);
    const double mark[4] = {11, 12, 13, 14};
    el_putpts(b, 4, 0, mark);
    const double big[6] = {1, 2, 3, 4, 5, 6};
    // Start index 2 with six values would run to index 7, while the element holds indexes 0 to 3.
    el_putpts(a, 6, 2, big);  // values 2 and 3 fit, 4 and 5 would be b's
    el_putpts(a, 2, -1, big);
    el_putdbls(a, 6, 2, big);
    const int32_t ints[6] = {1, 2, 3, 4, 5, 6};
    el_putints(a, 6, 3, ints);
    // A single element has words 0 to 3, so word 7 lies wholly outside; in a double one it is the
    // last word, and the five that follow must be dropped.
    el_putwords(a, 6, 7, ints);
    double got[4];
    el_getpts(b, 4, 0, got);
    EXPECT_EQ(std::vector<double>(got, got + 4), std::vector<double>(mark, mark + 4));
    double out[4] = {-1, -1, -1, -1};
    el_getpts(a, 4, 2, out);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(out[3], 0.0);
    int32_t w[3] = {-1, -1, -1};
    // The start is the first word after the value area, 4 for singles and 8 for doubles, so the
    // read must give zeros and not b's block.
    el_getwords(a, 3, dbl ? 8 : 4, w);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[2], 0);
  }
}

TEST_F(ElArray, WritersMarkUnlessSuppressedOrListKindSix) {
  int32_t h = tm_newmodel(1);
  ELEM_REF e = tm_newelem(h, 2, 0, 2);
  int32_t* rec = md_recptr(h);
  auto clear = [&] { md_setflagbyte(rec, 1, 0); };
  double v = 1.0;
  clear();
  el_putpts(e, 1, 0, &v);
  EXPECT_EQ(md_flagbyte(rec, 1), -1);
  clear();
  el_setw4hi(6, e);
  // el_setw4hi sets the mark itself, so it is cleared again before the writer under test runs.
  clear();
  el_putpts(e, 1, 0, &v);
  EXPECT_EQ(md_flagbyte(rec, 1), 0) << "list kind 6";
  int32_t m4 = 4, m5 = 5, z = 0, st = 0;
  // Mode 4 suppresses marking and mode 5 allows it again.
  upwasm(&m4, &h, &z, &st);
  el_putwords(e, 1, 0, &z);
  EXPECT_EQ(md_flagbyte(rec, 1), 0) << "suppressed";
  upwasm(&m5, &h, &z, &st);
  // List kind 6 is still set here, yet the mark appears: it silences el_putpts but not
  // el_putwords. Writing the same 0 a second time marks too.
  el_putwords(e, 1, 0, &z);
  EXPECT_EQ(md_flagbyte(rec, 1), -1);
}

TEST_F(ElArray, GetcompFromTheEnd) {
  int32_t h = tm_newmodel(1);
  ELEM_REF e = tm_newelem(h, 3018, 0, 4);
  int32_t v[4] = {7, 0, 12, 0};
  el_putwords(e, 4, 0, v);
  ELEM_REF r{0, 0};
  int32_t st = 0;
  // Counting from the end skips the trailing 0 and finds 12; the status gives its position, 3. A
  // forward request for an empty or absent place gives -1 instead.
  el_getcomp(e, -1, r, st);
  EXPECT_EQ(r.off, 12);
  EXPECT_EQ(st, 3);
  el_getcomp(e, 2, r, st);
  EXPECT_EQ(r.off, 0);
  EXPECT_EQ(st, -1);
  el_getcomp(e, 5, r, st);
  EXPECT_EQ(st, -1);
  el_getcomp(e, 1, r, st);
  EXPECT_EQ(r.off, 7);
  EXPECT_EQ(st, 0);
}

TEST_F(ElArray, ReadtextOfAFormOneRelation) {
  int32_t h = tm_newmodel(1);
  ELEM_REF e = tm_newelem(h, 3008, 0, 4);
  // The units are stored high byte first: "ABCDE" and a 0 unit.
  const TEXT16 units[6] = {TEXT16::of('A'), TEXT16::of('B'), TEXT16::of('C'),
                           TEXT16::of('D'), TEXT16::of('E'), TX_END};
  // The first word carries the kind 5 in its upper half and form 1 in the second byte, 256 = 1 <<
  // 8. Three words remain for six 16-bit units.
  int32_t w[4] = {(5 << 16) | 256, 0, 0, 0};
  std::memcpy(w + 1, units, sizeof units);
  el_putwords(e, 4, 0, w);
  TEXT16 text[300];
  int32_t kind = 0, form = 0, bytes = 0, count = 0;
  el_readtext(e, kind, form, text, bytes, count);
  EXPECT_EQ(kind, 5);
  // The byte count leaves out the end unit: five units of two bytes.
  EXPECT_EQ(form, 1);
  EXPECT_EQ(bytes, 10);
  EXPECT_EQ(text[4], TEXT16::of('E'));
  EXPECT_TRUE(text[5].is_end());
  ELEM_REF line = tm_newelem(h, 2, 0, 4);
  el_readtext(line, kind, form, text, bytes, count);
  EXPECT_EQ(bytes, 0);
  EXPECT_TRUE(text[0].is_end());
}

TEST_F(ElArray, CvtprecAndTabword) {
  double d[2] = {1.25, 3.5};
  int32_t w[2];
  // Mode 1 narrows doubles to float words and mode 2 widens them; the pointers of the other
  // direction are null. Both numbers are exact in single precision, so equality is a fair test.
  el_cvtprec(1, 2, d, nullptr, nullptr, w);
  EXPECT_EQ(word_toflt(w[1]), 3.5f);
  double back[2];
  el_cvtprec(2, 2, nullptr, w, back, nullptr);
  EXPECT_EQ(back[0], 1.25);
  const int32_t expect[42] = {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 3, 3, 0, 0, 0, 2,
                              1, 1, 0, 0, 0, 0, 0, 0, 0, 3, 2, 2, 2, 0, 0, 0, 0, 0, 0, 2, 2};
  for (int32_t k = 0; k < 42; ++k) {
    EXPECT_EQ(el_tabword(k), expect[k]) << k;
  }
}

}  // namespace
