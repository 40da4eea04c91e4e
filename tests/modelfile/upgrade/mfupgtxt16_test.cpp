// 8-bit texts of models below level 16 become 16-bit text through the model's code set:
// text elements from value 9 (cut marks for the NUL bytes of subtype 2) and text records.
#include "modelfile/upgrade/mfupgtxt16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/model.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/lang_fixture.h"

namespace {

class MfUpgTxt16 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(inst.start(1252), 0);
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  // The model's code set 8 is the converters' 302 (ZEL-850).
  void table() {
    std::string map;
    char line[32];
    for (int c = 0x20; c < 0x7F; ++c) {
      std::snprintf(line, sizeof line, "%02X %04X\n", c, c);
      map += line;
    }
    map += "82 00E9\n";
    write_file(inst.tables + "/ZEL-850_UCS-2.map", map);
  }
  ELEM_REF text(int32_t sub, const std::string& s) {
    std::string b = s;
    b.resize((b.size() + 3) / 4 * 4, ' ');
    const int32_t n = static_cast<int32_t>(b.size() / 4);
    ELEM_REF t = tm_newelem(h, 1002, sub, 9 + n);
    el_putwords(t, n, 9, reinterpret_cast<const int32_t*>(b.data()));
    return t;
  }
  std::vector<uint16_t> units_at(const ELEM_REF& e, int32_t pos) {
    const int32_t n = el_datlen(e) - pos;
    std::vector<TEXT16> t(static_cast<std::size_t>(2 * n) + 1, TX_END);
    el_getwords(e, n, pos, reinterpret_cast<int32_t*>(t.data()));
    return units(t.data());
  }
  LangInstall inst;
  int32_t h = 0;
};

}  // namespace

TEST_F(MfUpgTxt16, TextElementsAndCutMarks) {
  table();
  ELEM_REF plain = text(0, "Caf\x82  ");
  ELEM_REF cut = text(2, std::string("AB\0\0", 4));
  int32_t st = 0;
  mf_upg_txt16(h, 15, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units_at(plain, 9), (std::vector<uint16_t>{'C', 'a', 'f', 0xE9}));
  EXPECT_EQ(el_datlen(plain), 9 + 2);
  EXPECT_EQ(units_at(cut, 9), (std::vector<uint16_t>{'A', 'B', TX_CUTMARK, TX_CUTMARK}));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(MfUpgTxt16, TextRecordsByOption) {
  table();
  ELEM_REF r = tm_newelem(h, 3008, 0, 3);
  // Byte 2 of value 0 the text kind 1, byte 3 the bytes of the last word (2).
  const int32_t v[3] = {static_cast<int32_t>((2u << 24) | (1u << 16)), 0, 0};
  el_putwords(r, 3, 0, v);
  el_putwords(r, 2, 1, reinterpret_cast<const int32_t*>("ABCDEF??"));
  int32_t st = 0;
  mf_upg_rectxt16(1, 3008, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units_at(r, 1), (std::vector<uint16_t>{'A', 'B', 'C', 'D', 'E', 'F'}));
  int32_t w0 = 0;
  el_getwords(r, 1, 0, &w0);
  EXPECT_EQ(static_cast<uint32_t>(w0) >> 24, 4u);  // 12 bytes: the last word full
  // Another option only marks the records' texts as kind 7.
  ELEM_REF r2 = tm_newelem(h, 3008, 0, 2);
  const int32_t v2[2] = {static_cast<int32_t>(1u << 16), 0x41414141};
  el_putwords(r2, 2, 0, v2);
  mf_upg_rectxt16(0, 3008, st);
  el_getwords(r2, 1, 0, &w0);
  EXPECT_EQ((static_cast<uint32_t>(w0) >> 16) & 0xFFu, 7u);
}

TEST_F(MfUpgTxt16, WithoutAConverterTheTextStays) {
  // The sample installation has the ZEL-850 tables: this installation goes without them.
  std::filesystem::remove(inst.tables + "/ZEL-850_UCS-2.map");
  std::filesystem::remove(inst.tables + "/UCS-2_ZEL-850.map");
  ELEM_REF plain = text(0, "ABCD");
  int32_t w = 0;
  el_getwords(plain, 1, 9, &w);
  int32_t st = 0;
  mf_upg_txt16(h, 15, st);
  EXPECT_EQ(st, 0);
  int32_t after = 0;
  el_getwords(plain, 1, 9, &after);
  EXPECT_EQ(after, w);
}
