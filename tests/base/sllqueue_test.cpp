/*
 * Tests the singly linked queue, whose elements are headers embedded in the caller's records.
 * Random operations run side by side on a queue and on a std::list of the same records, and the
 * two are compared after each step, with the insignia checks switched off and then on. Smaller
 * tests pin down identifiers, the high-water mark and the exact dump text. The calls that end the
 * process run in child processes, whose exit status and error output the parent compares with a
 * table.
 */
#include "base/sllqueue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "support/dump_text.h"

namespace {

// The header must stay the first member: the model casts an SLLQEL pointer back to its Rec, and
// the dump tests use the address of the record as that of the header.
struct Rec {
  SLLQEL h;
  int32_t payload;
};

class SllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    sll_chkstart();
  }
  // sll_chksw lives outside any one queue and tests change it, so sll_chkstart runs on both sides
  // of each test.
  void TearDown() override { sll_chkstart(); }
};

// ---- model-based: random operation sequences against std::list ----------------------

class SllModel {
 public:
  // The 14 records are created once and the vector never grows, because both the queue and the
  // list hold pointers into it.
  explicit SllModel(unsigned seed) : rng_(seed), recs_(14) {
    std::memset(&q_, 0, sizeof q_);
    SLLINITQ(&q_);
    for (auto& r : recs_) {
      std::memset(&r, 0, sizeof r);
      SLLINITEL(&r.h);
    }
  }

  // An ASSERT in Check leaves only Check itself, so the loop has to look for the failure and stop;
  // going on would walk a queue already known to be broken.
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) {
      Step();
      Check();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  // Gives 0 to n - 1. n must be above zero, which is why callers that pick from a collection test
  // for an empty one first.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // A random record that is not queued, or null when all of them are. Inserting a record twice
  // would corrupt the chain, so the insert steps take their record from here.
  Rec* Off() {
    std::vector<Rec*> off;
    for (auto& r : recs_)
      if (!On(&r)) off.push_back(&r);
    return off.empty() ? nullptr : off[Pick(static_cast<int>(off.size()))];
  }
  Rec* OnQ() {
    if (model_.empty()) return nullptr;
    auto it = model_.begin();
    std::advance(it, Pick(static_cast<int>(model_.size())));
    return *it;
  }
  bool On(Rec* r) const {
    for (Rec* m : model_)
      if (m == r) return true;
    return false;
  }
  // Called after insertions only: the high-water mark follows growth and must not drop when
  // elements leave.
  void Inserted() { hwm_ = std::max(hwm_, static_cast<int32_t>(model_.size())); }
  // Identifiers repeat, since they are drawn from a small range, so the rule under test is that
  // the match nearest the head wins.
  SLLQEL* ModelFind(int32_t id) {
    for (Rec* m : model_)
      if (m->h.id == id) return &m->h;
    return nullptr;
  }

  // Makes one random change or query on the queue and the same on the list. When the operation
  // lacks a record it needs, it is skipped, and Check still runs afterwards.
  void Step() {
    Rec* off = Off();
    Rec* on = OnQ();
    // Cases 3 and 4 share a body, so insertion beside an element gets two draws of eleven. Five
    // draws insert and three always try to remove, which lets the queue fill up as well as run
    // empty.
    switch (Pick(11)) {
      case 0:
        if (off == nullptr) return;
        off->h.id = Pick(5);
        SLLINSHD(&q_, &off->h);
        model_.push_front(off);
        Inserted();
        break;
      case 1: {
        if (off == nullptr) return;
        // The new identifier is one above that of the head, or 1 on an empty queue. It is worked
        // out before the call, because the call changes the head.
        int32_t want = model_.empty() ? 1 : model_.front()->h.id + 1;
        EXPECT_EQ(SLLINSHDID(&q_, &off->h), want);
        EXPECT_EQ(off->h.id, want);
        model_.push_front(off);
        Inserted();
        break;
      }
      case 2:
        if (off == nullptr) return;
        off->h.id = Pick(5);
        SLLAPPEND(&q_, &off->h);
        model_.push_back(off);
        Inserted();
        break;
      case 3:
      case 4: {
        if (off == nullptr || on == nullptr) return;
        off->h.id = Pick(5);
        auto it = std::find(model_.begin(), model_.end(), on);
        bool after = Pick(2) == 0;
        if (after) {
          SLLINSAFT(&q_, &off->h, &on->h);
          // std::list inserts before the given position, so inserting after the element needs the
          // position that follows it.
          model_.insert(std::next(it), off);
        } else {
          SLLINSBEF(&q_, &off->h, &on->h);
          model_.insert(it, off);
        }
        Inserted();
        break;
      }
      case 5: {
        SLLQEL* got = SLLREMHD(&q_);
        EXPECT_EQ(got, model_.empty() ? nullptr : &model_.front()->h);
        if (!model_.empty()) model_.pop_front();
        break;
      }
      case 6: {
        SLLQEL* got = SLLREMTL(&q_);
        EXPECT_EQ(got, model_.empty() ? nullptr : &model_.back()->h);
        if (!model_.empty()) model_.pop_back();
        break;
      }
      case 7: {
        if (on == nullptr) return;
        int32_t id = on->h.id;
        SLLREMEL(&q_, &on->h);
        EXPECT_EQ(on->h.id, id);  // the identifier is kept
        model_.remove(on);
        break;
      }
      case 8: {
        // Pick(5) gives identifiers 0 to 4 on insertion, so 5 is often a miss; it exists only when
        // case 1 has counted up to it.
        int32_t id = Pick(6);
        EXPECT_EQ(SLLFIND(&q_, id), ModelFind(id));
        break;
      }
      case 9: {
        int32_t id = Pick(6);
        int32_t mode = Pick(3);
        // Mode 0 finds, mode 1 finds and removes, and mode 2 does neither and returns null even if
        // the identifier is present. The expected element is looked up first, while it is still on
        // the list.
        SLLQEL* want = mode == 2 ? nullptr : ModelFind(id);
        EXPECT_EQ(SLLFINDRM(mode, &q_, id), want);
        if (mode == 1 && want != nullptr) model_.remove(reinterpret_cast<Rec*>(want));
        break;
      }
      case 10: {
        if (on == nullptr) return;
        auto it = std::find(model_.begin(), model_.end(), on);
        // The head has no predecessor, so null is the right answer for it and not an error.
        SLLQEL* want = it == model_.begin() ? nullptr : &(*std::prev(it))->h;
        EXPECT_EQ(SLLPREV(&q_, &on->h), want);
        break;
      }
    }
  }

  // Compares the whole state of the queue with the list: counters, both ends, each link in order,
  // and the records that are off the queue.
  void Check() {
    ASSERT_EQ(q_.len, static_cast<int32_t>(model_.size()));
    ASSERT_EQ(q_.hwm, hwm_);
    ASSERT_EQ(q_.head, model_.empty() ? nullptr : &model_.front()->h);
    ASSERT_EQ(q_.tail, model_.empty() ? nullptr : &model_.back()->h);
    SLLQEL* el = q_.head;
    for (Rec* m : model_) {
      // Asserted before the link is followed, so a chain that is too short stops here instead of
      // being read through null. The null test after the loop catches one that is too long.
      ASSERT_EQ(el, &m->h);
      el = el->next;
    }
    ASSERT_EQ(el, nullptr);
    for (auto& r : recs_) {
      if (!On(&r)) {
        // Removal has to clear the forward pointer of the element, or a record off the queue would
        // still point into it.
        ASSERT_EQ(r.h.next, nullptr);
      }
    }
    ASSERT_STREQ(q_.insig, "SLLQUE");
  }

  std::mt19937 rng_;
  std::vector<Rec> recs_;
  SLLQUE q_;
  std::list<Rec*> model_;
  int32_t hwm_ = 0;
};

TEST_F(SllTest, RandomSequencesAgreeWithList) {
  // The same seeds run with checking off and on, so the checks must not change any result.
  for (int chk : {0, 1}) {
    SLLSETCHK(chk);
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " check " << chk);
      SllModel(seed).Run(3000);
      if (HasFatalFailure()) return;
    }
  }
}

// ---- edge cases ----------------------------------------------------------------------

TEST_F(SllTest, InsertAtHeadWithIdentifierFollowsTheHeadOnly) {
  SLLQUE q;
  Rec a{}, b{}, c{};
  SLLINITQ(&q);
  SLLINITEL(&a.h);
  SLLINITEL(&b.h);
  SLLINITEL(&c.h);
  EXPECT_EQ(SLLINSHDID(&q, &a.h), 1);
  b.h.id = 40;
  SLLAPPEND(&q, &b.h);
  // Changes the head's identifier while it is queued: the next one is 7 + 1 = 8, although the tail
  // holds 40.
  a.h.id = 7;
  EXPECT_EQ(SLLINSHDID(&q, &c.h), 8);
  EXPECT_EQ(q.head, &c.h);
}

TEST_F(SllTest, RemovingTheOnlyElementKeepsHighWater) {
  SLLQUE q;
  Rec a{};
  SLLINITQ(&q);
  SLLINITEL(&a.h);
  SLLAPPEND(&q, &a.h);
  SLLREMEL(&q, &a.h);
  EXPECT_EQ(q.head, nullptr);
  EXPECT_EQ(q.tail, nullptr);
  EXPECT_EQ(q.len, 0);
  EXPECT_EQ(q.hwm, 1);
  EXPECT_EQ(SLLREMHD(&q), nullptr);
  EXPECT_EQ(SLLREMTL(&q), nullptr);
  EXPECT_EQ(SLLFIND(&q, 0), nullptr);
}

TEST_F(SllTest, FindRemoveWithOtherModeTouchesNothingNotEvenANullAnchor) {
  // The mode is looked at before the anchor, so an unknown mode returns null here, whereas SLLFIND
  // with a null anchor ends the process.
  EXPECT_EQ(SLLFINDRM(2, nullptr, 0), nullptr);
  EXPECT_EQ(SLLFINDRM(-1, nullptr, 0), nullptr);
  SLLQUE q;
  Rec a{};
  SLLINITQ(&q);
  SLLINITEL(&a.h);
  SLLAPPEND(&q, &a.h);
  // The element does have identifier 0, so the null comes from the mode and not from a failed
  // search.
  EXPECT_EQ(SLLFINDRM(2, &q, 0), nullptr);
  EXPECT_EQ(q.len, 1);
}

TEST_F(SllTest, SetCheckOnlyOneSwitchesOn) {
  SLLSETCHK(1);
  EXPECT_EQ(sll_chksw, 1);
  SLLSETCHK(2);
  EXPECT_EQ(sll_chksw, 0);
  SLLSETCHK(1);
  // Switched on again first, so that the zero below is the work of -1 and not left over from the
  // 2.
  SLLSETCHK(-1);
  EXPECT_EQ(sll_chksw, 0);
}

TEST_F(SllTest, InitWritesSevenInsigniaBytes) {
  SLLQUE q;
  // A fill pattern other than zero shows which bytes the call writes: six letters and a
  // terminator, with the eighth byte still 0x5A.
  std::memset(&q, 0x5A, sizeof q);
  SLLINITQ(&q);
  EXPECT_EQ(std::memcmp(q.insig, "SLLQUE\0\x5A", 8), 0);
}

// ---- dumps ---------------------------------------------------------------------------

TEST_F(SllTest, DumpsAsText) {
  SLLQUE q;
  Rec a, b;
  // Initialisation leaves the eighth insignia byte alone, and the dump prints all eight in hex, so
  // the memory is cleared first to make the last byte 00.
  std::memset(&q, 0, sizeof q);
  std::memset(&a, 0, sizeof a);
  std::memset(&b, 0, sizeof b);
  SLLINITQ(&q);
  SLLINITEL(&a.h);
  SLLINITEL(&b.h);
  SLLAPPEND(&q, &a.h);
  b.h.id = 0x2BC;
  SLLAPPEND(&q, &b.h);
  // Taking b off and putting it back brings the length from 2 to 1 and to 2 again, so the
  // high-water length stays 2 although three appends were made.
  SLLREMTL(&q);
  SLLAPPEND(&q, &b.h);
  // Addresses differ from run to run; the labels replace them so that the text can be compared
  // exactly.
  Names names{{&q, "<Q>"}, {&a, "<A>"}, {&b, "<B>"}};

  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { SLLDUMPQ(&q, f); }), names),
            "   SLL queue anchor pointer: <Q>\n"
            "   insignia: SLLQUE\n"
            "   in hex  : 534C4C5155450000\n"
            "   forward pointer: <A>\n"
            "   tail    pointer: <B>\n"
            "   queue length     : 2\n"
            "   high-water length: 2\n");
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { SLLDUMPEL(&a.h, f); }), names),
            "   SLL queue element pointer: <A>\n"
            "   insignia: SLLQEL\n"
            "   in hex  : 534C4C51454C0000\n"
            "   forward  pointer: <B>\n"
            "   identifier      : 0\n");
  // The identifier is printed in hex without leading zeros, while a null pointer takes all 16
  // digits.
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { SLLDUMPEL(&b.h, f); }), names),
            "   SLL queue element pointer: <B>\n"
            "   insignia: SLLQEL\n"
            "   in hex  : 534C4C51454C0000\n"
            "   forward  pointer: 0000000000000000\n"
            "   identifier      : 2BC\n");
  // A null pointer is no error for the dump calls: they print the pointer line and stop.
  EXPECT_EQ(Written([&](std::FILE* f) { SLLDUMPQ(nullptr, f); }),
            "   SLL queue anchor pointer: 0000000000000000\n");
  EXPECT_EQ(Written([&](std::FILE* f) { SLLDUMPEL(nullptr, f); }),
            "   SLL queue element pointer: 0000000000000000\n");

  ::testing::internal::CaptureStderr();
  SLLDARQ(&q);
  SLLDAREL(&a.h);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Normalise(err, names),
            " DARdump: SLL queue anchor\n"
            "   SLL queue anchor pointer: <Q>\n"
            "   insignia: SLLQUE\n"
            "   in hex  : 534C4C5155450000\n"
            "   forward pointer: <A>\n"
            "   tail    pointer: <B>\n"
            "   queue length     : 2\n"
            "   high-water length: 2\n"
            " DARdump: SLL queue element header\n"
            "   SLL queue element pointer: <A>\n"
            "   insignia: SLLQEL\n"
            "   in hex  : 534C4C51454C0000\n"
            "   forward  pointer: <B>\n"
            "   identifier      : 0\n");
}

// ---- fatal paths ---------------------------------------------------------------------

// The records every fatal case starts from: e1 on the queue, e2 off it.
struct World {
  SLLQUE q;
  Rec e1, e2;
  void Reset() {
    // Clearing the whole object at once relies on its members being plain data; a member with a
    // constructor, such as a std::string, would be destroyed by this.
    std::memset(this, 0, sizeof *this);
    SLLINITQ(&q);
    SLLINITEL(&e1.h);
    SLLINITEL(&e2.h);
    SLLAPPEND(&q, &e1.h);
  }
};
// Global so that the lambdas in the table can reach it without captures, and so that the parent
// and the child use the same addresses.
World w;

// How the child ends: exit code 3 from a failed queue check, SIGABRT, or the normal exit after the
// action has returned.
enum class End { Exit3, Abort, Survives };

// act runs in the child only, so the damage it does to the world never reaches the parent. text is
// the complete error output, so an empty one demands silence.
struct FatalCase {
  const char* name;
  int32_t check;
  std::function<void()> act;
  End end;
  std::string text;  // the error output, pointers named <Q>, <E1>, <E2>
};

// The SLLPREV messages have seven stars and no leading newline, so those cases spell out their own
// header.
const char kHdr[] = "\n****** Fatal internal error ******\n";

// Fits a queue that holds e1 alone, hence the same pointer at both ends and both counts 1. It can
// serve only where the check fails before the queue is changed.
std::string QDump(const std::string& insig_hex, const char* insig) {
  return std::string("   SLL queue anchor pointer: <Q>\n   insignia: ") + insig +
         "\n   in hex  : " + insig_hex +
         "\n   forward pointer: <E1>\n   tail    pointer: <E1>\n"
         "   queue length     : 1\n   high-water length: 1\n";
}

TEST_F(SllTest, FatalPaths) {
  const std::vector<FatalCase> cases = {
      {"null anchor, checking off", 0, [] { SLLINSHD(nullptr, &w.e2.h); }, End::Exit3,
       std::string(kHdr) + "SLLCHKQ - null queue anchor pointer\n"},
      {"null anchor in a search", 0, [] { SLLFIND(nullptr, 1); }, End::Exit3,
       std::string(kHdr) + "SLLCHKQ - null queue anchor pointer\n"},
      {"null element, checking off", 0, [] { SLLAPPEND(&w.q, nullptr); }, End::Exit3,
       std::string(kHdr) + "SLLCHKEL - null queue element pointer\n"},
      {"null reference", 0, [] { SLLINSAFT(&w.q, &w.e2.h, nullptr); }, End::Exit3,
       std::string(kHdr) + "SLLCHKEL - null queue element pointer\n"},
      {"wrong anchor insignia, checking on", 1,
       [] {
         // Copies six letters and the terminator; the eighth byte is still zero from Reset, which
         // gives the final 0000 in the expected hex.
         std::memcpy(w.q.insig, "DLLQUE", 7);
         SLLREMHD(&w.q);
       },
       End::Exit3,
       std::string(kHdr) + "SLLCHKQ - invalid queue anchor pointer\n" +
           "          or invalid queue anchor content\n" + " DARdump: SLL queue anchor\n" +
           QDump("444C4C5155450000", "DLLQUE")},
      {"wrong anchor insignia, checking off", 0,
       [] {
         std::memcpy(w.q.insig, "DLLQUE", 7);
         SLLAPPEND(&w.q, &w.e2.h);
       },
       End::Survives, ""},
      {"wrong element insignia, checking on", 1,
       [] {
         std::memcpy(w.e2.h.insig, "XLLQEL", 7);
         w.e2.h.id = 0x1F;
         SLLAPPEND(&w.q, &w.e2.h);
       },
       End::Exit3,
       std::string(kHdr) + "SLLCHKEL - invalid queue element pointer\n" +
           "  or invalid queue element header content\n" + " DARdump: SLL queue element header\n" +
           "   SLL queue element pointer: <E2>\n   insignia: XLLQEL\n"
           "   in hex  : 584C4C51454C0000\n   forward  pointer: 0000000000000000\n"
           "   identifier      : 1F\n"},
      {"wrong element insignia on the walk, checking on", 1,
       [] {
         // e1 is the damaged element and it is already queued, so the error has to come from the
         // walk of the search and not from an argument.
         std::memcpy(w.e1.h.insig, "SLLQEX", 7);
         SLLFIND(&w.q, 5);
       },
       End::Exit3,
       std::string(kHdr) + "SLLCHKEL - invalid queue element pointer\n" +
           "  or invalid queue element header content\n" + " DARdump: SLL queue element header\n" +
           "   SLL queue element pointer: <E1>\n   insignia: SLLQEX\n"
           "   in hex  : 534C4C5145580000\n   forward  pointer: 0000000000000000\n"
           "   identifier      : 0\n"},
      {"wrong element insignia, checking off", 0,
       [] {
         std::memcpy(w.e2.h.insig, "XLLQEL", 7);
         SLLINSHD(&w.q, &w.e2.h);
         // With checking off, an element with wrong insignia can be both inserted and removed, and
         // nothing is printed.
         SLLREMEL(&w.q, &w.e2.h);
       },
       End::Survives, ""},
      {"remove an element not on the queue", 0, [] { SLLREMEL(&w.q, &w.e2.h); }, End::Exit3,
       "******* Fatal internal error *******\n"
       "SLLPREV - reference element not on queue\n"
       " DARdump: SLL queue element header\n"
       "   SLL queue element pointer: <E2>\n   insignia: SLLQEL\n"
       "   in hex  : 534C4C51454C0000\n   forward  pointer: 0000000000000000\n"
       "   identifier      : 0\n"},
      {"insert before an element not on the queue", 1, [] { SLLINSBEF(&w.q, &w.e2.h, &w.e2.h); },
       End::Exit3,
       "******* Fatal internal error *******\n"
       "SLLPREV - reference element not on queue\n"
       " DARdump: SLL queue element header\n"
       "   SLL queue element pointer: <E2>\n   insignia: SLLQEL\n"
       "   in hex  : 534C4C51454C0000\n   forward  pointer: 0000000000000000\n"
       "   identifier      : 0\n"},
      {"predecessor with a null anchor", 0, [] { SLLPREV(nullptr, &w.e2.h); }, End::Exit3,
       std::string(kHdr) + "SLLCHKQ - null queue anchor pointer\n"},
      {"ut_fatalexit", 0, [] { ut_fatalexit(1, "ignored"); }, End::Abort, ""},
  };

  // In this style the child is forked and goes straight on, so it inherits the world and the check
  // switch set just before.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.Reset();
    SLLSETCHK(c.check);
    // Built in the parent, so both processes know the name; the process number keeps test runs at
    // the same time apart.
    std::string path = ::testing::TempDir() + "sllfatal_" + std::to_string(getpid()) + ".txt";
    auto body = [&] {
      // Sending stderr to a file lets the parent compare the entire text, which is why the
      // patterns given to EXPECT_EXIT are empty. Code 99 matches none of the expected endings, so
      // a file that cannot be opened fails the case.
      if (std::freopen(path.c_str(), "w", stderr) == nullptr) std::_Exit(99);
      c.act();
      // Reached only if the action returns, so a call that should have been fatal shows up as code
      // 0 where 3 or a signal was expected.
      std::exit(0);
    };
    switch (c.end) {
      case End::Exit3:
        EXPECT_EXIT(body(), ::testing::ExitedWithCode(3), "");
        break;
      case End::Abort:
        EXPECT_EXIT(body(), ::testing::KilledBySignal(SIGABRT), "");
        break;
      case End::Survives:
        EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
        break;
    }
    // The forked child has the same addresses as the parent, so the parent's own pointers can name
    // those the child printed.
    EXPECT_EQ(Normalise(ReadFile(path), {{&w.q, "<Q>"}, {&w.e1, "<E1>"}, {&w.e2, "<E2>"}}), c.text);
    std::remove(path.c_str());
  }
}

}  // namespace
