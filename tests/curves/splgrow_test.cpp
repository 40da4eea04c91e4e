// Growth of spline curve records, the block editor, the fatal block report and the
// process and data-block services they use.
#include "curves/splgrow.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <random>
#include <vector>

#include "curves/blkabort.h"
#include "curves/splrec_support.h"
#include "modelfile/upgrade/mfupgw.h"
#include "modelfile/sets/mfwarm.h"
#include "support/elstore_fixture.h"

namespace {

// Checks crv_resize against a plain model in vectors, and the word editor blexul against records
// whose offsets were worked out by hand. A curve record lies either in its holder or in an
// element's data block; elem_of and words hide that difference, so one test body can serve both.
// After edits to elements, check() must return an empty string. Calls that end the process run
// under EXPECT_EXIT, which confines the abort to a child process and matches the message.
class SplGrow : public ElStore {
 protected:
  std::vector<int32_t> elem_holder() { return element_holder(h); }
  static ELEM_REF elem_of(const std::vector<int32_t>& hold) {
    return ELEM_REF{hold[SH_HDL], hold[SH_OFF]};
  }
  // The record's words as far as its allocated length.
  static std::vector<int32_t> words(const std::vector<int32_t>& hold) {
    // An element offset of 0 marks an inline record, which starts at SH_REC. Otherwise the record
    // starts two words into the element's data block.
    const int32_t* rec = hold[SH_OFF] == 0 ? hold.data() + SH_REC : el_datablk(elem_of(hold)) + 2;
    return std::vector<int32_t>(rec, rec + rec[1]);
  }
};

// An inline clamped quadratic in the plane: points (1, 2), (3, 4), (5, 6), room 200.
std::vector<int32_t> quadratic() {
  std::vector<int32_t> hold = inline_holder(200);
  const double kn[6] = {0, 0, 0, 1, 1, 1};
  const double pts[6] = {1, 2, 3, 4, 5, 6};
  int32_t st = -7;
  crv_newcurve(13, hold.data(), 3, 0, 2, 3, kn, pts, st);
  EXPECT_EQ(st, 0);
  return hold;
}

// A plain model of a record: knots t_1 .. t_(n+k), points, capacity.
struct Model {
  // After each edit knots holds n + k values and pts holds n * dim. n is derived from pts, so dim
  // must be set before n() is called.
  int32_t k = 0, dim = 0, cap = 0;
  std::vector<double> knots, pts;
  int32_t n() const { return static_cast<int32_t>(pts.size()) / dim; }
};

// Points are edited at i and knots at q, both counted from 1, and a negative delta removes -delta
// of each. With n = 3 and cap = 3, delta 2 gives cap 5; delta -2 gives cap 1.
void apply(Model& m, int32_t i, int32_t q, int32_t delta) {
  const auto qi = static_cast<std::ptrdiff_t>(q - 1);
  const auto pi = static_cast<std::ptrdiff_t>((i - 1) * m.dim);
  if (delta > 0) {
    // The capacity is settled before pts grows, because n() changes with it. Spare room is used up
    // first: cap 6 with no points stays 6 when two are added.
    if (m.cap - m.n() < delta) m.cap = m.n() + delta;
    // Appended knots repeat the last one.
    double fill = m.knots[static_cast<std::size_t>(
        std::min<std::ptrdiff_t>(qi, static_cast<std::ptrdiff_t>(m.knots.size()) - 1))];
    // New knots copy the one at the insertion place, which keeps the sequence non-decreasing,
    // while new points are zero.
    m.knots.insert(m.knots.begin() + qi, static_cast<std::size_t>(delta), fill);
    m.pts.insert(m.pts.begin() + pi, static_cast<std::size_t>(delta * m.dim), 0.0);
  } else {
    m.knots.erase(m.knots.begin() + qi, m.knots.begin() + qi - delta);
    m.pts.erase(m.pts.begin() + pi, m.pts.begin() + pi - delta * m.dim);
    m.cap = std::max(1, m.cap + delta);  // room for one point stays
  }
}

TEST_F(SplGrow, RandomResizesAgainstAPlainModel) {
  std::mt19937 rng(106);
  for (int trial = 0; trial < 40; ++trial) {
    // Four consecutive trials cover the four mixes: element with spare room, inline with spare
    // room, element full, inline full.
    const bool held = trial % 2 == 0, spare = trial % 4 < 2;
    const int32_t k = 1 + static_cast<int32_t>(rng() % 4),
                  dim = 1 + static_cast<int32_t>(rng() % 4);
    Model m{k, dim, 0, {}, {}};
    const int32_t n0 = spare ? 6 : 3;
    std::vector<double> t, p;
    // Integer division gives the knots 0, 0, 1, 1, 2, 2 and so on, so repeated knots take part in
    // the edits.
    for (int32_t q = 0; q < n0 + k; ++q) t.push_back(q / 2);
    for (int32_t q = 0; q < n0 * dim; ++q) p.push_back(q + 1);
    std::vector<int32_t> hold = held ? elem_holder() : inline_holder(4000);
    int32_t st = -7;
    // With spare room: the empty layout for n0 points, no point in use.
    crv_newcurve(spare ? 23 + (held ? -2 : 0) : 13 + (held ? -2 : 0), hold.data(), k, 0, dim, n0,
                 t.data(), p.data(), st);
    ASSERT_EQ(st, 0);
    m.cap = n0;
    if (spare) {
      // A record without points still has k knots, and in the empty layout they are all zero.
      m.knots.assign(static_cast<std::size_t>(k), 0.0);
    } else {
      m.knots = t;
      m.pts = p;
    }
    for (int step = 0; step < 30; ++step) {
      const int32_t n = m.n();
      int32_t delta = static_cast<int32_t>(rng() % 7) - 3;
      // A removal of more points than exist would be refused, so it becomes a growth by 2, as does
      // a delta of 0.
      if (delta == 0 || (delta < 0 && n + delta < 0)) delta = 2;
      const int32_t take = delta < 0 ? -delta : 0;
      // The ranges shrink by the number removed so that the removed run ends inside the data. With
      // n = 3, k = 2 and delta -2, i is 1 or 2 and q is 1 to 4; q = 4 takes knots 4 and 5, the
      // last two.
      const int32_t i = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(n + 1 - take));
      const int32_t q = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(n + k + 1 - take));
      // A positive j addresses knot i + j, a negative one knot i + j + k. For i = 5, q = 2 and k =
      // 3 the difference is -3, so j becomes -6, and 5 - 6 + 3 gives 2 again.
      const int32_t j = q - i >= 1 ? q - i : q - i - k;  // both forms of knot address
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " step " << step << " i " << i
                                        << " q " << q << " delta " << delta);
      const int32_t before = held ? el_datlen(elem_of(hold)) : 0, cap0 = m.cap;
      const bool roomy = delta > 0 && m.cap - n >= delta;
      const std::vector<int32_t> w0 = words(hold);
      crv_resize(hold.data(), i, j, delta, st);
      ASSERT_EQ(st, 0);
      apply(m, i, q, delta);
      if (roomy) {
        EXPECT_EQ(words(hold)[1], w0[1]) << "spare capacity keeps the storage";
      }
      if (held && roomy) {
        EXPECT_EQ(el_datlen(elem_of(hold)), before);
      }
      if (held && delta < 0) {
        // One point costs 2 words for its knot and 2 for each coordinate. The drop in capacity
        // counts, not delta, since capacity stops at 1: removing both points of a record with cap
        // 2 frees the words of one point only.
        EXPECT_EQ(el_datlen(elem_of(hold)), before - (cap0 - m.cap) * (2 + 2 * dim));
      }
      if (!held && delta < 0) {
        EXPECT_EQ(words(hold)[1], w0[1]) << "inline keeps its length";
      }
      RecShape s;
      // The shape is read afresh from the stored words, so a wrong offset or block length shows up
      // even where the values have survived.
      ASSERT_EQ(shape_check(words(hold), s), "");
      EXPECT_EQ(s.n, m.n());
      EXPECT_EQ(s.cap, m.cap);
      EXPECT_EQ(s.knots, m.knots);
      EXPECT_EQ(s.pts, m.pts);
      if (held) {
        EXPECT_EQ(el_datlen(elem_of(hold)), s.alloc);
        ASSERT_EQ(check(), "");
      }
    }
  }
}

TEST_F(SplGrow, MinusOneShortensAnElementButNotAnInlineRecord) {
  const double kn[7] = {0, 0, 0, 1, 2, 2, 2};
  const double pts[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<int32_t> el = elem_holder(), in = inline_holder(500);
  int32_t st = 0;
  crv_newcurve(11, el.data(), 3, 0, 3, 4, kn, pts, st);
  crv_newcurve(13, in.data(), 3, 0, 3, 4, kn, pts, st);
  const int32_t len = el_datlen(elem_of(el)), alloc = in[SH_REC + 1];
  // With i = 2 and j = 1 this removes point 2 and knot 3, leaving the knots 0, 0, 1, 2, 2, 2 in
  // both records.
  crv_resize(el.data(), 2, 1, -1, st);
  EXPECT_EQ(st, 0);
  crv_resize(in.data(), 2, 1, -1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_datlen(elem_of(el)), len - (2 + 2 * 3));
  EXPECT_EQ(in[SH_REC + 1], alloc);
  EXPECT_EQ(in[SH_REC + 2], alloc - (2 + 2 * 3));
  double got[9];
  crv_getpts(in.data(), 1, 3, got);
  EXPECT_EQ(std::vector<double>(got, got + 9), (std::vector<double>{1, 2, 3, 7, 8, 9, 10, 11, 12}));
  crv_setcnt(in.data(), 1, 1, 1);  // removes point 1 and knot 2
  crv_getpts(in.data(), 1, 2, got);
  EXPECT_EQ(got[0], 7.0);
  double t[4];
  crv_getknots(in.data(), 0, 1, 4, t);
  EXPECT_EQ(std::vector<double>(t, t + 4), (std::vector<double>{0, 1, 2, 2}));
  EXPECT_EQ(check(), "");
}

TEST_F(SplGrow, InlineGrowthNeedsRoomInTheHolder) {
  const double kn[6] = {0, 0, 0, 1, 1, 1};
  const double pts[6] = {};
  const int32_t L = rec_len(3, 3, 2), w = 2 + 2 * 2;
  // Growth by one point takes w words: allocated + w <= holder word 2.
  for (auto [room, want] : {std::pair{L + w, 0}, {L + w - 1, -1}}) {
    std::vector<int32_t> hold = inline_holder(room);
    int32_t st = 0;
    crv_newcurve(13, hold.data(), 3, 0, 2, 3, kn, pts, st);
    ASSERT_EQ(st, 0);
    const std::vector<int32_t> before(hold);
    // Point 4 and knot 4 + 3 = 7 lie one past the last of each, so this is an append. The address
    // is valid, which is why a lack of room gives -1 and not 11.
    crv_resize(hold.data(), 4, 3, 1, st);
    EXPECT_EQ(st, want) << room;
    if (want != 0) {
      EXPECT_EQ(hold, before) << "the record stays as it was";
    }
  }
}

TEST_F(SplGrow, RefusedResizes) {
  const double kn[6] = {0, 0, 0, 1, 1, 1};
  const double pts[6] = {};
  std::vector<int32_t> hold = inline_holder(500);
  int32_t st = 0;
  crv_newcurve(13, hold.data(), 3, 0, 2, 3, kn, pts, st);
  const std::vector<int32_t> before(hold);
  struct {
    int32_t i, j, delta;
  } cases[] = {{0, 1, 1}, {5, 1, 1}, {1, 7, 1}, {3, 1, -2}, {1, 5, -2}, {2, -9, 1}};
  // With n = 3 and k = 3 the cases are: point below 1, point above n + 1, knot 8 above n + k + 1 =
  // 7, two points from the last one, two knots from knot 6 (the last), and knot 2 - 9 + 3 = -4.
  for (const auto& c : cases) {
    crv_resize(hold.data(), c.i, c.j, c.delta, st);
    EXPECT_EQ(st, 11) << c.i << " " << c.j << " " << c.delta;
  }
  EXPECT_EQ(hold, before);
  crv_resize(hold.data(), 1, 1, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(hold, before);
}

// ---- block editor ----------------------------------------------------------------------

TEST_F(SplGrow, BlexulZeroChangesNothing) {
  std::vector<int32_t> hold = quadratic();
  const std::vector<int32_t> before(hold);
  blexul(hold.data() + SH_REC, 0, 21, 0);  // even at a header word
  EXPECT_EQ(hold, before);
}

TEST_F(SplGrow, InsertionBehindAFullKnotBlock) {
  std::vector<int32_t> hold = quadratic();
  int32_t* rec = hold.data() + SH_REC;
  // The knot block has room for n + k + 2 = 8 doubles, so its 16 words run from 22 to 37. Word 38
  // is already the header of the coordinate block, yet an insertion there must lengthen the knot
  // block.
  const int32_t kend = 22 + 2 * (3 + 3 + 2), w9 = rec[9], used = rec[2];
  rec[1] += 4;  // the storage has room
  blexul(rec, 0, kend, 4);
  EXPECT_EQ(rec[21], 2 + 2 * (3 + 3 + 2) + 4);
  EXPECT_EQ(rec[9], w9 + 4);
  EXPECT_EQ(rec[2], used + 4);
  EXPECT_EQ(rec[kend + 4], 6 | (5 << 8)) << "the coordinate block moved up by 4";
  EXPECT_EQ(std::vector<int32_t>(rec + kend, rec + kend + 4), std::vector<int32_t>(4, 0));
  double got[6];
  crv_getpts(hold.data(), 1, 3, got);
  EXPECT_EQ(std::vector<double>(got, got + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// A record of our own: a relative offset table, a data block, an absolute table, and a
// kind-1 container holding a relative table of its own.
std::vector<int32_t> table_record() {
  // A sub-block has two header words, kind with id and then its length, before its contents. The
  // container at 25 has four and keeps its allocated length in word 26 and its used length in word
  // 27.
  std::vector<int32_t> r(60, 0);
  blk_create(r.data(), 1, 60);
  int32_t rel = 0, data = 0, abs = 0, box = 0, inner = 0;
  blk_addsub(r.data(), 0, 0, 0, 2, 3, 3, rel);      // 4: words 6..8
  blk_addsub(r.data(), 0, 0, 0, 3, 6, 10, data);    // 9: words 11..20
  blk_addsub(r.data(), 0, 0, 0, 4, 4, 2, abs);      // 21: words 23, 24
  blk_addsub(r.data(), 0, 0, 0, 5, 1, 6, box);      // 25: container, 10 words
  blk_addsub(r.data(), box, 0, 0, 6, 3, 1, inner);  // 29: word 31, relative to 25
  r[6] = 11;
  r[7] = 14;
  r[8] = 18;
  r[23] = 15;
  r[24] = 19;
  r[31] = 1;  // 25 + 1 = 26, before the removed words
  return r;
}

TEST_F(SplGrow, RelocationOfOffsets) {
  std::vector<int32_t> r = table_record();
  EXPECT_EQ(r[2], 35);
  // Offsets behind the gap drop by 3 (18 to 15, 19 to 16), those into it become -1 (14 and 15),
  // and 11 in front stays. The tables move as well, so the absolute entries are now read at words
  // 20 and 21.
  blexul(r.data(), 0, 13, -3);  // words 13, 14, 15 go
  EXPECT_EQ(r[6], 11);
  EXPECT_EQ(r[7], -1) << "its target was removed";
  EXPECT_EQ(r[8], 15);
  EXPECT_EQ(r[10], 9) << "the data block is 3 words shorter";
  EXPECT_EQ(r[2], 32);
  EXPECT_EQ(r[18], 4 | (4 << 8)) << "the absolute table moved down";
  EXPECT_EQ(r[20], -1);
  EXPECT_EQ(r[21], 16);
  EXPECT_EQ(r[28], 1) << "a kind-1 container is entered only around the insertion";
  EXPECT_EQ(std::vector<int32_t>(r.begin() + 32, r.begin() + 35), std::vector<int32_t>(3, 0));

  r = table_record();
  // A target exactly at the insertion place moves with the words behind it: 14 becomes 16, while
  // 11 stays.
  blexul(r.data(), 0, 14, 2);
  EXPECT_EQ(r[6], 11);
  EXPECT_EQ(r[7], 16);
  EXPECT_EQ(r[8], 20);
  EXPECT_EQ(r[25], 17);
  EXPECT_EQ(r[26], 21);
  EXPECT_EQ(r[10], 14);
  EXPECT_EQ(r[2], 37);

  // Inside the container: its own table is relative to it, and it grows with the words.
  // Right behind the container's table: the container is entered, its relative offset
  // to word 32 moves, and the table, the container's used part and its allocated
  // length all grow.
  r = table_record();
  // 25 + 7 = 32 is the insertion place itself, so this entry has to become 9.
  r[31] = 7;
  blexul(r.data(), 0, 32, 2);
  EXPECT_EQ(r[31], 9);
  EXPECT_EQ(r[30], 5);
  EXPECT_EQ(r[26], 12);
  EXPECT_EQ(r[27], 9);
  EXPECT_EQ(r[2], 37);
}

TEST_F(SplGrow, BlockShifts) {
  int32_t a[6] = {1, 2, 3, 4, 5, 6};
  // A positive shift moves values towards the end, a negative one towards the start. Values pushed
  // out are lost, and the vacated places take the fill value.
  blk_shiftw(a, 6, 2, 9);
  EXPECT_EQ(std::vector<int32_t>(a, a + 6), (std::vector<int32_t>{9, 9, 1, 2, 3, 4}));
  blk_shiftw(a, 6, -4, 7);
  EXPECT_EQ(std::vector<int32_t>(a, a + 6), (std::vector<int32_t>{3, 4, 7, 7, 7, 7}));
  blk_shiftw(a, 3, 5, 0);  // more than the array: all fill
  EXPECT_EQ(std::vector<int32_t>(a, a + 6), (std::vector<int32_t>{0, 0, 0, 7, 7, 7}));
  blk_shiftw(a, 3, -5, 1);
  EXPECT_EQ(std::vector<int32_t>(a, a + 6), (std::vector<int32_t>{1, 1, 1, 7, 7, 7}));
  // Doubles at a 4-byte boundary.
  std::vector<int32_t> w(9, 0);
  for (int q = 0; q < 4; ++q) {
    double v = q + 0.5;
    // The bytes are copied because a double at an odd word index may not be aligned for direct
    // access.
    std::memcpy(&w[static_cast<std::size_t>(1 + 2 * q)], &v, 8);
  }
  blk_shiftd(w.data() + 1, 4, 1, -1.0);
  std::vector<double> got;
  for (int q = 0; q < 4; ++q) got.push_back(dbl_at(w, 1 + 2 * q));
  EXPECT_EQ(got, (std::vector<double>{-1, 0.5, 1.5, 2.5}));
  blk_shiftd(w.data() + 1, 4, -2, 0.0);
  got.clear();
  for (int q = 0; q < 4; ++q) got.push_back(dbl_at(w, 1 + 2 * q));
  EXPECT_EQ(got, (std::vector<double>{1.5, 2.5, 0, 0}));
}

// ---- fatal report ------------------------------------------------------------------------

using SplGrowDeath = SplGrow;

TEST_F(SplGrowDeath, InsertionIntoABlockHeader) {
  std::vector<int32_t> hold = quadratic();
  // The allocated length is raised first, so that lack of space cannot be the reason for the
  // abort. Word 21 is the length word of the knot block.
  hold[SH_REC + 1] += 8;
  EXPECT_EXIT(blexul(hold.data() + SH_REC, 0, 21, 4), ::testing::KilledBySignal(SIGABRT),
              "^blexpa: attempt to insert space into data block header\\.\n$");
}

TEST_F(SplGrowDeath, ContainerBelowItsUsedLength) {
  std::vector<int32_t> r(30, 0);
  blk_create(r.data(), 1, 30);
  int32_t box = 0, in = 0;
  blk_addsub(r.data(), 0, 0, 0, 2, 1, 6, box);   // container at 4, 10 words
  blk_addsub(r.data(), box, 0, 0, 3, 6, 0, in);  // used 6 of it
  // The container has 10 words allocated and 6 used, four for its own header and two for the empty
  // block. Taking 5 away would leave 5 allocated, fewer than are used.
  EXPECT_EXIT(blexul(r.data(), 0, 12, -5), ::testing::KilledBySignal(SIGABRT),
              "^blexpa: attempt to set allocated length less than used length of data block\\.\n$");
}

TEST_F(SplGrowDeath, GrowthBeyondTheAllocatedLength) {
  std::vector<int32_t> hold = quadratic();
  // Word 30 lies among the knots and is a valid place, but the record was built without spare
  // words and its allocated length was not raised beforehand.
  EXPECT_EXIT(blexul(hold.data() + SH_REC, 0, 30, 4), ::testing::KilledBySignal(SIGABRT),
              "^blexul: attempt to expand used length beyond allocated length of data block\\.\n$");
}

TEST_F(SplGrowDeath, ReportSignalsTheOwnProcess) {
  int32_t st = 0;
  EXPECT_EXIT(blk_abort("evbcjn", 4, st), ::testing::KilledBySignal(SIGABRT),
              "^evbcjn: requested computation exceeds static array allocation\\.\n$");
  EXPECT_EXIT(blk_abort("PAKDAT", 5, st), ::testing::KilledBySignal(SIGABRT),
              "^PAKDAT: bad model detected\\.\n$");
}

// ---- process and data-block services ---------------------------------------------------

TEST_F(SplGrow, ProcKill) {
  int32_t st = -7;
  // To the system's kill call, 0 and negative numbers mean process groups, so they have to be
  // refused with 11 before a signal goes out.
  proc_kill(0, st);
  EXPECT_EQ(st, 11);
  proc_kill(-5, st);
  EXPECT_EQ(st, 11);
  int64_t pid_max = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
  // pid_max stays 0 where the file cannot be read, and the case is skipped. The upper bound keeps
  // pid_max + 1 within 32 bits.
  if (pid_max > 0 && pid_max < INT32_MAX) {
    proc_kill(static_cast<int32_t>(pid_max + 1), st);
    EXPECT_EQ(st, 23);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child only waits, so the signal from proc_kill is what ends it; waitpid then collects it
    // and shows which signal it was.
    for (;;) pause();
  }
  proc_kill(static_cast<int32_t>(child), st);
  EXPECT_EQ(st, 0);
  int ws = 0;
  ASSERT_EQ(waitpid(child, &ws, 0), child);
  EXPECT_TRUE(WIFSIGNALED(ws));
  EXPECT_EQ(WTERMSIG(ws), SIGABRT);
}

TEST_F(SplGrow, ProcessIds) {
  int32_t id = 0, st = -7;
  ws_getpid(1, id, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(id, getpid());
  ws_getpid(2, id, st);
  EXPECT_EQ(id, getppid());
  ws_getpid(3, id, st);
  EXPECT_EQ(st, 11);
}

TEST_F(SplGrow, DataBlockRemovalAndInsertion) {
  ELEM_REF e = tm_newelem(h, 3, 0, 5);
  const int32_t v[5] = {1, 2, 3, 4, 5};
  el_putwords(e, 5, 0, v);
  auto vals = [&] {
    std::vector<int32_t> out(static_cast<std::size_t>(el_datlen(e)));
    if (!out.empty()) el_getwords(e, static_cast<int32_t>(out.size()), 0, out.data());
    return out;
  };
  int32_t st = -7;
  // Removing 3 words from position 3 would need words 3 to 5, but the last is 4. Status 1 also
  // meets a negative count, a negative position and a count above the length, and the values must
  // survive all four.
  for (auto [n, pos] : {std::pair{-1, 0}, {1, -1}, {3, 3}, {6, 0}}) {
    mf_upg_6(e, n, pos, st);
    EXPECT_EQ(st, 1) << n << " " << pos;
  }
  mf_upg_6(e, 0, 5, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  el_deldata(e, 2, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(check(), "");
  mf_upg_6(e, 1, 2, st);  // the last value
  EXPECT_EQ(vals(), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(check(), "");
  const int32_t nine = 9;
  mf_upg_8(0, e, 2, 1, &nine, st);  // mode 0: zero words
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(), (std::vector<int32_t>{1, 0, 0, 4}));
  // Mode 1 stores the given values, and position -1 appends them, although mf_upg_6 refuses that
  // position.
  mf_upg_8(1, e, 1, -1, &nine, st);
  EXPECT_EQ(vals(), (std::vector<int32_t>{1, 0, 0, 4, 9}));
  EXPECT_EQ(check(), "");
}

}  // namespace
