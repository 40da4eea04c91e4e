/*
 * Builds object messages by hand as byte vectors and runs them through method lookup, the
 * dispatcher and the member walk, comparing return codes, error reports and the order of calls.
 * The small builders nest from the inside out, and the finished vector is then viewed in place as
 * a message. Tests start with the protocol's own class tables, which the fixture installs; the
 * walk tests replace them with tiny tables whose methods log into one shared vector. That vector
 * must be cleared before a run, and a context needs its top set before a walk, because reported
 * offsets are counted from it.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kfs_objfixture.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"

namespace {

// Bytes of one object: header words in host order, then the data.
std::vector<unsigned char> obj_bytes(int32_t len, int32_t id, const std::vector<unsigned char>& data = {}) {
  // The length at offset 0 is stored as given and not worked out from the data, so tests can make
  // headers that lie, such as 13 for an object with 12 bytes. The id follows at offset 4.
  std::vector<unsigned char> b(8);
  std::memcpy(b.data(), &len, 4);
  std::memcpy(b.data() + 4, &id, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A composite holding the given member bytes, its length counted.
std::vector<unsigned char> comp(int32_t id, const std::vector<std::vector<unsigned char>>& members) {
  std::vector<unsigned char> data;
  for (const auto& m : members) data.insert(data.end(), m.begin(), m.end());
  // The 8 header bytes count towards the length: two integer members of 12 bytes each give 32.
  return obj_bytes(static_cast<int32_t>(data.size() + 8), id, data);
}

// An integer object is 12 bytes long: the header and one 4-byte value in host order.
std::vector<unsigned char> int_obj(int32_t id, int32_t v) {
  std::vector<unsigned char> d(4);
  std::memcpy(d.data(), &v, 4);
  return obj_bytes(12, id, d);
}

// A long return-code text as the table holds it.
std::string padded(const char* text) {
  std::string r(text);
  // Blanks fill the text up to 64 characters, so the reports compared below end their reason line
  // in blanks.
  r.resize(64, ' ');
  return r;
}

// This is a view, not a copy. The vector must outlive the pointer and must not grow while it is in
// use.
KFS_MSG* as_msg(std::vector<unsigned char>& b) {
  return reinterpret_cast<KFS_MSG*>(b.data());
}

// Runs f with the error output captured; returns what was written.
template <class F>
std::string errors_of(F f) {
  // The result of f is dropped, so callers that need the return code store it in a variable their
  // lambda captures by reference.
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

using KfsDispatchTest = KfsObjTest;

TEST_F(KfsDispatchTest, CallMethodCodes) {
  KFS_MCTX ctx;
  // Id 999 has no class. The next object has one but is missing from the member list of the
  // results object, which is what separates the two codes.
  auto unknown = int_obj(999, 1);
  auto retcd = int_obj(oidRSP_GL_RETCD, 1);
  auto reqoid = int_obj(oidRSP_REQOID, 1);
  EXPECT_EQ(ObjCallMethod(KFS_MIMPORT, as_msg(unknown), &ctx, nullptr), KFS_RC_INVALIDOBJID);
  EXPECT_EQ(ObjCallMethod(KFS_MIMPORT, as_msg(retcd), &ctx, ObjMembers(oidRSP_RESULTS)),
            KFS_RC_FOREIGNOBJECT);
  // An integer field has no import method: nothing is done.
  EXPECT_EQ(ObjMethod(KFS_MIMPORT, oidRSP_REQOID), nullptr);
  EXPECT_EQ(ObjCallMethod(KFS_MIMPORT, as_msg(reqoid), &ctx, ObjMembers(oidRSP_RESULTS)), 0);
  // A null object gets the code of an unknown id instead of being read.
  EXPECT_EQ(ObjCallMethod(KFS_MIMPORT, nullptr, &ctx, nullptr), KFS_RC_INVALIDOBJID);
}

TEST_F(KfsDispatchTest, MethodsComeFromTheClassThenItsType) {
  // This class has no import method of its own to find, so the walk of the composite type is
  // returned. A method set in the class comes first.
  EXPECT_EQ(ObjMethod(KFS_MIMPORT, oidSERVER_RESPONSE), &ObjWalkMembers);
  EXPECT_EQ(ObjMethod(KFS_MEXPORT, oidREQ_GL), &ObjWalkMembers);
  EXPECT_EQ(ObjMethod(KFS_MRESPONSE, oidRSP_RESULTS), &ObjWalkMembers);
  EXPECT_EQ(ObjMethod(KFS_MREQUEST, oidRSP_RESULTS), nullptr);  // composites have none
  // The composite type offers nothing in this slot, so the method found here belongs to the class
  // itself.
  EXPECT_NE(ObjMethod(KFS_MREQUEST, oidCLIENT_REQUEST), nullptr);
  EXPECT_EQ(ObjMethod(KFS_MIMPORT, oidRSP_GL_LIST), &TextImport);
  EXPECT_EQ(ObjMethod(KFS_MEXPORT, oidREQ_CMDPR), &TextExport);
  EXPECT_EQ(ObjMethod(KFS_MIMPORT, 999), nullptr);
  // The slots run from 0 to 5. A number on either side gives null instead of an access outside the
  // method table.
  EXPECT_EQ(ObjMethod(6, oidSERVER_RESPONSE), nullptr);
  EXPECT_EQ(ObjMethod(-1, oidSERVER_RESPONSE), nullptr);
}

TEST_F(KfsDispatchTest, IsMember) {
  EXPECT_TRUE(ObjIsMember(oidREQ_GL, ObjMembers(oidSERVER_RESPONSE)));  // no list: any
  EXPECT_TRUE(ObjIsMember(999, nullptr));
  // A member list starts with its count, here 3, followed by that many ids. The 3 is therefore
  // tried below as an id that must be refused.
  const int32_t* list = ObjMembers(oidRSP_RESULTS);
  for (int32_t id : {11, 12, 13}) EXPECT_TRUE(ObjIsMember(id, list)) << id;
  // The count word is not one of the ids.
  for (int32_t id : {3, 10, 14, 1026}) EXPECT_FALSE(ObjIsMember(id, list)) << id;
}

TEST_F(KfsDispatchTest, ForeignMemberOfResultsReportsAtEachLevel) {
  // The results object starts at 8 and its first member at 16. That member is 12 bytes long, so
  // the foreign one starts at 28 in the transaction, which is 20 from the start of the results
  // object. The walk one level up then reports the results object itself at 8.
  auto msg = comp(oidSERVER_RESPONSE, {comp(oidRSP_RESULTS, {int_obj(oidRSP_REQOID, 1020),
                                                              int_obj(oidRSP_GL_RETCD, 3)})});
  KFS_MCTX ctx;
  ctx.top = as_msg(msg);
  int32_t rc = 0;
  const std::string err =
      errors_of([&] { rc = ObjCallMethod(KFS_MRESPONSE, ctx.top, &ctx, nullptr); });
  EXPECT_EQ(rc, KFS_RC_FOREIGNOBJECT);
  EXPECT_EQ(err,
            "KFS: Error in 'process response' method -\n"
            "KFS: Unexpected nested object OIDRSP_GL_RETCD\n"
            "KFS: In object OIDRSP_RESULTS at\n"
            "KFS:   offset 20 in message, offset 28 in transaction\n"
            "KFS: Error in 'process response' method -\n"
            "KFS: Unexpected nested object OIDRSP_RESULTS\n"
            "KFS: In object OIDSERVER_RESPONSE at\n"
            "KFS:   offset 8 in message, offset 8 in transaction\n");
}

TEST_F(KfsDispatchTest, UnknownObjectInARequest) {
  // The first member is valid and takes bytes 8 to 15, which puts the unknown one at 16. Having no
  // class, it is reported by its number instead of a name.
  auto msg = comp(oidCLIENT_REQUEST, {obj_bytes(8, oidREQ_NOOP), obj_bytes(8, 999)});
  KFS_MCTX ctx;
  ctx.top = as_msg(msg);
  int32_t rc = 0;
  const std::string err =
      errors_of([&] { rc = ObjCallMethod(KFS_MREQUEST, ctx.top, &ctx, nullptr); });
  EXPECT_EQ(rc, KFS_RC_INVALIDOBJID);
  EXPECT_EQ(err,
            "KFS: Error in 'process request' method -\n"
            "KFS: Unsupported object 999\n"
            "KFS: In object OIDCLIENT_REQUEST at\n"
            "KFS:   offset 16 in message, offset 16 in transaction\n");
}

TEST_F(KfsDispatchTest, ReportLinesForEverySlotKind) {
  auto top = comp(oidSERVER_RESPONSE, {int_obj(oidRSP_REQOID, 1)});
  const KFS_MSG* parent = as_msg(top);
  // Points into the same buffer as its parent, 8 bytes in, because the reported offsets are
  // distances between the two.
  const KFS_MSG* member = reinterpret_cast<const KFS_MSG*>(top.data() + 8);
  // Reports of the read method give a script line where the other methods give offsets, so a
  // number that is easy to recognise is set.
  kfs_scrstate.lineno = 42;
  // Code 999 has no text and is printed as a number. Slot 7 is no method at all, so its report
  // names the selector and says nothing about objects.
  const struct {
    int32_t slot, code;
    std::string lines;
  } cases[] = {
      {KFS_MDUMP, KFS_RC_NOMEMORY,
       "KFS: Error in 'formatted dump' method -\n"
       "KFS: Processing failed for object OIDRSP_REQOID\n"
       "KFS: Reason: " + padded("insufficient memory to perform required function") + "\n" +
       "KFS: In object OIDSERVER_RESPONSE at\n"
       "KFS:   offset 8 in message, offset 8 in transaction\n"},
      {KFS_MREAD, KFS_RC_INVALIDOBJID,
       "KFS: Error in 'formatted read' method -\nKFS: Unsupported object OIDRSP_REQOID at\n"
       "KFS: line number 42 in file\n"},
      {KFS_MREAD, KFS_RC_FOREIGNOBJECT,
       "KFS: Error in 'formatted read' method -\nKFS: Unexpected nested object OIDRSP_REQOID at\n"
       "KFS: line number 42 in file\n"},
      {KFS_MREAD, KFS_RC_INCOMPLETEMSG,
       "KFS: Error in 'formatted read' method -\nKFS: Incomplete message at\n"
       "KFS: line number 42 in file\n"},
      {KFS_MREAD, KFS_RC_SEQUENCEERROR,
       "KFS: Error in 'formatted read' method -\nKFS: Sequence error in message at\n"
       "KFS: line number 42 in file\n"},
      {KFS_MREAD, 999,
       "KFS: Error in 'formatted read' method -\nKFS: Reason: 999\n"
       "KFS: Subobject processing failed at\nKFS: line number 42 in file\n"},
      {7, KFS_RC_INVALIDOBJID,
       "KFS: Error in '(Unknown)' method -\nKFS: Unrecognized method selector: 7\n"},
  };
  for (const auto& c : cases) {
    const std::string err =
        errors_of([&] { ObjErrReport(c.slot, c.code, member, parent, parent); });
    EXPECT_EQ(err, c.lines) << c.slot << " " << c.code;
  }
  // Clears the 42 set above.
  kfs_scrstart();
  EXPECT_EQ(ScrLineNo(), 0);
}

TEST_F(KfsDispatchTest, MethodNames) {
  const char* names[] = {"import",           "export",         "process request",
                         "process response", "formatted dump", "formatted read"};
  for (int32_t s = 0; s < 6; ++s) EXPECT_STREQ(KfsMethodName(s), names[s]);
  EXPECT_STREQ(KfsMethodName(6), "(Unknown)");
  EXPECT_STREQ(KfsMethodName(-1), "(Unknown)");
}

TEST_F(KfsDispatchTest, TextImportAndExportLeaveTheMessageAlone) {
  auto msg = comp(oidSERVER_RESPONSE,
                  {comp(oidRSP_RESULTS, {int_obj(oidRSP_RETURNCODE, 7)}),
                   obj_bytes(13, oidRSP_GL_LIST, {'a', 'b', 'c', 'd', 'e'})});
  // A copy of the whole message, so that a change in a header or a nested member would show as
  // well as one in the text.
  const auto before = msg;
  KFS_MCTX ctx;
  ctx.top = as_msg(msg);
  for (int32_t slot : {KFS_MIMPORT, KFS_MEXPORT}) {
    EXPECT_EQ(ObjCallMethod(slot, ctx.top, &ctx, nullptr), 0);
    EXPECT_EQ(msg, before);
  }
}

// A table of its own with a method that records its calls.
std::vector<int32_t> calls;
// The id is logged and word1 counted before the result is chosen, so the failing id 23 still
// appears in both. The exact slot is checked too, since these tables fill the export slot alone.
int32_t record(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx) {
  calls.push_back(ObjId(obj));
  EXPECT_EQ(slot, KFS_MEXPORT);
  ++ctx->word1;
  return ObjId(obj) == 23 ? KFS_RC_IOERROR : 0;
}

TEST_F(KfsDispatchTest, WalkVisitsInOrderAndStopsAtTheFirstFailure) {
  KFS_CLASS types[2] = {};
  types[0] = {1, "odtNONE", odtNONE, nullptr, {}};
  types[1] = {2, "odtCOMPOSITE", odtCOMPOSITE, nullptr, {}};
  types[1].methods[KFS_MEXPORT] = ObjWalkMembers;
  KFS_CLASS classes[4] = {};
  // A null member list lets the composite hold any id.
  classes[0] = {20, "top", odtCOMPOSITE, nullptr, {}};
  for (int32_t i = 1; i < 4; ++i) {
    classes[i] = {20 + i, "leaf", odtNONE, nullptr, {}};
    classes[i].methods[KFS_MEXPORT] = record;
  }
  const KFS_CLASSTBL t{2, types}, c{4, classes};
  ASSERT_EQ(ObjInit(&t, &c), 0);
  // Members of 8 bytes start at 8, 16, 24 and 32. The failing 23 is therefore reported at offset
  // 24, and the 21 at 32 must not be called.
  auto msg = comp(20, {obj_bytes(8, 21), obj_bytes(8, 22), obj_bytes(8, 23), obj_bytes(8, 21)});
  KFS_MCTX ctx;
  ctx.top = as_msg(msg);
  calls.clear();
  int32_t rc = 0;
  const std::string err = errors_of([&] { rc = ObjCallMethod(KFS_MEXPORT, ctx.top, &ctx, nullptr); });
  EXPECT_EQ(rc, KFS_RC_IOERROR);
  EXPECT_EQ(calls, (std::vector<int32_t>{21, 22, 23}));
  EXPECT_EQ(ctx.word1, 3);  // the members before the failure kept what they set
  // Names are printed in capitals, although the table holds "leaf" and "top".
  EXPECT_EQ(err,
            "KFS: Error in 'export' method -\nKFS: Processing failed for object LEAF\n"
            "KFS: Reason: " + padded("I/O error while processing file") + "\n" +
            "KFS: In object TOP at\nKFS:   offset 24 in message, offset 24 in transaction\n");
}

// Tables for the run tests: 20 a composite allowing 21 to 24; 21 without a method in the
// first tables and with one in the second; 22 recording, 23 failing, 24 switching to the
// second tables; 25 outside the list.
KFS_CLASS run_types[2];
// These tables are global, not local to a test, because a method replaces one with the other while
// a walk is still running over them.
KFS_CLASS run_first[6];
KFS_CLASS run_second[6];
// The first word counts the ids after it. 25 has a class but is left out, so it is foreign and not
// unknown.
const int32_t kRunList[] = {4, 21, 22, 23, 24};

// Declared ahead because the tables below need its address, while its body needs the second table.
int32_t switch_tables(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);

void fill_run_tables() {
  run_types[0] = {1, "odtNONE", odtNONE, nullptr, {}};
  run_types[1] = {2, "odtCOMPOSITE", odtCOMPOSITE, nullptr, {}};
  run_types[1].methods[KFS_MEXPORT] = ObjWalkMembers;
  for (KFS_CLASS* table : {run_first, run_second}) {
    table[0] = {20, "top", odtCOMPOSITE, kRunList, {}};
    // Entry i holds id 20 + i, so table[2] below is the class of id 22.
    for (int32_t i = 1; i < 6; ++i) table[i] = {20 + i, "leaf", odtNONE, nullptr, {}};
    table[2].methods[KFS_MEXPORT] = record;
    table[3].methods[KFS_MEXPORT] = record;
    table[4].methods[KFS_MEXPORT] = switch_tables;
  }
  // The one difference between the tables: id 21 gains a method. A walk that kept the lookup
  // result of an earlier 21 across a switch would miss these calls.
  run_second[1].methods[KFS_MEXPORT] = record;
}

// The id is logged but word1 is left alone, so a 24 shows up in the calls and not in the count.
// The second tables are in force from the next lookup on.
int32_t switch_tables(int32_t, KFS_MSG* obj, KFS_MCTX*) {
  calls.push_back(ObjId(obj));
  const KFS_CLASSTBL t{2, run_types}, c{6, run_second};
  return ObjInit(&t, &c);
}

// The walk as one dispatcher call per member, the way it ran before runs were passed by.
int32_t walk_per_member(KFS_MSG* top, KFS_MCTX* ctx) {
  unsigned char* p = ObjData(top);
  unsigned char* const end = reinterpret_cast<unsigned char*>(ObjEnd(top));
  while (p < end) {
    auto* member = reinterpret_cast<KFS_MSG*>(p);
    // The lookup is repeated for each member, which makes this plain loop the yardstick for the
    // real walk. It has no bounds checks and would not end on a length of 0, so it is meant for
    // well-formed messages.
    const int32_t rc = ObjCallMethod(KFS_MEXPORT, member, ctx, ObjMembers(ObjId(top)));
    if (rc != 0) {
      ObjErrReport(KFS_MEXPORT, rc, member, top, ctx->top);
      return rc;
    }
    p += ObjLen(member);
  }
  return 0;
}

TEST_F(KfsDispatchTest, RunsOfOneIdWalkAsEveryMemberCalledAlone) {
  fill_run_tables();
  // Runs are broken by a recording id, a failing one, a foreign one (25), an unknown one (99) and
  // a table switch. For {21, 24, 21, 21} the first 21 does nothing, 24 switches, and the last two
  // are recorded: calls 24, 21, 21 and a count of 2.
  const std::vector<std::vector<int32_t>> cases = {
      {21, 21, 21},     {21, 21, 22, 21, 21}, {21, 21, 23, 21},     {21, 21, 25, 21}, {21, 99, 21},
      {21, 24, 21, 21}, {22, 22, 21, 21, 22}, {21, 21, 24, 24, 21}, {24, 21, 23},     {},
  };
  for (const auto& ids : cases) {
    SCOPED_TRACE(::testing::PrintToString(ids));
    std::vector<std::vector<unsigned char>> members;
    for (const int32_t id : ids) members.push_back(obj_bytes(8, id));
    auto msg = comp(20, members);
    struct Outcome {
      int32_t rc = 0;
      std::vector<int32_t> calls;
      int32_t count = 0;
      std::string err;
    } got, want;
    // Both ways must start from the first tables, because a 24 in the earlier run leaves the
    // second ones installed.
    for (Outcome* o : {&want, &got}) {
      const KFS_CLASSTBL t{2, run_types}, c{6, run_first};
      ASSERT_EQ(ObjInit(&t, &c), 0);
      calls.clear();
      KFS_MCTX ctx;
      ctx.top = as_msg(msg);
      o->err = errors_of([&] {
        o->rc = o == &want ? walk_per_member(ctx.top, &ctx)
                           : ObjWalkMembers(KFS_MEXPORT, ctx.top, &ctx);
      });
      o->calls = calls;
      o->count = ctx.word1;
    }
    EXPECT_EQ(got.rc, want.rc);
    EXPECT_EQ(got.calls, want.calls);
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.err, want.err);
  }
}

struct Malformed {
  const char* what;
  std::vector<unsigned char> bytes;
  bool nested;  // the fault lies a level down, walked by slots with a composite method
};

// A composite whose members break their bounds: the walk stops with 102 and reads nothing
// past the composite (the bytes are an exact heap copy, so a sanitizer sees any overrun).
TEST_F(KfsDispatchTest, MalformedMembersStopTheWalk) {
  // The length of the composite is rewritten to include the tail, so the outer object is sound and
  // the fault lies in the member alone.
  auto with_tail = [](std::vector<unsigned char> top, const std::vector<unsigned char>& tail) {
    top.insert(top.end(), tail.begin(), tail.end());
    const int32_t len = static_cast<int32_t>(top.size());
    std::memcpy(top.data(), &len, 4);
    return top;
  };
  // Lengths 0 and 7 are below the 8-byte header, 13 is claimed where 12 bytes remain, and the cut
  // header has 5 of its 8 bytes. In the nested case a good member of 8 bytes is followed by 4
  // stray ones.
  const Malformed cases[] = {
      {"member length 0", with_tail(obj_bytes(8, oidSERVER_RESPONSE), obj_bytes(0, oidRSP_RESULTS)), false},
      {"member length 7", with_tail(obj_bytes(8, oidSERVER_RESPONSE), obj_bytes(7, oidRSP_RESULTS)), false},
      {"member one beyond", with_tail(obj_bytes(8, oidSERVER_RESPONSE), obj_bytes(13, oidRSP_GL_LIST, {'a', 'b', 'c', 'd'})), false},
      {"header cut short", with_tail(obj_bytes(8, oidSERVER_RESPONSE), {12, 0, 0, 0, 10}), false},
      {"nested member beyond", with_tail(obj_bytes(8, oidSERVER_RESPONSE),
                                        comp(oidRSP_RESULTS, {obj_bytes(8, 11), {9, 0, 0, 0}})), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t slot : {KFS_MIMPORT, KFS_MEXPORT, KFS_MREQUEST, KFS_MRESPONSE}) {
      // Composites have no process request method, so the walk would not go down to the nested
      // fault and could not report it.
      if (c.nested && slot == KFS_MREQUEST) continue;
      std::unique_ptr<unsigned char[]> exact(new unsigned char[c.bytes.size()]);
      std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
      auto* top = reinterpret_cast<KFS_MSG*>(exact.get());
      KFS_MCTX ctx;
      ctx.top = top;
      int32_t rc = 0;
      const std::string err = errors_of([&] { rc = ObjWalkMembers(slot, top, &ctx); });
      EXPECT_EQ(rc, KFS_RC_INVALIDOBJID) << slot;
      EXPECT_NE(err.find("Unsupported object"), std::string::npos) << err;
    }
  }
}

TEST_F(KfsDispatchTest, DeepNestingIsRefused) {
  std::vector<unsigned char> msg = obj_bytes(8, oidSERVER_RESPONSE);
  // Each turn wraps the message once more, giving 101 levels in only 808 bytes. It is the depth
  // that is refused, not the size. This class has no member list, so it may hold itself.
  for (int i = 0; i < 100; ++i) msg = comp(oidSERVER_RESPONSE, {msg});
  KFS_MCTX ctx;
  ctx.top = as_msg(msg);
  int32_t rc = 0;
  errors_of([&] { rc = ObjCallMethod(KFS_MIMPORT, ctx.top, &ctx, nullptr); });
  EXPECT_EQ(rc, KFS_RC_INVALIDOBJID);
  // Two levels below the limit walk through.
  std::vector<unsigned char> ok = obj_bytes(8, oidSERVER_RESPONSE);
  for (int i = 0; i < 10; ++i) ok = comp(oidSERVER_RESPONSE, {ok});
  // The context is used again, so its top has to move to the new message before the call.
  ctx.top = as_msg(ok);
  EXPECT_EQ(ObjCallMethod(KFS_MIMPORT, ctx.top, &ctx, nullptr), 0);
}

}  // namespace
