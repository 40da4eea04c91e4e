#include "base/dllqueue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "support/dump_text.h"

namespace {

struct Rec {
  DLLQEL h;
  int32_t payload;
};

class DllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    dll_chkstart();
  }
  void TearDown() override { dll_chkstart(); }
};

// ---- model-based: random operation sequences against std::list ----------------------

class DllModel {
 public:
  explicit DllModel(unsigned seed) : rng_(seed), recs_(14) {
    std::memset(static_cast<void*>(&q_), 0, sizeof q_);
    DLLINITQ(&q_);
    for (auto& r : recs_) {
      std::memset(static_cast<void*>(&r), 0, sizeof r);
      DLLINITEL(&r.h);
    }
  }

  void Run(int steps) {
    for (int i = 0; i < steps; ++i) {
      Step();
      Check();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool On(Rec* r) const { return std::find(model_.begin(), model_.end(), r) != model_.end(); }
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
  void Inserted() { hwm_ = std::max(hwm_, static_cast<int32_t>(model_.size())); }

  void Step() {
    Rec* off = Off();
    Rec* on = OnQ();
    switch (Pick(8)) {
      case 0:
        if (off == nullptr) return;
        off->h.id = Pick(5);
        DLLINSHD(&q_, &off->h);
        model_.push_front(off);
        Inserted();
        break;
      case 1:
        if (off == nullptr) return;
        off->h.id = Pick(5);
        DLLAPPEND(&q_, &off->h);
        model_.push_back(off);
        Inserted();
        break;
      case 2:
      case 3: {
        if (off == nullptr || on == nullptr) return;
        off->h.id = Pick(5);
        auto it = std::find(model_.begin(), model_.end(), on);
        if (Pick(2) == 0) {
          DLLINSAFT(&q_, &off->h, &on->h);
          model_.insert(std::next(it), off);
        } else {
          DLLINSBEF(&q_, &off->h, &on->h);
          model_.insert(it, off);
        }
        Inserted();
        break;
      }
      case 4: {
        DLLQEL* got = DLLREMHD(&q_);
        EXPECT_EQ(got, model_.empty() ? nullptr : &model_.front()->h);
        if (!model_.empty()) model_.pop_front();
        break;
      }
      case 5: {
        DLLQEL* got = DLLREMTL(&q_);
        EXPECT_EQ(got, model_.empty() ? nullptr : &model_.back()->h);
        if (!model_.empty()) model_.pop_back();
        break;
      }
      case 6: {
        if (on == nullptr) return;
        int32_t id = on->h.id;
        DLLREMEL(&q_, &on->h);
        EXPECT_EQ(on->h.id, id);
        model_.remove(on);
        break;
      }
      case 7: {
        int32_t id = Pick(6);
        DLLQEL* want = nullptr;
        for (Rec* m : model_)
          if (m->h.id == id) {
            want = &m->h;
            break;
          }
        EXPECT_EQ(DLLFIND(&q_, id), want);
        break;
      }
    }
  }

  void Check() {
    ASSERT_EQ(q_.len, static_cast<int32_t>(model_.size()));
    ASSERT_EQ(q_.hwm, hwm_);
    ASSERT_EQ(q_.fwd, model_.empty() ? nullptr : &model_.front()->h);
    ASSERT_EQ(q_.tail, model_.empty() ? nullptr : &model_.back()->h);
    DLLQEL* el = q_.fwd;
    DLLLINK* back = &q_;  // the first element's backward link is the anchor
    for (Rec* m : model_) {
      ASSERT_EQ(el, &m->h);
      ASSERT_EQ(el->bwd, back);
      ASSERT_EQ(el->bwd->fwd, el);
      back = el;
      el = el->fwd;
    }
    ASSERT_EQ(el, nullptr);
    for (auto& r : recs_) {
      if (!On(&r)) {
        ASSERT_EQ(r.h.fwd, nullptr);
        ASSERT_EQ(r.h.bwd, nullptr);
      }
    }
  }

  std::mt19937 rng_;
  std::vector<Rec> recs_;
  DLLQUE q_;
  std::list<Rec*> model_;
  int32_t hwm_ = 0;
};

TEST_F(DllTest, RandomSequencesAgreeWithList) {
  for (int chk : {0, 1}) {
    DLLSETCHK(chk);
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " check " << chk);
      DllModel(seed).Run(3000);
      if (HasFatalFailure()) return;
    }
  }
}

// ---- edge cases ----------------------------------------------------------------------

class DllEdge : public DllTest {
 protected:
  void SetUp() override {
    DllTest::SetUp();
    std::memset(static_cast<void*>(&q), 0, sizeof q);
    DLLINITQ(&q);
    for (Rec* r : {&a, &b, &c}) {
      std::memset(static_cast<void*>(r), 0, sizeof *r);
      DLLINITEL(&r->h);
    }
  }
  DLLQUE q;
  Rec a, b, c;
};

TEST_F(DllEdge, RemovingTheOnlyElementEveryWay) {
  for (int way = 0; way < 3; ++way) {
    DLLAPPEND(&q, &a.h);
    if (way == 0) {
      EXPECT_EQ(DLLREMHD(&q), &a.h);
    } else if (way == 1) {
      EXPECT_EQ(DLLREMTL(&q), &a.h);
    } else {
      DLLREMEL(&q, &a.h);
    }
    EXPECT_EQ(q.fwd, nullptr);
    EXPECT_EQ(q.tail, nullptr);
    EXPECT_EQ(q.len, 0);
    EXPECT_EQ(q.hwm, 1);
    EXPECT_EQ(a.h.fwd, nullptr);
    EXPECT_EQ(a.h.bwd, nullptr);
    EXPECT_EQ(DLLREMTL(&q), nullptr);
  }
}

TEST_F(DllEdge, InsertBeforeTheHeadAndAfterTheTail) {
  DLLINSHD(&q, &a.h);
  EXPECT_EQ(a.h.bwd, &q);
  EXPECT_EQ(a.h.fwd, nullptr);
  DLLINSBEF(&q, &b.h, &a.h);
  EXPECT_EQ(q.fwd, &b.h);
  EXPECT_EQ(b.h.bwd, &q);
  EXPECT_EQ(a.h.bwd, &b.h);
  DLLINSAFT(&q, &c.h, &a.h);
  EXPECT_EQ(q.tail, &c.h);
  EXPECT_EQ(c.h.bwd, &a.h);
  EXPECT_EQ(q.len, 3);
}

TEST_F(DllEdge, SetCheckOnlyOneSwitchesOn) {
  DLLSETCHK(1);
  EXPECT_EQ(dll_chksw, 1);
  DLLSETCHK(7);
  EXPECT_EQ(dll_chksw, 0);
}

TEST_F(DllEdge, DumpsAsText) {
  DLLAPPEND(&q, &a.h);
  b.h.id = 0xABC;
  DLLAPPEND(&q, &b.h);
  Names names{{&q, "<Q>"}, {&a, "<A>"}, {&b, "<B>"}};
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { DLLDUMPQ(&q, f); }), names),
            "   DLL queue anchor pointer: <Q>\n"
            "   insignia: DLLQUE\n"
            "   in hex  : 444C4C5155450000\n"
            "   forward pointer: <A>\n"
            "   tail    pointer: <B>\n"
            "   queue length     : 2\n"
            "   high-water length: 2\n");
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { DLLDUMPEL(&a.h, f); }), names),
            "   DLL queue element pointer: <A>\n"
            "   insignia: DLLQEL\n"
            "   in hex  : 444C4C51454C0000\n"
            "   forward  pointer: <B>\n"
            "   backward pointer: <Q>\n"
            "   identifier      : 0\n");
  EXPECT_EQ(Written([&](std::FILE* f) { DLLDUMPQ(nullptr, f); }),
            "   DLL queue anchor pointer: 0000000000000000\n");
  EXPECT_EQ(Written([&](std::FILE* f) { DLLDUMPEL(nullptr, f); }),
            "   DLL queue element pointer: 0000000000000000\n");
  ::testing::internal::CaptureStderr();
  DLLDARQ(&q);
  DLLDAREL(&b.h);
  EXPECT_EQ(Normalise(::testing::internal::GetCapturedStderr(), names),
            "\n DARdump: DLL queue anchor\n"
            "   DLL queue anchor pointer: <Q>\n"
            "   insignia: DLLQUE\n"
            "   in hex  : 444C4C5155450000\n"
            "   forward pointer: <A>\n"
            "   tail    pointer: <B>\n"
            "   queue length     : 2\n"
            "   high-water length: 2\n"
            "\n DARdump: DLL queue element header\n"
            "   DLL queue element pointer: <B>\n"
            "   insignia: DLLQEL\n"
            "   in hex  : 444C4C51454C0000\n"
            "   forward  pointer: 0000000000000000\n"
            "   backward pointer: <A>\n"
            "   identifier      : ABC\n");
}

// ---- fatal paths ---------------------------------------------------------------------

struct World {
  DLLQUE q;
  Rec e1, e2;
  void Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    DLLINITQ(&q);
    DLLINITEL(&e1.h);
    DLLINITEL(&e2.h);
    DLLAPPEND(&q, &e1.h);
  }
};
World w;

enum class End { Exit3, Survives };

struct FatalCase {
  const char* name;
  int32_t check;
  std::function<void()> act;
  End end;
  std::string text;
};

const char kHdr[] = "\n****** Fatal internal error ******\n";

TEST_F(DllTest, FatalPaths) {
  const std::vector<FatalCase> cases = {
      {"null anchor, checking off", 0, [] { DLLAPPEND(nullptr, &w.e2.h); }, End::Exit3,
       std::string(kHdr) + "DLLCHKQ - null queue anchor pointer\n"},
      {"null anchor in a removal", 0, [] { DLLREMTL(nullptr); }, End::Exit3,
       std::string(kHdr) + "DLLCHKQ - null queue anchor pointer\n"},
      {"null element, checking off", 0, [] { DLLINSHD(&w.q, nullptr); }, End::Exit3,
       std::string(kHdr) + "DLLCHKEL - null queue element pointer\n"},
      {"null reference", 0, [] { DLLINSBEF(&w.q, &w.e2.h, nullptr); }, End::Exit3,
       std::string(kHdr) + "DLLCHKEL - null queue element pointer\n"},
      {"wrong anchor insignia, checking on", 1,
       [] {
         std::memcpy(w.q.insig, "SLLQUE", 7);
         DLLFIND(&w.q, 3);
       },
       End::Exit3,
       std::string(kHdr) + "DLLCHKQ - invalid queue anchor pointer\n" +
           "  or invalid queue anchor content\n" + "\n DARdump: DLL queue anchor\n" +
           "   DLL queue anchor pointer: <Q>\n   insignia: SLLQUE\n"
           "   in hex  : 534C4C5155450000\n   forward pointer: <E1>\n"
           "   tail    pointer: <E1>\n   queue length     : 1\n   high-water length: 1\n"},
      {"wrong anchor insignia, checking off", 0,
       [] {
         std::memcpy(w.q.insig, "SLLQUE", 7);
         DLLAPPEND(&w.q, &w.e2.h);
       },
       End::Survives, ""},
      {"wrong element insignia, checking on", 1,
       [] {
         std::memcpy(w.e2.h.insig, "DLLQE", 6);
         DLLINSAFT(&w.q, &w.e2.h, &w.e1.h);
       },
       End::Exit3,
       std::string(kHdr) + "DLLCHKEL - invalid queue element pointer\n" +
           "  or invalid queue element header content\n" +
           "\n DARdump: DLL queue element header\n" +
           "   DLL queue element pointer: <E2>\n   insignia: DLLQE\n"
           "   in hex  : 444C4C5145000000\n   forward  pointer: 0000000000000000\n"
           "   backward pointer: 0000000000000000\n   identifier      : 0\n"},
      {"wrong element insignia, checking off", 0,
       [] {
         std::memcpy(w.e2.h.insig, "DLLQE", 6);
         DLLINSAFT(&w.q, &w.e2.h, &w.e1.h);
         DLLREMEL(&w.q, &w.e2.h);
       },
       End::Survives, ""},
  };

  GTEST_FLAG_SET(death_test_style, "fast");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.Reset();
    DLLSETCHK(c.check);
    std::string path = ::testing::TempDir() + "dllfatal_" + std::to_string(getpid()) + ".txt";
    auto body = [&] {
      if (std::freopen(path.c_str(), "w", stderr) == nullptr) std::_Exit(99);
      c.act();
      std::exit(0);
    };
    if (c.end == End::Exit3) {
      EXPECT_EXIT(body(), ::testing::ExitedWithCode(3), "");
    } else {
      EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(Normalise(ReadFile(path), {{&w.q, "<Q>"}, {&w.e1, "<E1>"}, {&w.e2, "<E2>"}}), c.text);
    std::remove(path.c_str());
  }
}

}  // namespace
