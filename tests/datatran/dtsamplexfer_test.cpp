// The sample installation's transfer file (installation/DATATRAN/bracket.xfr): what its
// generator writes, and what the import makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../host/sample_transfer.cpp"
#include "../../host/sample_transfer.h"
#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmfstab.h"
#include "datatran/import/dtimp_fixture.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/walkrels.h"
#include "modelfile/mfstore.h"
#include "remotefs/kfssess.h"
#include "support/dm_fixture.h"
#include "ui/ldlist.h"
#include "ui/msgcat.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DtSampleXfer : public DtImpTest {
 protected:
  std::string dir;
  void SetUp() override {
    DtImpTest::SetUp();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    dir = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    for (const char* d : {"PROFILE", "TMP", "DATATRAN/TEMP", "SYSTEM/MSGFILS"})
      std::filesystem::create_directories(dir + "/" + d);
    const std::string src = std::string(TAVRIN_SOURCE_DIR) + "/installation/";
    for (const char* f : {"SYSTEM/MSGFILS/pmofil", "SYSTEM/MSGFILS/mpofil", "PROFILE/format_name"})
      std::filesystem::copy_file(src + f, dir + "/" + f,
                                 std::filesystem::copy_options::overwrite_existing);
    // The installation's file-system table; the current file system is its drafting host.
    std::filesystem::copy_file(src + "PROFILE/FSTABLE", dir + "/PROFILE/FSTABLE",
                               std::filesystem::copy_options::overwrite_existing);
    rdm_fsfree();
    std::strcpy(kfs_sessdef.fsname, "HOST");
    store_start();
    mf_storestart();
    open_report();
  }
  void TearDown() override {
    close_report();
    rdm_fsfree();
    kfs_sessdef.fsname[0] = '\0';
    DtImpTest::TearDown();
  }
  // The lines of the report file (the session's, when icf), read since the last call.
  std::string report_lines(bool icf = false) {
    const char* path = report.c_str();
    int32_t st = 0;
    if (icf) ms_icfname(path, st);
    if (st != 0 || path == nullptr) return "";
    std::ifstream in(path);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string out = s.substr(std::min(seen, s.size()));
    seen = s.size();
    return out;
  }
  size_t seen = 0;
};

// Live elements of the model by type and subtype.
std::map<std::pair<int32_t, int32_t>, int32_t> census(int32_t h) {
  std::map<std::pair<int32_t, int32_t>, int32_t> out;
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; rec != nullptr && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
       off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (el_reflive(e)) ++out[{el_gettype(e), el_getsubtype(e)}];
  }
  return out;
}

TEST_F(DtSampleXfer, TheCommittedFileIsWhatTheGeneratorWrites) {
  int32_t st = -1;
  sample_xfer_build(SAMPLE_XFER_NAME, st);
  ASSERT_EQ(st, 0);
  DTCOM.onerror = 4;
  const std::vector<uint8_t> fresh = sample_xfer_record(DTRPT.report, st);
  const std::string lines = report_lines();
  // Notes only (severity N): status 104.
  EXPECT_EQ(st, 104) << lines;
  ASSERT_GT(fresh.size(), 108u);
  // Every element has a host form: the run reports no element, only its frame.
  EXPECT_NE(lines.find("DTR0161N"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("W "), std::string::npos) << lines;
  const std::vector<uint8_t> committed =
      read_bytes(std::string(TAVRIN_SOURCE_DIR) + "/installation/DATATRAN/bracket.xfr");
  EXPECT_EQ(fresh, committed)
      << "regenerate installation/DATATRAN/bracket.xfr with scripts/mktransfer";
}

// The host form of the drawing: a linear dimension of kind k (type 3015) is the host's
// linear dimension, which comes back as type 3020 of the same kind. A hatched area fill
// (3025 subtype 1) carries the host's pattern number instead of its pattern part: its fill
// element comes back with the fill form as its subtype, and the hatch lines (2011) are made
// again from the pattern number in place of the pattern part (2012). The rest comes back as
// it was drawn, type by type and subtype by subtype (the dimensions' members with their
// roles).
std::map<std::pair<int32_t, int32_t>, int32_t> as_the_host_holds_it(
    const std::map<std::pair<int32_t, int32_t>, int32_t>& drawn) {
  std::map<std::pair<int32_t, int32_t>, int32_t> out;
  const int32_t hatched = drawn.count({3025, 1}) != 0 ? drawn.at({3025, 1}) : 0;
  for (const auto& [k, n] : drawn) {
    const bool drawing = (k.first >= 1 && k.first <= 21) || k.first == 1002 ||
                         (k.first >= 2010 && k.first <= 2012) || k.first == 3015 || k.first == 3025;
    if (!drawing) continue;
    if (k.first == 2010 || k.first == 2012) continue;
    out[{k.first == 3015 ? 3020 : k.first, k.second}] += n;
  }
  out[{2010, 1}] += hatched;
  out[{2011, 0}] += hatched;
  return out;
}

// The text of a text element.
std::u16string text_of(const ELEM_REF& e) {
  const int32_t n = el_datlen(e);
  std::u16string s;
  if (n <= 9) return s;
  std::vector<int32_t> w(static_cast<size_t>(n));
  el_getwords(e, n, 0, w.data());
  std::vector<TEXT16> u(2 * static_cast<size_t>(n - 9) + 1, TX_END);
  std::memcpy(u.data(), w.data() + 9, 4 * static_cast<size_t>(n - 9));
  for (const TEXT16& c : u) {
    if (c.is_end()) break;
    s.push_back(static_cast<char16_t>(c.value()));
  }
  return s;
}

TEST_F(DtSampleXfer, TheFileImportsWithItsDimensionsRebuilt) {
  int32_t st = -1;
  sample_xfer_build(SAMPLE_XFER_NAME, st);
  ASSERT_EQ(st, 0);
  const auto drawn = census(1);
  // Its one area fill is hatched.
  ASSERT_EQ(drawn.count({3025, 1}), 1u);
  ASSERT_EQ(drawn.count({3025, 0}), 0u);
  const auto expected = as_the_host_holds_it(drawn);
  const std::vector<uint8_t> rec =
      read_bytes(std::string(TAVRIN_SOURCE_DIR) + "/installation/DATATRAN/bracket.xfr");
  ASSERT_GT(rec.size(), 108u);
  int32_t a = ut_getmem(0, static_cast<int32_t>(rec.size()), &st);
  ASSERT_NE(a, 0);
  std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
  int32_t len = static_cast<int32_t>(rec.size()), status = -9;
  mf_cvtrec(0, 3, a, len, SAMPLE_XFER_NAME, status);
  rlvmem(&st, a);
  const std::string lines = report_lines(true);
  // Notes only: every element converted.
  EXPECT_EQ(status, 104) << lines;
  EXPECT_NE(lines.find("DTR0161N"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("W "), std::string::npos) << lines;
  const auto got = census(3);
  for (const auto& [k, n] : expected) {
    SCOPED_TRACE(std::to_string(k.first) + "/" + std::to_string(k.second));
    EXPECT_EQ(got.count(k) != 0 ? got.at(k) : 0, n);
  }
  // Each dimension came back with its members: the dimension line with its arrowheads, the
  // extension lines, and the text of the value the builder measured again.
  const int32_t* r = md_recptr(3);
  ASSERT_NE(r, nullptr);
  std::map<int32_t, std::u16string> values;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < r[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF d{3, off};
    if (!el_reflive(d) || el_gettype(d) != 3020) continue;
    const int32_t n = el_datlen(d);
    std::vector<ELEM_REF> m(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) el_getrefs(d, n, 0, m.data());
    std::map<int32_t, int32_t> roles;
    for (const ELEM_REF& e : m) {
      if (e.off == 0) continue;
      if (el_gettype(e) == 1002) values[el_getsubtype(d)] = text_of(e);
      if (el_gettype(e) != 2) continue;
      ++roles[el_getsubtype(e)];
      if (el_getsubtype(e) != 1) continue;
      ELEM_INFO i{};
      int32_t c = 0;
      el_unpack(e, i, c);
      EXPECT_EQ(i.w[6], kArrow);
      EXPECT_EQ(i.w[7], kArrow);
    }
    EXPECT_EQ(roles, (std::map<int32_t, int32_t>{{1, 1}, {2, 1}, {3, 1}}));
  }
  EXPECT_EQ(values, (std::map<int32_t, std::u16string>{{1, u"4.00"}, {2, u"1.75"}}));
}

// The report names the model as written to the host only when the export wrote it: a
// transfer buffer too small for the drawing stops the export, the report says the model was
// not translated, and no line claims it was written.
TEST_F(DtSampleXfer, TheReportNamesTheModelWrittenOnlyWhenItWas) {
  for (const int32_t capacity : {DT_RECWORDS, 100}) {
    SCOPED_TRACE(capacity);
    int32_t st = -1;
    sample_xfer_build(SAMPLE_XFER_NAME, st);
    ASSERT_EQ(st, 0);
    int32_t host[44] = {};
    int32_t words = -1, start = -1;
    char name[20];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, "BRACKET", 7);
    dt_translate(1, DTRPT.report, 3300, 1, 0, host, capacity, 0, 0, 1, words, start, name, st);
    const std::string lines = report_lines();
    const bool fits = capacity == DT_RECWORDS;
    EXPECT_EQ(st, fits ? 104 : 101) << lines;
    EXPECT_EQ(words > 0, fits);
    EXPECT_EQ(lines.find("DTR0013E") != std::string::npos, !fits) << lines;
    EXPECT_EQ(lines.find("DTR0406N Model written to the host: BRACKET") != std::string::npos, fits)
        << lines;
  }
}

}  // namespace
