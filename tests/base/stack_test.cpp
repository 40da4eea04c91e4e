/*
 * Exercises the stack kept as a linked queue in the arena: a fixture tests normal calls on a fresh
 * stack, and a table of fatal cases runs misuse in child processes. Callers hold an int32_t
 * handle, which Anchor turns into the queue anchor and Top into the newest element, so tests can
 * inspect the records behind the calls. Results come back in a status argument: 0 done, 1 nothing
 * to pop, 2 item cut, 3 label not found, 4 bad size, 5 no memory. Dump texts are compared after
 * Normalise has replaced addresses with names such as <H>.
 */
#include "base/stack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/sllqueue.h"
#include "support/dump_text.h"

namespace {

SLLQUE* Anchor(int32_t h) {
  return static_cast<SLLQUE*>(arena_ptr(static_cast<addr32>(h)));
}
// The cast relies on the queue element sitting at the start of STKEL; the dumps below print the
// same address for both. An empty stack has a null head, so the result is null too.
STKEL* Top(int32_t h) {
  return reinterpret_cast<STKEL*>(Anchor(h)->head);
}

class StackTest : public ::testing::Test {
 protected:
  // The block count is taken before STKCREATE, so the anchor itself is among the things that must
  // be released by the end.
  void SetUp() override {
    arena_reset_for_tests();
    sll_chkstart();
    SLLSETCHK(1);
    blocks0_ = arena_stats().blocks;
    STKCREATE(h_, st_);
    ASSERT_EQ(st_, 0);
    ASSERT_NE(h_, 0);
  }
  // Elements a test leaves behind are released here by STKDELETE, so a test may end with a full
  // stack. The test for 0 matters because a null handle ends the process. The last two calls undo
  // the check setting and any armed allocation failure.
  void TearDown() override {
    if (h_ != 0) STKDELETE(h_, st_);
    EXPECT_EQ(arena_stats().blocks, blocks0_);  // every element and the anchor released
    sll_chkstart();
    arena_fail_after(-1);
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void Push(const std::string& s) {
    int32_t n = static_cast<int32_t>(s.size());
    STKPUSH(h_, n, s.data(), st_);
    ASSERT_EQ(st_, 0);
  }
  void Label(int32_t l) {
    STKPUSHLBL(h_, l, st_);
    ASSERT_EQ(st_, 0);
  }
  // The buffer has at least one byte, so capacity 0 still passes a valid pointer. The size
  // reported is the count copied: "abcde" popped with capacity 3 gives 3, not 5. The status stays
  // in st_ for the caller to check.
  std::string Pop(int32_t cap) {
    std::vector<char> buf(static_cast<std::size_t>(cap > 0 ? cap : 1), '#');
    int32_t size = -1;
    STKPOP(h_, cap, buf.data(), size, st_);
    return std::string(buf.data(), static_cast<std::size_t>(size < 0 ? 0 : size));
  }

  std::size_t blocks0_ = 0;
  int32_t h_ = 0;
  // Starts at a value no call is expected to return, so a status left unset shows up.
  int32_t st_ = -1;
};

TEST_F(StackTest, CreateGivesAnEmptyQueueAnchor) {
  SLLQUE* a = Anchor(h_);
  EXPECT_STREQ(a->insig, "SLLQUE");
  EXPECT_EQ(a->head, nullptr);
  EXPECT_EQ(a->len, 0);
}

TEST_F(StackTest, PushCopiesAndPopCopiesBack) {
  char item[] = "abcde";
  STKPUSH(h_, 5, item, st_);
  ASSERT_EQ(st_, 0);
  item[0] = 'X';  // the stack holds its own copy
  STKEL* top = Top(h_);
  EXPECT_STREQ(top->kind, "STKELM");
  EXPECT_STREQ(top->qel.insig, "SLLQEL");
  // Data elements carry identifier 0; it is the kind, not the identifier, that tells them from
  // labels.
  EXPECT_EQ(top->qel.id, 0);
  EXPECT_EQ(top->size, 5);
  EXPECT_EQ(Pop(16), "abcde");
  EXPECT_EQ(st_, 0);
}

TEST_F(StackTest, PopStatusTable) {
  struct Case {
    const char* name;
    std::vector<std::string> pushes;  // bottom first; "#n" pushes label n
    int32_t cap;
    std::string want;
    int32_t status;
    int32_t left;  // elements left
  };
  // A pop discards labels until it meets data: with keep, data, 1, 2 pushed, labels 2 and 1 go,
  // "data" is returned and one element stays. An item that is cut, even to nothing, is still
  // removed.
  const std::vector<Case> cases = {
      {"whole item", {"abc"}, 3, "abc", 0, 0},
      {"cut to the capacity", {"abcde"}, 3, "abc", 2, 0},
      {"zero capacity", {"abcde"}, 0, "", 2, 0},
      {"empty item", {""}, 4, "", 0, 0},
      {"labels passed over", {"keep", "data", "#1", "#2"}, 8, "data", 0, 1},
      {"only labels", {"#1", "#2", "#3"}, 8, "", 1, 0},
      {"empty stack", {}, 8, "", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& p : c.pushes) {
      // The length test lets an empty item through as data and gives stoi at least one character.
      if (p.size() > 1 && p[0] == '#')
        Label(std::stoi(p.substr(1)));
      else
        Push(p);
    }
    EXPECT_EQ(Pop(c.cap), c.want);
    EXPECT_EQ(st_, c.status);
    EXPECT_EQ(Anchor(h_)->len, c.left);
    // Emptying the stack here keeps the rows independent of each other.
    STKCLEAR(h_, st_);
    EXPECT_EQ(st_, 0);
  }
}

TEST_F(StackTest, PopToALabelOverDataAndLabels) {
  // Top first: data, label 5, data, label 7, data.
  Push("bottom");
  Label(7);
  Push("middle");
  Label(5);
  Push("top");
  // Removes "top", label 5, "middle" and label 7 itself, which leaves only "bottom".
  STKPOPLBL(h_, 7, st_);
  EXPECT_EQ(st_, 0);
  EXPECT_EQ(Anchor(h_)->len, 1);
  EXPECT_EQ(Pop(10), "bottom");
  EXPECT_EQ(st_, 0);

  // A label that is not on the stack empties it.
  Push("bottom");
  Label(7);
  Push("top");
  STKPOPLBL(h_, 9, st_);
  EXPECT_EQ(st_, 3);
  EXPECT_EQ(Anchor(h_)->len, 0);
  EXPECT_EQ(Anchor(h_)->head, nullptr);

  // A data element's identifier 0 is no label 0.
  Push("data");
  STKPOPLBL(h_, 0, st_);
  EXPECT_EQ(st_, 3);
}

TEST_F(StackTest, BadSizeAndShortMemoryPushNothing) {
  STKPUSH(h_, -1, "x", st_);
  EXPECT_EQ(st_, 4);
  // Makes the next allocation fail. It is armed anew before each call so that every one meets the
  // failure itself.
  arena_fail_after(0);
  STKPUSH(h_, 3, "xyz", st_);
  EXPECT_EQ(st_, 5);
  arena_fail_after(0);
  STKPUSHLBL(h_, 1, st_);
  EXPECT_EQ(st_, 5);
  EXPECT_EQ(Anchor(h_)->len, 0);

  // Starts non-zero to show that a failed create writes 0 to the handle instead of leaving it
  // alone.
  int32_t h2 = 77;
  arena_fail_after(0);
  STKCREATE(h2, st_);
  EXPECT_EQ(st_, 5);
  EXPECT_EQ(h2, 0);
}

TEST_F(StackTest, DeleteClearsTheHandle) {
  Push("a");
  Label(1);
  STKDELETE(h_, st_);
  EXPECT_EQ(st_, 0);
  // With the handle at 0, TearDown skips its own delete, yet its block count still covers both
  // elements.
  EXPECT_EQ(h_, 0);
}

TEST_F(StackTest, DumpsAsText) {
  std::string data(30, '\0');
  for (int i = 0; i < 30; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>(i);
  Push(data);
  STKEL* el = Top(h_);
  // The dump shows all eight bytes of the kind in hex. "STKELM" and its terminator fill seven, so
  // the eighth is set to make the text predictable.
  std::memset(el->kind + 7, 0, 1);
  // The handle line prints where the handle variable lives, hence &h_ and not its value.
  Names names{{&h_, "<H>"}, {Anchor(h_), "<Q>"}, {el, "<E>"}};
  std::string row1, row2;
  // A data row holds 24 bytes, so 30 bytes make rows of 24 and 6. The second row's label fits a
  // count in bits from 1: 24 * 8 + 1 = 193.
  for (int i = 0; i < 24; ++i) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", i);
    row1 += b;
  }
  for (int i = 24; i < 30; ++i) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", i);
    row2 += b;
  }
  const std::string el_dump =
      "   Stack element dump\n"
      "   stack element ptr: <E>\n"
      "   SLL queue element pointer: <E>\n"
      "   insignia: SLLQEL\n"
      "   in hex  : 534C4C51454C0000\n"
      "   forward  pointer: 0000000000000000\n"
      "   identifier      : 0\n"
      "   stack element insignia: STKELM\n"
      "   in hex  : 53544B454C4D0000\n"
      "   data size: 30\n"
      "   data:\n"
      "\n       1   " +
      row1 + "\n     193   " + row2 +
      "\n"
      "   End of data\n"
      "\n\n";
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { STKDUMPEL(el, f); }), names), el_dump);

  const std::string q_dump =
      "   STACK anchor dump\n"
      "   stack handle: <H>\n"
      "   stack id:     <Q>\n"
      "   SLL queue anchor pointer: <Q>\n"
      "   insignia: SLLQUE\n"
      "   in hex  : 534C4C5155450000\n"
      "   forward pointer: <E>\n"
      "   tail    pointer: <E>\n"
      "   queue length     : 1\n"
      "   high-water length: 1\n"
      "\n\n";
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { STKDUMPQ(h_, f); }), names), q_dump);

  ::testing::internal::CaptureStderr();
  STKDUMP(h_, st_);
  EXPECT_EQ(Normalise(::testing::internal::GetCapturedStderr(), names),
            " DARdump: Stack anchor\n" + q_dump + " DARdump: Stack element header\n" + el_dump +
                " End of stack dump\n\n");
  EXPECT_EQ(st_, 0);

  // A label element has no data lines.
  Label(0x1C);
  STKEL* lbl = Top(h_);
  std::string lbl_dump = Written([&](std::FILE* f) { STKDUMPEL(lbl, f); });
  EXPECT_NE(lbl_dump.find("   identifier      : 1C\n"), std::string::npos);
  EXPECT_NE(lbl_dump.find("   stack element insignia: STKLBL\n"), std::string::npos);
  EXPECT_NE(lbl_dump.find("   data size: 0\n\n\n"), std::string::npos);
  // "data size:" does not contain "data:", so this finds only the heading of a data block.
  EXPECT_EQ(lbl_dump.find("data:"), std::string::npos);
}

// ---- fatal paths ---------------------------------------------------------------------

int32_t wh;        // the stack handle of the fatal cases
int32_t wh_saved;  // its anchor
// These are globals so that the actions in the table, built before any stack exists, can reach the
// one made for their case.
STKEL* wtop;       // the top element: one data item "AB"

// Exit3 means the check ended the process with code 3; Survives means the action returned and the
// body left with 0.
enum class End { Exit3, Survives };

struct FatalCase {
  const char* name;
  int32_t check;
  std::function<void()> act;
  End end;
  std::string text;
};

const char kHdr[] = "\n****** Fatal internal error ******\n";

// The parent builds the stack and the child inherits it when forked. What the child damages never
// reaches the parent, which can still look up the addresses for Normalise.
TEST(StackFatal, FatalPaths) {
  const std::string top_dump =
      "   Stack element dump\n   stack element ptr: <E>\n"
      "   SLL queue element pointer: <E>\n   insignia: SLLQEL\n"
      "   in hex  : 534C4C51454C0000\n   forward  pointer: 0000000000000000\n"
      "   identifier      : 0\n"
      "   stack element insignia: STKXLM\n   in hex  : 53544B584C4D0000\n"
      "   data size: 2\n   data:\n\n       1   4142\n   End of data\n\n\n";
  // Null pointers are fatal even with checking off, while a wrong insignia or kind is caught only
  // with checking on.
  const std::vector<FatalCase> cases = {
      {"null handle, checking off", 0,
       [] {
         int32_t st = 0;
         wh = 0;
         STKPUSH(wh, 1, "x", st);
       },
       End::Exit3, std::string(kHdr) + "SLLCHKQ - null queue anchor pointer\n"},
      {"a deleted stack", 0,
       [] {
         int32_t st = 0;
         STKDELETE(wh, st);
         STKPOPLBL(wh, 1, st);
       },
       End::Exit3, std::string(kHdr) + "SLLCHKQ - null queue anchor pointer\n"},
      {"null element", 0, [] { STKCHKEL(nullptr); }, End::Exit3,
       std::string(kHdr) + "SLLCHKEL - null stack element pointer\n"},
      {"wrong anchor insignia, checking on", 1,
       [] {
         int32_t st = 0;
         std::memcpy(Anchor(wh)->insig, "STKQUE", 7);
         // Still begins with STK, so the element passes as valid and top_dump fits this case too.
         std::memcpy(wtop->kind, "STKXLM", 7);
         STKCLEAR(wh, st);
       },
       End::Exit3,
       std::string(kHdr) + "SLLCHKQ - invalid queue anchor pointer\n" +
           "          or invalid queue anchor content\n" + " DARdump: Stack anchor\n" +
           "   STACK anchor dump\n   stack handle: <H>\n   stack id:     <Q>\n"
           "   SLL queue anchor pointer: <Q>\n   insignia: STKQUE\n"
           "   in hex  : 53544B5155450000\n   forward pointer: <E>\n"
           "   tail    pointer: <E>\n   queue length     : 1\n   high-water length: 1\n\n\n" +
           " DARdump: Stack element header\n" + top_dump + " End of stack dump\n\n"},
      {"wrong anchor insignia, checking off", 0,
       [] {
         int32_t st = 0;
         std::memcpy(Anchor(wh)->insig, "STKQUE", 7);
         STKCLEAR(wh, st);
       },
       End::Survives, ""},
      {"wrong element kind, checking on", 1,
       [] {
         int32_t st = 0, size = 0;
         char buf[4];
         std::memcpy(wtop->kind, "STKXLM", 7);
         // Turns STKXLM into XTKXLM, which breaks the STK prefix; the expected text below gets the
         // same change in letters and hex.
         std::memcpy(wtop->kind, "XTK", 3);
         STKPOP(wh, 4, buf, size, st);
       },
       End::Exit3,
       std::string(kHdr) + "SLLCHKEL - invalid stack element pointer\n" +
           "  or invalid stack element header content\n" + " DARdump: Stack element header\n" +
           [&] {
             std::string d = top_dump;
             d.replace(d.find("STKXLM"), 6, "XTKXLM");
             d.replace(d.find("53544B584C4D0000"), 16, "58544B584C4D0000");
             return d;
           }()},
      {"any kind starting STK passes, checking on", 1,
       [] {
         int32_t st = 0, size = 0;
         char buf[4];
         std::memcpy(wtop->kind, "STKXLM", 7);
         STKPOP(wh, 4, buf, size, st);
         // Code 5 matches neither expected exit, so a wrong pop fails the case.
         if (st != 0 || size != 2) std::exit(5);
       },
       End::Survives, ""},
  };

  // The fast style forks without running the program again. A second run would have another
  // process id and so write to another file than the parent reads.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    arena_reset_for_tests();
    sll_chkstart();
    int32_t st = 0;
    STKCREATE(wh, st);
    STKPUSH(wh, 2, "AB", st);
    wh_saved = wh;
    wtop = Top(wh);
    SLLSETCHK(c.check);
    std::string path = ::testing::TempDir() + "stkfatal_" + std::to_string(getpid()) + ".txt";
    auto body = [&] {
      // With stderr sent to a file, the whole text can be compared exactly, where EXPECT_EXIT only
      // matches a pattern. Code 99 marks a failed redirection.
      if (std::freopen(path.c_str(), "w", stderr) == nullptr) std::_Exit(99);
      c.act();
      std::exit(0);
    };
    if (c.end == End::Exit3) {
      EXPECT_EXIT(body(), ::testing::ExitedWithCode(3), "");
    } else {
      EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(Normalise(ReadFile(path), {{&wh, "<H>"}, {Anchor(wh_saved), "<Q>"}, {wtop, "<E>"}}),
              c.text);
    std::remove(path.c_str());
  }
  sll_chkstart();
}

}  // namespace
