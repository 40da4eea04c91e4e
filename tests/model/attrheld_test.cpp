// The attribute copy onto a raw header copy: when el_attrsheld lets el_copyattr skip the full
// transfer, the copy and the target model end word for word as the full transfer leaves them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"

namespace {

class AttrHeld : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    mf_ca.w[MF_CA_SIZELIM] = 32000;
    // h and g hold equal width tables (with a repeated value); k holds the values in another
    // order, so that an entry of h names another value there.
    h = model(3, {0.35, 0.5, 0.35});
    g = model(4, {0.35, 0.5, 0.35});
    k = model(5, {0.5, 0.35});
    md_select(h);
  }
  static int32_t model(int32_t slot, const std::vector<double>& widths) {
    const int32_t m = tm_newmodel(slot);
    EXPECT_EQ(tm_newelem(m, 20, 0, 20).off, 1);
    md_select(m);
    for (double w : widths) {
      int32_t flag = 1, st = 0;
      double v = w;
      at_entry(3, 1, 0, flag, v, st);
      EXPECT_EQ(st, 0);
    }
    return m;
  }
  static int32_t count_in(int32_t m, int32_t t) {
    md_select(m);
    int32_t n = 0, st = 0;
    at_getval(2, t, 0, n, st);
    return st == 0 ? n : -1;
  }
  // The header words of a copy as the raw header copy makes them: type, attribute and colour
  // words of the source, the rest clear.
  static ELEM_REF raw_copy(int32_t m, const ELEM_REF& src) {
    std::array<int32_t, EL_HDRWORDS> tmpl{};
    const int32_t* hs = el_hdrc(src);
    for (int32_t w : {EH_TYPE, EH_ATTR, EH_COLR}) tmpl[static_cast<std::size_t>(w)] = hs[w];
    md_select(m);
    ELEM_REF made{m, 0};
    int32_t st = 0;
    el_createraw(tmpl.data(), 5, made, st);
    EXPECT_EQ(st, 0);
    return made;
  }
  // Every header word but the id and the data address (each copy has its own), then the
  // data block.
  static std::vector<int32_t> words(const ELEM_REF& e) {
    const int32_t* hw = el_hdrc(e);
    std::vector<int32_t> out;
    for (int32_t w = 0; w < EL_HDRWORDS; ++w)
      if (w != EH_ID && w != EH_DATA) out.push_back(hw[w]);
    std::array<int32_t, 5> data{};
    el_getwords(e, 5, 0, data.data());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
  int32_t h = 0, g = 0, k = 0;
};

TEST_F(AttrHeld, SkippedTransferLeavesWhatTheFullTransferLeaves) {
  const std::array<int32_t, 4> types = {2, 3, 1002, 2001};
  const std::array<int32_t, 7> fonts = {0, 2, 5, 9, 12, 25, -1};
  const std::array<int32_t, 6> widths = {0, 1, 2, 3, 9, 242};
  const std::array<int32_t, 3> disps = {0, 1, 3};
  const std::array<std::array<int32_t, 2>, 3> bytes = {{{0, 0}, {59, 59}, {7, 8}}};
  const std::array<int32_t, 3> colours = {0, 6, 0};
  const std::array<int32_t, 3> flagsets = {2, 0, 128};
  struct Pair {
    int32_t from, to;
  };
  const std::array<Pair, 4> pairs = {{{h, h}, {h, g}, {h, k}, {k, h}}};
  int32_t held = 0, full = 0, n = 0;
  for (const Pair& p : pairs) {
    for (int32_t type : types) {
      for (int32_t font : fonts) {
        for (int32_t width : widths) {
          for (int32_t disp : disps) {
            ++n;
            const auto& by = bytes[static_cast<std::size_t>(n % 3)];
            const int32_t colour = colours[static_cast<std::size_t>((n / 3) % 3)];
            const int32_t flags = flagsets[static_cast<std::size_t>((n / 9) % 3)];
            md_select(p.from);
            ELEM_REF src = tm_newelem(p.from, type, n % 2, 5);
            ASSERT_NE(src.off, 0);
            el_setcolor(colour, src);
            el_setfontx(font, src);
            el_setwidth(width, src);
            el_setbyte2(by[0], src);
            el_setbyte3(by[1], src);
            el_setattrs(disp, src);
            if (n % 5 == 0) el_setbit27(1, src);
            if (n % 7 == 0) el_setbits28(n % 4, src);
            const ELEM_REF a = raw_copy(p.to, src), b = raw_copy(p.to, src);
            const std::string what = "case " + std::to_string(n) + " type " + std::to_string(type) +
                                     " font " + std::to_string(font) + " width " +
                                     std::to_string(width) + " disp " + std::to_string(disp);
            md_select(p.to);
            const bool skip = el_attrsheld(flags, src, a);
            const int32_t size0 = md_getsize(p.to);
            const std::array<int32_t, 2> count0 = {count_in(p.to, 1), count_in(p.to, 2)};
            // The full transfer on b first: its table entries are then there for a as well,
            // so a's (skipped or full) transfer must leave the table as b's left it.
            md_select(p.to);
            int32_t sb = -1, sa = -1;
            el_transattr(flags, src, b, sb);
            const int32_t size_b = md_getsize(p.to);
            const std::array<int32_t, 2> count_b = {count_in(p.to, 1), count_in(p.to, 2)};
            md_select(p.to);
            el_copyattr(flags, src, a, sa);
            EXPECT_EQ(words(a), words(b)) << what;
            EXPECT_EQ(sa, sb) << what;
            EXPECT_EQ(md_curhdl(), p.to & 255) << what;
            if (skip) {
              // Skipped: the full transfer added no entry and charged nothing.
              EXPECT_EQ(size_b, size0) << what;
              EXPECT_EQ(count_b, count0) << what;
              ++held;
            } else {
              ++full;
            }
            EXPECT_EQ(count_in(p.to, 1), count_b[0]) << what;
            EXPECT_EQ(md_getsize(p.to), size_b) << what;
            tm_freeelem(a);
            tm_freeelem(b);
            tm_freeelem(src);
          }
        }
      }
    }
  }
  // Both paths are taken, across all four pairs of models.
  EXPECT_GT(held, 100);
  EXPECT_GT(full, 100);
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(g), "");
  EXPECT_EQ(md_check(k), "");
}

}  // namespace
