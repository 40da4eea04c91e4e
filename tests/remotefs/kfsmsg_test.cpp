// Protocol objects and messages: the byte layout, the growth rule, the append family and
// its ownership rules, refusals, short memory and the diagnostic prints.
#include "remotefs/kfsmsg.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/arena.h"
#include "remotefs/kfs_fixture.h"
#include "remotefs/kfsmem.h"

namespace {

static_assert(std::endian::native == std::endian::little,
              "the golden bytes below are written for a little-endian host");

using Msg = KfsTest;
using Bytes = std::vector<unsigned char>;

Bytes bytes_of(const KFS_MBUF* m) {
  return Bytes(m->data, m->data + m->used);
}

std::string read_all(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char b[4096];
  std::size_t n;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
  std::fclose(f);
  return s;
}

TEST_F(Msg, FreshMessage) {
  KFS_MBUF* m = MsgNew(1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->allocated, 112);
  EXPECT_EQ(m->used, 8);
  EXPECT_EQ(bytes_of(m), (Bytes{0x08, 0, 0, 0, 0x01, 0, 0, 0}));
  EXPECT_EQ(MsgBufUsed(m), 8);
  EXPECT_EQ(ObjId(MsgData(m)), oidCLIENT_REQUEST);
  MsgFree(m);
  KFS_MBUF* r = MsgNewRequest();
  EXPECT_EQ(bytes_of(r), (Bytes{0x08, 0, 0, 0, 0x01, 0, 0, 0}));
  MsgFree(r);
  expect_baseline();
}

TEST_F(Msg, A120ByteObjectGrowsTheDataTo360) {
  KFS_MBUF* m = MsgNew(2);
  Bytes data(112);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
  KFS_MSG* o = ObjNew(300, data.data(), 112);
  ASSERT_EQ(ObjLen(o), 120);
  EXPECT_EQ(MsgCopyObjAt(m, o), 8);
  EXPECT_EQ(m->allocated, 360);
  EXPECT_EQ(m->used, 128);
  Bytes want = {0x80, 0, 0, 0, 0x02, 0, 0, 0, 0x78, 0, 0, 0, 0x2c, 0x01, 0, 0};
  want.insert(want.end(), data.begin(), data.end());
  EXPECT_EQ(bytes_of(m), want);
  EXPECT_EQ(MsgBufUsed(m), 128);
  ObjFree(o);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, TheFactorWinsOverTheSum) {
  KFS_MBUF* m = MsgBufNewSized(1000);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->used, 1000);
  m->used = 990;
  const Bytes twenty(20, 0xab);
  EXPECT_EQ(MsgBufGrow(m, twenty.data(), 20), 990);
  EXPECT_EQ(m->allocated, 2000);
  EXPECT_EQ(m->used, 1010);
  EXPECT_EQ(Bytes(m->data + 990, m->data + 1010), twenty);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, AnObjectInAnEmptyBufferIsTheTopObject) {
  KFS_MBUF* m = MsgBufNew();
  EXPECT_EQ(m->used, 0);
  EXPECT_EQ(MsgBufUsed(m), 0);
  const int32_t v = 0x01020304;
  KFS_MSG* o = ObjNew(2, &v, 4);
  EXPECT_EQ(MsgAppendObjAt(m, o), 0);
  EXPECT_EQ(bytes_of(m), (Bytes{0x0c, 0, 0, 0, 0x02, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(MsgBufUsed(m), 12);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, ACompositeBuiltDepthFirst) {
  KFS_MBUF* req = MsgNewRequest();
  KFS_MBUF* fam = MsgNew(1001);
  const int32_t n = 7;
  ASSERT_EQ(ObjAddField(1002, &n, 4, fam), 0);
  ASSERT_EQ(ObjAddPaddedText(1003, "abcde", fam), 0);
  ASSERT_EQ(MsgAppend(req, fam), 0);  // fam is taken over
  ASSERT_EQ(ObjAddField(1004, nullptr, 0, req), 0);
  const Bytes want = {
      0x34, 0,   0,   0,   0x01, 0,    0,   0,                // request, 52 bytes
      0x24, 0,   0,   0,   0xe9, 0x03, 0,   0,                // family 1001, 36 bytes
      0x0c, 0,   0,   0,   0xea, 0x03, 0,   0,   7, 0, 0, 0,  // integer 1002
      0x10, 0,   0,   0,   0xeb, 0x03, 0,   0,                // text 1003, 16 bytes
      'a',  'b', 'c', 'd', 'e',  ' ',  ' ', ' ',              //
      0x08, 0,   0,   0,   0xec, 0x03, 0,   0,                // empty 1004
  };
  EXPECT_EQ(bytes_of(req), want);
  // Walking the members by their lengths.
  KFS_MSG* top = MsgData(req);
  std::vector<int32_t> ids;
  for (KFS_MSG* p = ObjFirstMember(top); p < ObjEnd(top); p = ObjEnd(p)) ids.push_back(ObjId(p));
  EXPECT_EQ(ids, (std::vector<int32_t>{1001, 1004}));
  KFS_MSG* f = ObjFirstMember(top);
  KFS_MSG* i = ObjFirstMember(f);
  int32_t got = 0;
  EXPECT_EQ(ObjGetInt(i, got), 0);
  EXPECT_EQ(got, 7);
  char text[32];
  ObjGetText(ObjEnd(i), text, sizeof text);
  EXPECT_STREQ(text, "abcde   ");
  EXPECT_EQ(ObjDataLen(ObjEnd(i)), 8);
  EXPECT_EQ(ObjData(i), reinterpret_cast<unsigned char*>(i) + 8);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Msg, TheAppendFamily) {
  enum Src { kObj, kMsg };
  struct Member {
    const char* name;
    Src src;
    bool takes;
    bool offset;
    std::function<int32_t(KFS_MBUF*, void*)> call;
  } family[] = {
      {"MsgCopyObj", kObj, false, false,
       [](KFS_MBUF* m, void* s) { return MsgCopyObj(m, static_cast<KFS_MSG*>(s)); }},
      {"MsgAppendObj", kObj, true, false,
       [](KFS_MBUF* m, void* s) { return MsgAppendObj(m, static_cast<KFS_MSG*>(s)); }},
      {"MsgCopyObjAt", kObj, false, true,
       [](KFS_MBUF* m, void* s) { return MsgCopyObjAt(m, static_cast<KFS_MSG*>(s)); }},
      {"MsgAppendObjAt", kObj, true, true,
       [](KFS_MBUF* m, void* s) { return MsgAppendObjAt(m, static_cast<KFS_MSG*>(s)); }},
      {"MsgCopy", kMsg, false, false,
       [](KFS_MBUF* m, void* s) { return MsgCopy(m, static_cast<KFS_MBUF*>(s)); }},
      {"MsgAppend", kMsg, true, false,
       [](KFS_MBUF* m, void* s) { return MsgAppend(m, static_cast<KFS_MBUF*>(s)); }},
      {"MsgCopyAt", kMsg, false, true,
       [](KFS_MBUF* m, void* s) { return MsgCopyAt(m, static_cast<KFS_MBUF*>(s)); }},
      {"MsgAppendAt", kMsg, true, true,
       [](KFS_MBUF* m, void* s) { return MsgAppendAt(m, static_cast<KFS_MBUF*>(s)); }},
  };
  const Bytes payload(200, 0x3c);
  auto make_src = [&](Src s) -> void* {
    if (s == kObj) return ObjNew(500, payload.data(), 200);
    KFS_MBUF* sm = MsgNew(500);
    MsgBufGrow(sm, payload.data(), 200);
    const int32_t len = 208;
    std::memcpy(sm->data, &len, 4);
    return sm;
  };
  auto free_src = [](Src s, void* p) {
    if (s == kObj)
      ObjFree(static_cast<KFS_MSG*>(p));
    else
      MsgFree(static_cast<KFS_MBUF*>(p));
  };
  for (const Member& f : family) {
    SCOPED_TRACE(f.name);
    // Success: two members in turn, at offsets 8 and 216.
    KFS_MBUF* m = MsgNew(1);
    int32_t held[5];
    for (int32_t k = 0; k < 2; ++k) {
      void* s = make_src(f.src);
      MemStatsGet(held);
      EXPECT_EQ(f.call(m, s), f.offset ? 8 + 208 * k : 0);
      int32_t now[5];
      MemStatsGet(now);
      const int32_t src_blocks = f.src == kObj ? 1 : 2;
      EXPECT_EQ(now[0], held[0] - (f.takes ? src_blocks : 0));
      if (!f.takes) free_src(f.src, s);
    }
    EXPECT_EQ(m->used, 8 + 2 * 208);
    EXPECT_EQ(ObjLen(MsgData(m)), 8 + 2 * 208);
    EXPECT_EQ(ObjId(ObjFirstMember(MsgData(m))), 500);
    // Failure: the buffer cannot grow; the message is unchanged and the source still the caller's.
    const Bytes before = bytes_of(m);
    const int32_t alloc = m->allocated;
    const int32_t room = alloc - m->used;
    const Bytes fill(static_cast<std::size_t>(room), 0);
    ASSERT_EQ(MsgBufGrow(m, fill.data(), room), 8 + 2 * 208);
    m->used -= room;  // full allocation, same bytes in use
    void* s = make_src(f.src);
    testing::internal::CaptureStderr();
    arena_fail_after(0);
    EXPECT_EQ(f.call(m, s), f.offset ? KFS_RC_MSGBUFFERFULL : KFS_RC_NOMEMORY);
    arena_fail_after(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("memory error - unable to reallocate "),
              5u);
    EXPECT_EQ(bytes_of(m), before);
    EXPECT_EQ(m->allocated, alloc);
    if (f.src == kObj)
      EXPECT_EQ(ObjLen(static_cast<KFS_MSG*>(s)), 208);
    else
      EXPECT_EQ(MsgBufUsed(static_cast<KFS_MBUF*>(s)), 208);
    free_src(f.src, s);  // reported nothing: it was still a live block
    MsgFree(m);
    expect_baseline();
  }
}

TEST_F(Msg, RefusedAppendsLeaveTheMessage) {
  KFS_MBUF* m = MsgNew(1);
  const Bytes before = bytes_of(m);
  unsigned char bad[8] = {4, 0, 0, 0, 9, 0, 0, 0};  // length below the header
  EXPECT_EQ(MsgCopyObjAt(m, reinterpret_cast<KFS_MSG*>(bad)), KFS_RC_MSGBUFFERFULL);
  EXPECT_EQ(MsgCopyObj(m, nullptr), KFS_RC_NOMEMORY);
  EXPECT_EQ(MsgCopyObjAt(nullptr, MsgData(m)), KFS_RC_MSGBUFFERFULL);
  EXPECT_EQ(MsgCopy(m, nullptr), KFS_RC_NOMEMORY);
  EXPECT_EQ(MsgAppend(m, m), KFS_RC_NOMEMORY);              // would free the message itself
  EXPECT_EQ(MsgAppendObj(m, MsgData(m)), KFS_RC_NOMEMORY);  // not a block of its own
  EXPECT_EQ(bytes_of(m), before);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, CopyingAMessageIntoItselfSurvivesTheMove) {
  KFS_MBUF* m = MsgNew(1);
  const Bytes big(100, 0x11);
  ASSERT_EQ(ObjAddField(600, big.data(), 100, m), 0);
  ASSERT_EQ(m->used, 116);
  EXPECT_EQ(MsgCopyAt(m, m), 116);  // the source moves with the grown buffer
  EXPECT_EQ(m->used, 232);
  EXPECT_EQ(ObjLen(MsgData(m)), 232);
  KFS_MSG* copy = reinterpret_cast<KFS_MSG*>(m->data + 116);
  EXPECT_EQ(ObjLen(copy), 116);
  EXPECT_EQ(Bytes(m->data + 116 + 8, m->data + 232), Bytes(m->data + 8, m->data + 116));
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, GrowthUpToTheBlockLimit) {
  // Doubling would pass the block limit: the allocation stops at it.
  KFS_MBUF* m = MsgBufNewSized(10000000);
  ASSERT_NE(m, nullptr);
  Bytes more(1000000, 0x42);
  EXPECT_EQ(MsgBufGrow(m, more.data(), 1000000), 10000000);
  EXPECT_EQ(m->allocated, KFS_MEMMAX);
  EXPECT_EQ(m->used, 11000000);
  EXPECT_EQ(m->data[10999999], 0x42);
  // Bytes that do not fit under the limit are refused, the buffer unchanged.
  const int32_t room = KFS_MEMMAX - m->used;
  Bytes rest(static_cast<std::size_t>(room) + 1, 0x43);
  EXPECT_EQ(MsgBufGrow(m, rest.data(), room + 1), KFS_RC_MSGBUFFERFULL);
  EXPECT_EQ(m->used, 11000000);
  EXPECT_EQ(MsgBufGrow(m, rest.data(), room), 11000000);
  EXPECT_EQ(m->used, KFS_MEMMAX);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, CountsPastTheRangeAreRefused) {
  KFS_MBUF* m = MsgNew(1);
  const Bytes before = bytes_of(m);
  unsigned char b = 0;
  struct Case {
    const void* bytes;
    int32_t count;
  } cases[] = {{&b, INT32_MAX}, {&b, INT32_MAX - 7}, {&b, -1}, {nullptr, 4}, {&b, KFS_MEMMAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(MsgBufGrow(m, c.bytes, c.count), KFS_RC_MSGBUFFERFULL) << c.count;
    EXPECT_EQ(bytes_of(m), before);
    EXPECT_EQ(m->allocated, 112);
  }
  EXPECT_EQ(MsgBufGrow(m, &b, 0), 8);
  EXPECT_EQ(MsgBufGrow(nullptr, &b, 1), KFS_RC_MSGBUFFERFULL);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, NoGrowthWithoutAFactorAboveOne) {
  kfs_mbufset.factor = 1.0f;
  KFS_MBUF* m = MsgNew(1);
  const Bytes fits(104, 1);
  EXPECT_EQ(MsgBufGrow(m, fits.data(), 104), 8);  // fits without growing
  EXPECT_EQ(MsgBufGrow(m, fits.data(), 1), KFS_RC_MSGBUFFERFULL);
  EXPECT_EQ(m->used, 112);
  EXPECT_EQ(m->allocated, 112);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, OverwriteOnlyInsideTheUsedPart) {
  KFS_MBUF* m = MsgNew(1);
  const int32_t v = 42;
  ASSERT_EQ(ObjAddField(700, &v, 4, m), 0);  // used 20
  const unsigned char x[4] = {9, 9, 9, 9};
  struct Case {
    int32_t offset, count, rc;
  } cases[] = {{-1, 4, 105},        {0, 0, 105}, {16, 5, 105}, {20, 1, 105},
               {INT32_MAX, 4, 105}, {16, 4, 0},  {0, 1, 0}};
  for (const Case& c : cases) {
    const Bytes before = bytes_of(m);
    EXPECT_EQ(MsgBufOverwrite(m, c.offset, x, c.count), c.rc) << c.offset << " " << c.count;
    if (c.rc != 0) {
      EXPECT_EQ(bytes_of(m), before);
    }
  }
  EXPECT_EQ(m->data[0], 9);
  EXPECT_EQ(Bytes(m->data + 16, m->data + 20), (Bytes{9, 9, 9, 9}));
  EXPECT_EQ(MsgBufOverwrite(nullptr, 0, x, 1), 105);
  MsgFree(m);
  expect_baseline();
}

TEST_F(Msg, NullObjectsAndMessages) {
  EXPECT_EQ(ObjId(nullptr), 0);
  EXPECT_EQ(ObjLen(nullptr), 0);
  EXPECT_EQ(ObjData(nullptr), nullptr);
  EXPECT_EQ(ObjDataLen(nullptr), 0);
  EXPECT_EQ(ObjEnd(nullptr), nullptr);
  EXPECT_EQ(ObjFirstMember(nullptr), nullptr);
  int32_t w = 5;
  EXPECT_EQ(ObjGetInt(nullptr, w), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(ObjTextCopy(nullptr), nullptr);
  EXPECT_EQ(MsgData(nullptr), nullptr);
  EXPECT_EQ(MsgBufUsed(nullptr), 0);
  ObjFree(nullptr);
  MsgFree(nullptr);
  // Too little data for a word reads nothing past the object.
  KFS_MSG* o = ObjNew(4, "ab", 2);
  EXPECT_EQ(ObjGetInt(o, w), 0);
  EXPECT_EQ(w, 0);
  ObjFree(o);
  expect_baseline();
}

TEST_F(Msg, ObjectLengthsOutsideTheBlockLimitAreRefusedBeforeAnyCopy) {
  const int32_t lens[] = {-1, INT32_MIN, KFS_MEMMAX - 7, KFS_MEMMAX, INT32_MAX};
  for (int32_t l : lens) {
    EXPECT_EQ(ObjAlloc(3, l), nullptr) << l;
    EXPECT_EQ(ObjNew(3, "x", l), nullptr) << l;
  }
  KFS_MBUF* m = MsgNew(1);
  EXPECT_EQ(ObjAddField(3, "x", -5, m), KFS_RC_NOMEMORY);
  EXPECT_EQ(m->used, 8);
  EXPECT_EQ(MsgBufNewSized(0), nullptr);
  EXPECT_EQ(MsgBufNewSized(KFS_MEMMAX + 1), nullptr);
  KFS_MSG* o = ObjAlloc(3, KFS_MEMMAX - 8);  // the largest object
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(ObjLen(o), KFS_MEMMAX);
  EXPECT_EQ(MsgCopyObjAt(m, o), KFS_RC_MSGBUFFERFULL);  // 8 + KFS_MEMMAX does not fit
  EXPECT_EQ(m->used, 8);
  ObjFree(o);
  MsgFree(m);
  expect_baseline();
}

// Builds request{ family{int, text, inner{int}}, text } step by step; false at the first
// failure, after checking that the failing step gave its documented code and changed nothing.
bool build_three_levels(KFS_MBUF*& out) {
  out = nullptr;
  KFS_MBUF* req = MsgNewRequest();
  if (req == nullptr) return false;
  KFS_MBUF* fam = MsgNew(2001);
  if (fam == nullptr) {
    MsgFree(req);
    return false;
  }
  KFS_MBUF* inner = MsgNew(2002);
  bool ok = inner != nullptr;
  auto step = [&](KFS_MBUF* m, const std::function<int32_t()>& f, int32_t fail) {
    if (!ok) return;
    const Bytes before = bytes_of(m);
    const int32_t rc = f();
    if (rc == 0) return;
    EXPECT_EQ(rc, fail);
    EXPECT_EQ(bytes_of(m), before);
    ok = false;
  };
  const int32_t v = 11;
  const Bytes blob(300, 0x5e);
  step(
      inner, [&] { return ObjAddField(2003, &v, 4, inner); }, KFS_RC_NOMEMORY);
  step(
      inner, [&] { return ObjAddField(2004, blob.data(), 300, inner); }, KFS_RC_NOMEMORY);
  step(
      fam, [&] { return ObjAddField(2003, &v, 4, fam); }, KFS_RC_NOMEMORY);
  step(
      fam, [&] { return ObjAddPaddedText(2005, "subgroup", fam); }, KFS_RC_NOMEMORY);
  step(
      fam,
      [&] {
        const int32_t off = MsgAppendAt(fam, inner);
        if (off >= 0) inner = nullptr;
        return off >= 0 ? 0 : off;
      },
      KFS_RC_MSGBUFFERFULL);
  step(
      req,
      [&] {
        const int32_t rc = MsgAppend(req, fam);
        if (rc == 0) fam = nullptr;
        return rc;
      },
      KFS_RC_NOMEMORY);
  step(
      req, [&] { return ObjAddField(2006, blob.data(), 300, req); }, KFS_RC_NOMEMORY);
  MsgFree(inner);
  MsgFree(fam);
  if (!ok) {
    MsgFree(req);
    return false;
  }
  out = req;
  return true;
}

TEST_F(Msg, ShortMemoryAtEveryStepOfAThreeLevelMessage) {
  KFS_MBUF* whole = nullptr;
  ASSERT_TRUE(build_three_levels(whole));
  const Bytes want = bytes_of(whole);
  MsgFree(whole);
  expect_baseline();
  testing::internal::CaptureStderr();
  int n = 0;
  for (; n < 200; ++n) {
    arena_fail_after(n);
    KFS_MBUF* m = nullptr;
    const bool ok = build_three_levels(m);
    arena_fail_after(-1);
    if (ok) {
      EXPECT_EQ(bytes_of(m), want);
      MsgFree(m);
      expect_baseline();
      break;
    }
    expect_baseline();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_GT(n, 5);
  EXPECT_LT(n, 200);
}

TEST_F(Msg, DiagnosticPrints) {
  std::FILE* f = std::tmpfile();
  MsgBufSubsysDump(f);
  EXPECT_EQ(read_all(f),
            "Message buffer subsystem\n"
            "  default (user) buffer size: 112\n"
            "  expansion factor:     2.00\n");
  KFS_MBUF* m = MsgNew(1);
  const int32_t words[2] = {-5, 300};
  ASSERT_EQ(ObjAddField(800, words, 8, m), 0);
  f = std::tmpfile();
  MsgBufDump(f, m);
  EXPECT_EQ(read_all(f),
            "DAR of Message Buffer:\n"
            "    allocatedSize: 112\n"
            "    in useSize:    24\n"
            "DAR of Message:\n"
            "    length: 24\n"
            "    objID:  1\n"
            "        16\n"
            "        800\n"
            "        -5\n"
            "        300\n");
  testing::internal::CaptureStdout();
  MsgDumpWords(nullptr, ObjFirstMember(MsgData(m)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DAR of Message:\n    length: 16\n    objID:  800\n        -5\n        300\n");
  // A length word beyond the bytes in use is not followed.
  const int32_t lie = 4000;
  std::memcpy(m->data, &lie, 4);
  f = std::tmpfile();
  MsgBufDump(f, m);
  const std::string s = read_all(f);
  EXPECT_NE(s.find("    length: 4000\n"), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 12), "        300\n");
  MsgFree(m);
  expect_baseline();
}

}  // namespace

namespace {

// Adding a field the way it was built before: the whole object in a block of its own,
// appended and given back.
int32_t add_field_through_object(int32_t id, const void* data, int32_t datalen, KFS_MBUF* msg) {
  KFS_MSG* obj = ObjNew(id, data, datalen);
  if (obj == nullptr) return KFS_RC_NOMEMORY;
  const int32_t rc = MsgAppendObj(msg, obj);
  if (rc != 0) ObjFree(obj);
  return rc;
}

struct FieldCase {
  const char* what;
  int32_t datalen;
  bool null_data;
  bool own_bytes;   // the data lies in the message itself
  bool empty;       // a MsgBufNew buffer instead of MsgNew
  int fail_after;   // the arena refuses its (n+1)-th request from the call on; -1 none
};

struct FieldOutcome {
  int32_t rc = 0;
  Bytes bytes;
  int32_t allocated = 0, used = 0;
  std::vector<int32_t> counts;
  int32_t serial = 0;
  std::string trace;
};

}  // namespace

// A memory trace with its block numbers left out (two runs take different numbers).
std::string without_numbers(const std::string& trace) {
  std::string out;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    out += trace[i];
    if (trace[i] == '#')
      while (i + 1 < trace.size() && trace[i + 1] >= '0' && trace[i + 1] <= '9') ++i;
  }
  return out;
}

// ObjAddField gives what building the object in a block of its own gave: the code, the
// message's bytes and sizes, the counters with their high-water marks, the numbers taken
// and the memory trace.
TEST_F(Msg, AddFieldAsThroughAnObjectOfItsOwn) {
  const FieldCase cases[] = {
      {"no data", 0, true, false, false, -1},   {"a word", 4, false, false, false, -1},
      {"growth to 360", 120, false, false, false, -1},
      {"a large field", 40000, false, false, false, -1},
      {"into an empty buffer", 12, false, false, true, -1},
      {"own bytes with growth", 100, false, true, false, -1},
      {"own bytes in place", 8, false, true, false, -1},
      {"null data", 10, true, false, false, -1},
      {"negative length", -1, true, false, false, -1},
      {"no block for the object", 120, false, false, false, 0},
      {"no growth", 120, false, false, false, 1},
  };
  std::vector<unsigned char> source(40000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 7 + 1);
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    FieldOutcome want, got;
    for (FieldOutcome* o : {&want, &got}) {
      KFS_MBUF* m = c.empty ? MsgBufNew() : MsgNew(7);
      ASSERT_NE(m, nullptr);
      if (c.own_bytes) {
        ASSERT_EQ(MsgBufGrow(m, source.data(), 100), 8);
      }
      const void* data = c.null_data ? nullptr : c.own_bytes ? m->data + 8 : source.data();
      const int32_t serial = kfs_memstate.highserial;
      const auto before = std::vector<int32_t>{kfs_memstate.userhigh, kfs_memstate.totalhigh};
      TrcSetState(TRC_MEMORY);
      const std::size_t mark = trace_text().size();
      if (c.fail_after >= 0) arena_fail_after(c.fail_after);
      o->rc = o == &want ? add_field_through_object(300, data, c.datalen, m)
                         : ObjAddField(300, data, c.datalen, m);
      arena_fail_after(-1);
      TrcSetState(0);
      o->trace = trace_text().substr(mark);
      o->bytes = bytes_of(m);
      o->allocated = m->allocated;
      o->used = m->used;
      int32_t s[5];
      MemStatsGet(s);
      o->counts = {s[0], s[1], s[3], kfs_memstate.userhigh - before[0],
                   kfs_memstate.totalhigh - before[1]};
      o->serial = kfs_memstate.highserial - serial;
      MsgFree(m);
      // The high-water marks of the first run would hide those of the second.
      kfs_memstate.userhigh = kfs_memstate.usermem;
      kfs_memstate.totalhigh = kfs_memstate.totalmem;
    }
    EXPECT_EQ(got.rc, want.rc);
    EXPECT_EQ(got.bytes, want.bytes);
    EXPECT_EQ(got.allocated, want.allocated);
    EXPECT_EQ(got.used, want.used);
    EXPECT_EQ(got.counts, want.counts);
    EXPECT_EQ(got.serial, want.serial);
    EXPECT_EQ(without_numbers(got.trace), without_numbers(want.trace));
  }
  expect_baseline();
}
