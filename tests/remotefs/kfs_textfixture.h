// Protocol tests on the text form of object trees: dumps into memory, scripts read from
// memory, and messages built from a compact description.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kfs_objfixture.h"
#include "remotefs/kfsdump.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsparse.h"
#include "remotefs/kfsscr.h"
#include "support/dump_text.h"

class KfsTextTest : public KfsObjTest {
 protected:
  void SetUp() override {
    KfsObjTest::SetUp();
    kfs_scrstart();
  }
  void TearDown() override {
    TrcSetMaxData(256);
    KfsObjTest::TearDown();
  }

  // The dump of an object at a level, as text.
  static std::string dump(KFS_MSG* obj, int32_t level = 0, int32_t* rc = nullptr) {
    return Written([&](std::FILE* out) {
      KFS_MCTX ctx;
      ctx.top = obj;
      ctx.stream = out;
      ctx.level = level;
      const int32_t r = ObjCallMethod(KFS_MDUMP, obj, &ctx, nullptr);
      if (rc != nullptr) *rc = r;
    });
  }

  // Reads one message from the script text as the script command does: the first header,
  // then the read method of its id into an empty buffer. The code; msg is the buffer
  // (null after a failure).
  static int32_t read_script(const std::string& script, KFS_MBUF*& msg) {
    msg = nullptr;
    std::FILE* in = fmemopen(const_cast<char*>(script.data()), script.size(), "r");
    KFS_MSG header{};
    int32_t rc = ParseHeader(in, header);
    if (rc == 0) {
      KFS_MBUF* buf = MsgBufNew();
      KFS_MCTX ctx;
      ctx.stream = in;
      ctx.length = ObjLen(&header);
      ctx.objid = ObjId(&header);
      ctx.target = buf;
      rc = ObjCallMethod(KFS_MREAD, &header, &ctx, nullptr);
      if (rc == 0)
        msg = buf;
      else
        MsgFree(buf);
    }
    std::fclose(in);
    return rc;
  }

  static std::string bytes_of(const KFS_MBUF* msg) {
    return std::string(reinterpret_cast<const char*>(msg->data),
                       static_cast<std::size_t>(msg->used));
  }
};
