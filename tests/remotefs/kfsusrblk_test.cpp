// The response methods and the caller's user blocks: a method stores only into the block
// of its own request family; the block of any other family is refused before a word of it
// or of the caller's variables is used.
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfs_objfixture.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfssamp.h"
#include "remotefs/kfstxn.h"

namespace {

// The caller's variables of every family in one place, so that a store through a block
// of the wrong shape lands among them and is seen.
struct Vars {
  int32_t rc, count, data, list, old, received;
  char version[16];
  unsigned char echo[32];
  KFS_MATTR records[3];
  int32_t tail[16];
};

constexpr unsigned char kFill = 0x5A;
constexpr int32_t kFillWord = 0x5A5A5A5A;

// The user block of each request family over the variables, as its client routine makes it.
struct Blocks {
  KFS_VERSIONBLK version;
  KFS_TRACEBLK trace;
  KFS_ECHOBLK echo;
  KFS_SAMPBLK samp;
  DM_GMBLK gm;
  DM_GLBLK gl;
  DM_RCBLK rc[5];
  explicit Blocks(Vars& v)
      : version{oidREQ_VERSION, sizeof v.version, v.version},
        trace{oidREQ_TRACE, &v.old},
        echo{oidREQ_ECHOTEST, sizeof v.echo, v.echo, &v.received},
        samp{oidREQ_SAMP_ML, 3, &v.count, v.records, &v.rc},
        // A model of 8 bytes and entries of 22 are announced, so that the model and the
        // list fields are taken too.
        gm{oidREQ_GM, &v.count, &v.data, &v.rc, 8, false},
        gl{oidREQ_GL, 22, &v.count, &v.list, &v.rc, false},
        rc{{oidREQ_PM, &v.rc},
           {oidREQ_DM, &v.rc},
           {oidREQ_QM, &v.rc},
           {oidREQ_CR, &v.rc},
           {oidREQ_SF, &v.rc}} {}
  void* of(int32_t family) {
    switch (family) {
      case oidREQ_VERSION:
        return &version;
      case oidREQ_TRACE:
        return &trace;
      case oidREQ_ECHOTEST:
        return &echo;
      case oidREQ_SAMP_ML:
        return &samp;
      case oidREQ_GM:
        return &gm;
      case oidREQ_GL:
        return &gl;
      default:
        for (DM_RCBLK& b : rc)
          if (b.family == family) return &b;
    }
    return nullptr;
  }
};

const int32_t kFamilies[] = {oidREQ_VERSION, oidREQ_TRACE, oidREQ_ECHOTEST, oidREQ_SAMP_ML,
                             oidREQ_GM,      oidREQ_PM,    oidREQ_GL,       oidREQ_DM,
                             oidREQ_QM,      oidREQ_CR,    oidREQ_SF};

std::string word(int32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

// Every response field that has a process-response method of its own, the request family
// whose answer it is (the class table's grouping of the ids), and data it takes.
struct Field {
  int32_t id, family;
  std::string data;
};
std::vector<Field> fields() {
  const std::string list = std::string(22, 'a') + std::string(22, 'b');
  return {
      {oidRSP_VERSION, oidREQ_VERSION, "1.11 and a text longer than the buffer"},
      {oidRSP_TRACE, oidREQ_TRACE, word(4096)},
      {oidRSP_ECHOTEST, oidREQ_ECHOTEST, std::string(32, 'e')},
      {oidRSP_SAMP_ML_RETCD, oidREQ_SAMP_ML, word(7)},
      {oidRSP_SAMP_ML_COUNT, oidREQ_SAMP_ML, word(2)},
      {oidRSP_SAMP_ML_MATTRS, oidREQ_SAMP_ML, std::string(56, 'm')},
      {oidRSP_GM_RETCD, oidREQ_GM, word(7)},
      {oidRSP_GM_COUNT, oidREQ_GM, word(12)},
      {oidRSP_GM_MODEL, oidREQ_GM, std::string(8, 'g')},
      {oidRSP_PM_RETCD, oidREQ_PM, word(7)},
      {oidRSP_GL_RETCD, oidREQ_GL, word(7)},
      {oidRSP_GL_COUNT, oidREQ_GL, word(44) + word(22)},
      {oidRSP_GL_LIST, oidREQ_GL, list},
      {oidRSP_DM_RETCD, oidREQ_DM, word(7)},
      {oidRSP_QM_RETCD, oidREQ_QM, word(7)},
      {oidRSP_CR_RETCD, oidREQ_CR, word(7)},
      {oidRSP_SF_RETCD, oidREQ_SF, word(7)},
  };
}

class UserBlock : public KfsObjTest {};

TEST_F(UserBlock, EveryResponseMethodTakesOnlyItsOwnFamilysBlock) {
  for (const Field& f : fields()) {
    KFS_MSG* obj = ObjNew(f.id, f.data.data(), static_cast<int32_t>(f.data.size()));
    ASSERT_NE(obj, nullptr);
    for (const int32_t family : kFamilies) {
      SCOPED_TRACE(std::string(ObjClassName(f.id)) + " with the block of " + ObjClassName(family));
      Vars v;
      std::memset(&v, kFill, sizeof v);
      Blocks b(v);
      const Vars vars_before = v;
      void* user = b.of(family);
      ASSERT_NE(user, nullptr);
      std::vector<unsigned char> blocks_before(sizeof b);
      std::memcpy(blocks_before.data(), &b, sizeof b);
      const std::size_t arena_blocks = arena_stats().blocks;
      KFS_MCTX ctx;
      ctx.user = user;
      testing::internal::CaptureStderr();
      const int32_t rc = ObjCallMethod(KFS_MRESPONSE, obj, &ctx, nullptr);
      testing::internal::GetCapturedStderr();
      if (family == f.family) {
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(std::memcmp(&v, &vars_before, sizeof v) != 0 ||
                    std::memcmp(&b, blocks_before.data(), sizeof b) != 0)
            << "the answer is stored";
        for (int32_t* addr : {&v.data, &v.list})
          if (*addr != kFillWord) {
            int32_t zone = 0;
            rlvmem(&zone, *addr);
          }
      } else {
        EXPECT_EQ(rc, KFS_RC_INVALIDOBJID);
        EXPECT_EQ(std::memcmp(&v, &vars_before, sizeof v), 0) << "a variable was written";
        EXPECT_EQ(std::memcmp(&b, blocks_before.data(), sizeof b), 0) << "a user block was written";
        EXPECT_EQ(arena_stats().blocks, arena_blocks) << "a block was taken";
      }
    }
    // Without a user block nothing is stored and nothing is refused.
    KFS_MCTX none;
    EXPECT_EQ(ObjCallMethod(KFS_MRESPONSE, obj, &none, nullptr), 0);
    ObjFree(obj);
  }
  expect_baseline();
}

}  // namespace
