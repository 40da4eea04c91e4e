// The text parameter block and the data-translation common area: start values and the
// get/set rules of dt_parmblk.
#include "datatran/common/dtcom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"

namespace {

using Block = std::vector<int32_t>;

Block get(int32_t mode) {
  Block b(DT_PARMWORDS, -1);
  EXPECT_EQ(dt_parmblk(mode, b.data()), 0);
  return b;
}

TEST(DtCom, StartValues) {
  blkall();
  const Block start = {0x3E280000, 0x3DF00000, 0x3E280000, 0x3E7C0000, 0, 0, 3,
                       0,          0,          0,          1,          3, 0, 0};
  EXPECT_EQ(get(2), start);
  EXPECT_EQ(get(1), start) << "default word 8 reads as 0 while the flag is 0";
  EXPECT_EQ(txtparm.dflt[7], -102);
  EXPECT_EQ(txtparm.dflt8flag, 0);
  EXPECT_EQ(std::string(DTCOM.host, 10), "new       ");
  EXPECT_EQ(std::string(DTCOM.location, 10), "location  ");
  EXPECT_EQ(std::string(DTCOM.language, 20), "English             ");
  EXPECT_EQ(std::string(DTCOM.link, 40), std::string(40, ' '));
  EXPECT_EQ(DTCOM.version, 3300);
  EXPECT_EQ(DTCOM.onerror, 4);
  EXPECT_EQ(DTCOM.hword5, 5000);
  EXPECT_EQ(DTCOM.syskind, 1);
  EXPECT_EQ(DTCOM.hscale, 1.0);
  EXPECT_EQ(DTCOM.htol[2], 0.1);
  EXPECT_EQ(DTCOM.htol[3], 0.0);
  EXPECT_EQ(DTCOM.trtxth, 0.1640625);
  EXPECT_EQ(DTCOM.txtsize[0], 0x3DF00043);
  EXPECT_EQ(DTCOM.txtsize[1], 0x3E280022);
  EXPECT_EQ(DTCOM.txtsize[2], 0x3E7C0011);
  EXPECT_EQ(DTCOM.popt48[0], 0);
  EXPECT_EQ(DTCOM.popt48[1], 1);
  EXPECT_EQ(DTCOM.marks[1], 0.1);
  EXPECT_EQ(DTCOM.basetxt, 0.1640625);
  // The case words of the file-system table are DTCOM's own fields.
  EXPECT_EQ(&dt_casewords, &DTCOM.cases);
  EXPECT_EQ(dt_casewords.hostrel, 3300);
  EXPECT_EQ(dt_casewords.dtswitch, 0);
  // The line-pattern record, the layer-table state and the import state word.
  EXPECT_EQ(static_cast<uint32_t>(DT_PATREC[0]), 0x09000050u);
  EXPECT_EQ(static_cast<uint32_t>(DT_PATREC[1]), 0x00120003u);
  EXPECT_EQ(static_cast<uint32_t>(DT_PATREC[20]), 0x00020103u);
  EXPECT_EQ(static_cast<uint32_t>(DT_PATREC[79]), 0x01030000u);
  EXPECT_EQ(dt_layerstate[3], 3);
  EXPECT_EQ(dt_layerstate[0] + dt_layerstate[1] + dt_layerstate[2] + dt_layerstate[7], 0);
  EXPECT_EQ(dt_impstate, 0);
}

// The index of the line-pattern record points at each pattern's entry, whose second word
// holds the pattern number in both halves.
TEST(DtCom, PatternIndexPointsAtEachEntry) {
  blkall();
  const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(DT_PATREC[1]) >> 16);
  ASSERT_EQ(n, 18);
  for (int32_t p = 1; p <= n; ++p) {
    const uint32_t idx = static_cast<uint32_t>(DT_PATREC[1 + p]);
    EXPECT_EQ(idx >> 16, static_cast<uint32_t>(p));
    const uint32_t at = idx & 0xFFFF;
    ASSERT_LT(at + 1, static_cast<uint32_t>(DT_PATWORDS));
    EXPECT_EQ(static_cast<uint32_t>(DT_PATREC[at + 1]), static_cast<uint32_t>(p) * 0x10001u) << p;
  }
}

TEST(DtCom, ParameterBlockModes) {
  const Block seven = {1, 2, 3, 4, 5, 6, 7, 8, 7, 10, 11, 12, 13, 14};
  Block zero8 = seven;
  zero8[7] = 0;
  struct Row {
    const char* what;
    int32_t flag;  // default-word-8 flag
    int32_t mode;
    Block in;
    int32_t result;
    Block block_after;  // the block after the call
    Block dflt, cur;    // both copies after the call
  };
  blkall();
  const Block d0(txtparm.dflt, txtparm.dflt + DT_PARMWORDS);
  const Block c0(txtparm.cur, txtparm.cur + DT_PARMWORDS);
  Block d_seven = seven;
  d_seven[8] = d0[8];  // word 9 is never stored
  Block d_zero8 = zero8;
  d_zero8[7] = d0[7];  // word 8 = 0 keeps the stored word 8
  d_zero8[8] = d0[8];
  Block read_seven = seven;
  read_seven[8] = 0;
  Block read_seven0 = read_seven;
  read_seven0[7] = 0;
  const std::vector<Row> rows = {
      {"mode 0 sets the current values", 0, 0, seven, 0, seven, d0, seven},
      {"mode 2 reads them", 0, 2, Block(14, -1), 0, c0, d0, c0},
      {"mode 3 with word 8 and 9", 1, 3, seven, 0, seven, d_seven, c0},
      {"mode 3 with word 8 = 0 keeps word 8", 1, 3, zero8, 0, zero8, d_zero8, c0},
      {"mode 4 does nothing", 0, 4, seven, 1, seven, d0, c0},
      {"mode -1 does nothing", 0, -1, seven, 1, seven, d0, c0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    blkall();
    txtparm.dflt8flag = r.flag;
    Block b = r.in;
    EXPECT_EQ(dt_parmblk(r.mode, b.data()), r.result);
    EXPECT_EQ(b, r.block_after);
    EXPECT_EQ(Block(txtparm.dflt, txtparm.dflt + DT_PARMWORDS), r.dflt);
    EXPECT_EQ(Block(txtparm.cur, txtparm.cur + DT_PARMWORDS), r.cur);
  }
  // Mode 1 after mode 3 stored word 9 = 7: word 9 reads 0; word 8 by the flag.
  blkall();
  Block b = seven;
  dt_parmblk(3, b.data());
  txtparm.dflt8flag = 1;
  EXPECT_EQ(get(1), read_seven);
  txtparm.dflt8flag = 0;
  EXPECT_EQ(get(1), read_seven0);
  EXPECT_EQ(txtparm.dflt[7], 8) << "the stored word 8 stays";
  EXPECT_EQ(dt_parmblk(1, nullptr), 1);
}

}  // namespace
