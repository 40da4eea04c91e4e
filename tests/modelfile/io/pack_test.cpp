// Packing the element array before a save: moves, rewritten offsets, the dropped elements
// of broken models with their fault bits, model event 6, and random models packed and
// saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/units.h"
#include "datamgmt/dmfile.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/io/mfload.h"
#include "modelfile/io/mfpackel.h"
#include "modelfile/mfstore.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/vectol.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

// These hold what the last run of event 6 delivered, g_new[k] being the new offset of the element
// that was at g_old[k], and the number of runs since SetUp.
std::vector<int32_t> g_old, g_new;
int32_t g_runs = 0;
void hook6(const int32_t&, int32_t*, const int32_t& c2, int32_t* a2, const int32_t& c3,
           int32_t* a3) {
  ++g_runs;
  // The words are copied because the arrays belong to the caller and need not outlive the call.
  g_old.assign(a2, a2 + c2);
  g_new.assign(a3, a3 + c3);
}

class MfPackElems : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_vectolstart();
    mf_writestart();
    int32_t st = 0;
    // The hook table has to be set up before hook6 can be entered for event 6.
    md_hookinit(20, st);
    md_hookadd(6, hook6, st);
    // The globals outlive a single test, so moves recorded by an earlier one are cleared here.
    g_runs = 0;
    g_old.clear();
    g_new.clear();
  }
};

using Sig = std::tuple<int32_t, int32_t, std::vector<int32_t>>;

// Type, subtype and data words of every live element; offsets inside the data blocks of
// containers and reference elements are replaced by the type of the element they name.
std::vector<Sig> contents(int32_t h) {
  std::vector<Sig> out;
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    ELEM_REF e{h, off};
    int32_t t = el_gettype(e);
    // Type 0 marks a free slot.
    if (t == 0) continue;
    std::vector<int32_t> w(static_cast<std::size_t>(el_datlen(e)));
    if (!w.empty()) el_getwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    // Offsets change when elements move, so the type behind an offset is compared instead, negated
    // to keep it apart from positive words. The replacement goes by value alone: a count of 1 also
    // turns into the negated type of element 1 if that element is live.
    bool offsets = el_refkindof(t) != 0 || t == 3002 || t == 3003 || t == 4000 || t == 4001 ||
                   (t >= 20000 && t <= 24999) || t == 14000;
    if (offsets)
      for (int32_t& x : w) x = mf_liveref(ELEM_REF{h, x}) ? -el_gettype(ELEM_REF{h, x}) : x;
    out.emplace_back(t, el_getsubtype(e), w);
  }
  // Packing changes the order in which the walk meets the elements, so two lists can be compared
  // only once sorted. The set differences in the random test rely on this order too.
  std::sort(out.begin(), out.end());
  return out;
}

int32_t live_count(int32_t h) {
  int32_t n = 0;
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
    n += el_gettype(ELEM_REF{h, off}) != 0 ? 1 : 0;
  return n;
}

// Index of the first word where two arrays differ, -1 when they agree.
int64_t first_difference(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (a[k] != b[k]) return static_cast<int64_t>(k);
  // When one array is the beginning of the other, the shorter length is the answer: {1, 2} against
  // {1, 2, 3} gives 2.
  return a.size() == b.size() ? -1 : static_cast<int64_t>(std::min(a.size(), b.size()));
}

}  // namespace

TEST_F(MfPackElems, MovesTheLastElementsIntoTheFreeSlots) {
  // Slots 1, 12 (free), 23, 34 (free), 45: the element at 45 moves to 12.
  int32_t h = tm_newmodel(3);
  md_select(h);
  ELEM_REF e[5];
  for (int k = 0; k < 5; ++k) e[k] = tm_newelem(h, k == 0 ? 4000 : 2, 0, 3);
  // The element that will move carries its own offset, 45, as plain data of type 2. It must not be
  // taken for a reference and rewritten to 12.
  el_putwords(e[4], 1, 0, &e[4].off);
  tm_freeelem(e[3]);
  tm_freeelem(e[1]);
  // The start value -1 shows that the call writes the fault word itself, even when there is
  // nothing to report.
  int32_t faults = -1;
  mf_packelems(h, faults);
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(g_old, std::vector<int32_t>{45});
  EXPECT_EQ(g_new, std::vector<int32_t>{12});
  const int32_t* rec = md_recptr(h);
  // Three live elements of 11 words fill words 1 to 33, so the first unused word is 34. The slot
  // freed at 34 needs no filling, as it lies past the new end.
  EXPECT_EQ(rec[MR_ELEMEND], 34);
  EXPECT_EQ(rec[MR_FREE], 34);
  int32_t v = 0;
  el_getwords(ELEM_REF{h, 12}, 1, 0, &v);
  EXPECT_EQ(v, 45) << "data words other than offsets of referencing kinds stay";
  EXPECT_EQ(md_check(h), "");
  // Nothing left to move: no moves, fault word 0, the hook runs with 0 moves.
  mf_packelems(h, faults);
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(g_runs, 2);
  EXPECT_TRUE(g_old.empty());
  // A deleted last element only lowers the used word.
  tm_freeelem(ELEM_REF{h, 23});
  mf_packelems(h, faults);
  EXPECT_TRUE(g_old.empty());
  // Two live elements are left, at 1 and 12, hence 2 * 11 + 1.
  EXPECT_EQ(md_recptr(h)[MR_ELEMEND], 23);
  EXPECT_EQ(md_check(h), "");
}

// Offsets are planted in a root entry, a container, a component list and a word of the model
// record. Two deletions then force moves, and md_check together with the contents, which compare
// types behind offsets, shows whether these places still name the right elements.
TEST_F(MfPackElems, RewritesOffsetsInContainersListsAndTheModelRecord) {
  int32_t st = 0;
  strtdr("p", &st);
  md_select(1);
  ELEM_REF root{1, 1};
  int32_t idx = 0;
  const int32_t cd[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF cont{0, 0}, filler{0, 0}, member{0, 0}, ref{0, 0};
  el_create(cd, 0, cont, idx, st);
  md_setrootent(1, 12, root, cont, 0, st);
  const int32_t fd[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  el_create(fd, 2, filler, idx, st);
  el_create(fd, 2, member, idx, st);
  el_addmember(cont, -1, member, st);
  const int32_t rd[8] = {3014, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 0, ref, idx, st);
  tm_addcomp(ref, member);
  md_recptr(1)[MR_TEXTREC] = ref.off;
  ASSERT_EQ(md_check(1), "");
  const auto before = contents(1);
  el_delete(filler, st);
  // Slot 23 lies near the start of the array, so freeing it leaves a gap that an element from the
  // end has to fill.
  el_delete(ELEM_REF{1, 23}, st);
  // The list to compare with is taken after the deletions, because it is the packing alone that
  // must leave the contents as they are.
  const auto kept = contents(1);
  int32_t faults = -1;
  mf_packelems(1, faults);
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(md_check(1), "");
  EXPECT_EQ(contents(1), kept);
  // Without at least one move the comparisons above would prove nothing.
  EXPECT_FALSE(g_old.empty());
  const int32_t* rec = md_recptr(1);
  EXPECT_EQ(rec[MR_FREE], rec[MR_ELEMEND]);
  EXPECT_EQ(live_count(1) * EL_HDRWORDS + 1, rec[MR_ELEMEND]);
  // The record word that named the reference element follows it.
  EXPECT_EQ(el_gettype(ELEM_REF{1, rec[MR_TEXTREC]}), 3014);
  (void)before;
}

TEST_F(MfPackElems, BrokenElementsAreDroppedOrRepaired) {
  struct Case {
    const char* what;
    int32_t bit;
    bool dropped;
  };
  const Case cases[] = {{"data block of another owner", MFP_DATA, true},
                        {"data offset beyond the array", MFP_DATA, true},
                        {"back-reference list of another owner", MFP_BACKLIST, false},
                        {"owner that is no container", MFP_BADOWNER, true},
                        {"container that does not list it", MFP_NOTINCONT, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_start();
    int32_t h = tm_newmodel(3);
    md_select(h);
    ELEM_REF root = tm_newelem(h, 4000, 0, 3);
    ELEM_REF gap = tm_newelem(h, 2, 0, 2);
    ELEM_REF other = tm_newelem(h, 2, 0, 4);
    // The slots are root 1, gap 12, other 23 and bad 34. other has 4 data words and bad has 2,
    // which is how the loop at the end recognises other after the moves.
    ELEM_REF bad = tm_newelem(h, 2, 0, 2);
    int32_t* rec = md_recptr(h);
    int32_t* hb = el_hdrp(rec, bad.off);
    const int32_t other_block = el_hdrp(rec, other.off)[EH_DATA];
    switch (c.bit) {
      case MFP_DATA:
        md_datw(rec, hb[EH_DATA])[1] = 0;  // its own block is given up
        // Both MFP_DATA cases come through this branch and are told apart by the sixth letter of
        // their text, 'b' in "data block" and 'o' in "data offset". Rewording either text can
        // change what is tested.
        hb[EH_DATA] = c.what[5] == 'b' ? other_block : rec[MR_DATAEND] + 50;
        break;
      case MFP_BACKLIST:
        // The data block is left intact and just the list offset is wrong, so this element is
        // kept.
        hb[EH_BREF] = other_block;
        break;
      case MFP_BADOWNER:
        hb[EH_OWNER] = other.off;
        break;
      default:
        hb[EH_OWNER] = root.off;  // the root lists nothing
        break;
    }
    tm_freeelem(gap);
    const int32_t other_words = el_datlen(other);
    int32_t faults = 0;
    mf_packelems(h, faults);
    // The bit is masked out because a broken element may raise further bits.
    EXPECT_EQ(faults & c.bit, c.bit);
    // root and other survive in each case; bad is the third one where it is kept.
    EXPECT_EQ(live_count(h), c.dropped ? 2 : 3);
    // The other element keeps its block whatever happened to the broken one.
    bool found = false;
    rec = md_recptr(h);
    for (int32_t off = 12; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
      if (el_gettype(ELEM_REF{h, off}) == 2 && el_datlen(ELEM_REF{h, off}) == other_words) {
        found = true;
        // The owner word of the block has to follow the move: when bad is dropped, other goes from
        // 23 to 12 and its block must then name 12.
        EXPECT_EQ(md_datw(rec, el_hdrp(rec, off)[EH_DATA])[1], off);
      }
    EXPECT_TRUE(found);
    EXPECT_EQ(md_check(h), "");
  }
}

TEST_F(MfPackElems, RandomModelsPackAndSave) {
  TempDir dir;
  EnvGuard env("ZLD_ROOT");
  env.set(dir.path);
  rootcache_start();
  // The fixed seed makes a failing round repeatable. Plain remainders are used for the draws,
  // since the results of the standard distributions may differ between libraries.
  std::mt19937 rng(20261227);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    int32_t st = 0;
    strtdr("r", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    ELEM_REF root{1, 1}, cont{0, 0};
    int32_t idx = 0;
    const int32_t cd[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(cd, 0, cont, idx, st);
    md_setrootent(1, 12, root, cont, 0, st);
    std::vector<ELEM_REF> plain, refs, records;
    // A record with a member group chaining two lines, a kind-10 list naming the records
    // made before and after it, and sometimes a set record with members.
    auto record_group = [&](std::mt19937& g) {
      ELEM_REF r{0, 0};
      const int32_t d[8] = {20100, 0, 0, 0, 0, 0, 0, 0};
      el_create(d, 7, r, idx, st);
      EXPECT_EQ(st, 0);
      tm_sectioned(r, 0, 0);
      int32_t hint[2] = {0, 0};
      mf_strvprec(-1, r, 0, 1, hint, st);
      EXPECT_EQ(st, 0);
      for (int m = 0; m < 2; ++m) {
        const int32_t ld[8] = {2, 0, 0, 0, 0, 0, 0, 0};
        ELEM_REF x{0, 0};
        el_create(ld, 2, x, idx, st);
        const int32_t link[5] = {1, r.off, 0, -1, 0};
        mf_upg_view(1, x, link, st);
        EXPECT_EQ(st, 0);
      }
      // The list holds (previous record, next record); lists are kept on both sides.
      const int32_t two[2] = {records.empty() ? 0 : records.back().off, 0};
      const int32_t prev = two[0];
      mf_upg_tbl(r, 7, 0, 0, 3, 2, two, st);
      int32_t pos = 0, w1 = 0;
      el_dsubfind(r, 7, 0, pos, st);
      el_getwords(r, 1, pos + 1, &w1);
      // The low byte of this word is the value kind. The list was written as a plain word list,
      // kind 3, and becomes kind 10 here, so that its values count as element offsets.
      w1 = (w1 & ~0xFF) | 10;
      el_putwords(r, 1, pos + 1, &w1);
      if (prev != 0) {
        ELEM_REF pr{1, prev};
        el_dsubfind(pr, 7, 0, pos, st);
        // The values start at pos + 2, so pos + 3 is the "next" value of the previous record.
        // After records A and B, A holds (0, B) and B holds (A, 0). An entry on one side alone
        // would make packing report MFP_LISTBACK.
        el_putwords(pr, 1, pos + 3, &r.off);
      }
      if (g() % 2 == 0) {
        const int32_t sd[8] = {20502, 0, 0, 0, 0, 0, 0, 0};
        ELEM_REF set{0, 0};
        el_create(sd, 7, set, idx, st);
        tm_sectioned(set, 0, 0);
        const int32_t members = 1 + static_cast<int32_t>(g() % 3);
        // The stored count has to equal the number of elements whose value 0 names the set.
        // Otherwise packing reports MFP_SETCOUNT and the expectation of no faults fails.
        const int32_t count[2] = {members, 0};
        mf_upg_tbl(set, 10, 0, 0, 3, 2, count, st);
        for (int32_t m = 0; m < members; ++m) {
          const int32_t md[8] = {14000, 0, 0, 0, 0, 0, 0, 0};
          ELEM_REF x{0, 0};
          el_create(md, 2, x, idx, st);
          el_putwords(x, 1, 0, &set.off);
        }
      }
      return r;
    };
    const int n = 20 + static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) {
      // Kind 2 needs something to refer to; while plain is empty it ends up in the last branch and
      // makes an element of type 12.
      int kind = static_cast<int>(rng() % 4);
      ELEM_REF e{0, 0};
      if (kind == 0) {
        int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        double v[5] = {0, 1.0 * k, 2, 3, 4.5 + k};
        int32_t id = 0;
        el_newrec(d, 5, v, id, e, st);
        if (st == 0) plain.push_back(e);
      } else if (kind == 1) {
        const int32_t d[8] = {3, 0, 0, 0, 0, 0, 0, 0};
        el_create(d, 1 + static_cast<int32_t>(rng() % 6), e, idx, st);
        if (st == 0) {
          el_addmember(cont, -1, e, st);
          plain.push_back(e);
        }
      } else if (kind == 2 && !plain.empty()) {
        const int32_t d[8] = {3014, 0, 0, 0, 0, 0, 0, 0};
        el_create(d, 0, e, idx, st);
        if (st == 0) {
          // The draws may repeat, so a component list can name the same element more than once.
          for (int c = 0; c < 3; ++c) tm_addcomp(e, plain[rng() % plain.size()]);
          refs.push_back(e);
        }
      } else {
        const int32_t d[8] = {12, 1, 0, 0, 0, 0, 0, 0};
        el_create(d, 4, e, idx, st);
      }
      ASSERT_EQ(st, 0);
      if (rng() % 5 == 0) records.push_back(record_group(rng));
    }
    ASSERT_EQ(md_check(1), "");
    // Delete some, references first so no component list names a deleted element.
    for (const ELEM_REF& r : refs)
      if (rng() % 3 == 0) el_delete(r, st);
    const int32_t* rec = md_recptr(1);
    for (int32_t off = 12; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      ELEM_REF e{1, off};
      int32_t t = el_gettype(e);
      // Elements of types 3 and 12 are deleted only while their back-reference word is 0, that is,
      // while no component list names them. Lines and records are not deleted, which keeps the
      // record lists and member groups complete.
      if ((t == 3 || t == 12) && el_hdrc(e)[EH_BREF] == 0 && rng() % 3 == 0) el_delete(e, st);
      // The record pointer is fetched again so that the loop condition does not depend on one
      // taken before a deletion.
      rec = md_recptr(1);
    }
    ASSERT_EQ(md_check(1), "");
    const auto want = contents(1);
    const int32_t live = live_count(1);
    int32_t faults = -1;
    mf_packelems(1, faults);
    EXPECT_EQ(faults, 0);
    ASSERT_EQ(md_check(1), "");
    {
      auto got = contents(1);
      std::vector<Sig> a, b;
      // Both lists are sorted and may contain equal entries. set_difference takes their number
      // into account, so one lost copy out of several shows up as well.
      std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(a));
      std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(b));
      auto show = [](const std::vector<Sig>& v) {
        std::string o;
        for (const Sig& x : v) {
          o += std::to_string(std::get<0>(x)) + "/" + std::to_string(std::get<1>(x)) + ":";
          for (int32_t w : std::get<2>(x)) o += " " + std::to_string(w);
          o += "; ";
        }
        return o;
      };
      EXPECT_TRUE(a.empty() && b.empty()) << "after: " << show(a) << "\nbefore: " << show(b);
    }
    rec = md_recptr(1);
    EXPECT_EQ(rec[MR_ELEMEND], 1 + EL_HDRWORDS * live);
    EXPECT_EQ(rec[MR_FREE], rec[MR_ELEMEND]);
    ASSERT_EQ(g_old.size(), g_new.size());
    for (std::size_t k = 0; k < g_old.size(); ++k) {
      // Elements that move come from beyond the new end and land below it. In the first test, with
      // the end at 34, this was 45 to 12.
      EXPECT_GE(g_old[k], rec[MR_ELEMEND]);
      EXPECT_LT(g_new[k], rec[MR_ELEMEND]);
    }
    // Saved and read back, the packed model is the same.
    std::string path = dir / "r.rvd";
    int32_t f = 0, hh = 1, m = 1;
    wrmfil(&f, &hh, &m, path.c_str(), &st);
    ASSERT_EQ(st, 0);
    std::vector<int32_t> e1, d1, e2, d2;
    int32_t f1 = 0, f2 = 0;
    // The arrays are taken after the save, so anything the save changes in the model is part of
    // the comparison.
    mf_arrays(1, e1, d1, f1);
    MF_HDR hdr{};
    int32_t slot = 0;
    st = dm_openread(path, slot, hdr);
    ASSERT_EQ(st, 0);
    mf_load(2, 2, "back", slot, hdr, st);
    ASSERT_EQ(st, 0);
    mf_arrays(2, e2, d2, f2);
    EXPECT_EQ(first_difference(e1, e2), -1);
    // The reader designates its current elements anew: the designation table aside.
    ELEM_REF dt{1, 0};
    md_rootent(1, 2, dt, st);
    // from is the index, counted from 0, of the table's length word, and to is one past its last
    // word: a block at offset 101 with length 8 covers the indexes 100 to 107. Copying these words
    // from d2 requires the table to lie at the same place in both models.
    int32_t from = el_hdrc(dt)[EH_DATA] - 1, to = from + md_datw(md_recptr(1), from + 1)[0];
    for (int32_t k = from; k < to; ++k)
      d1[static_cast<std::size_t>(k)] = d2[static_cast<std::size_t>(k)];
    EXPECT_EQ(first_difference(d1, d2), -1);
  }
}

// n tells how many of w1 and w2 have the bit, and w3 gains it unless both have it. Bit 0 with
// words 0 and 0 gives n 0 and turns w3 from 4 into 5; bit 1 with 2 and 2 gives n 2 and leaves w3
// alone. Bit 32 is outside the word: it is found nowhere, even in -1, and is not set.
TEST_F(MfPackElems, KindBitTest) {
  struct Case {
    int32_t bit, w1, w2, w3, n, w3after;
  };
  const Case cases[] = {{1, 2, 0, 0, 1, 2},
                        {1, 2, 2, 0, 2, 0},
                        {0, 0, 0, 4, 0, 5},
                        {31, INT32_MIN, 0, 0, 1, INT32_MIN},
                        {32, -1, -1, 0, 0, 0}};
  for (const Case& c : cases) {
    int32_t w3 = c.w3, n = -1;
    mf_bitset(c.bit, c.w1, c.w2, w3, n);
    EXPECT_EQ(n, c.n) << c.bit;
    EXPECT_EQ(w3, c.w3after) << c.bit;
  }
}

TEST_F(MfPackElems, SavePackCountsViewSetEntries) {
  int32_t h = tm_newmodel(3);
  md_select(h);
  tm_newelem(h, 4000, 0, 3);
  ELEM_REF e = tm_newelem(h, 2, 0, 2);
  ELEM_REF p[3] = {tm_newelem(h, 2, 0, 2), tm_newelem(h, 2, 0, 2), tm_newelem(h, 2, 0, 2)};
  // The nonzero start values show that the offset is cleared when there is no entry.
  ELEM_REF last{7, 7};
  EXPECT_EQ(mf_savepack(e, last), 0);
  EXPECT_EQ(last.off, 0);
  int32_t st = 0;
  el_putsubx(e, 34001, 50, 0, 1, &p[0].off, 0, st);
  ASSERT_EQ(st, 0);
  // The result is 2 with a single entry and 1 once two more have been put; in both cases last is
  // the final entry.
  EXPECT_EQ(mf_savepack(e, last), 2);
  EXPECT_EQ(last.off, p[0].off);
  const int32_t more[2] = {p[1].off, p[2].off};
  el_putsubx(e, 34001, 50, 0, 2, more, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mf_savepack(e, last), 1);
  EXPECT_EQ(last.off, p[2].off);
  // Entries of another view do not count.
  ELEM_REF f = tm_newelem(h, 2, 0, 2);
  el_putsubx(f, 34001, 10, 0, 1, &p[0].off, 0, st);
  EXPECT_EQ(mf_savepack(f, last), 0);
}
