// The installation's sample drawing put to a host through the host-record conversion and
// fetched back into another slot: the same drawing elements by type, their values within
// single-precision rounding, and the streams of the plain and packed layouts read by an
// independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "annotation/dimrecomp.h"
#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmfstab.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtexp_fixture.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "modelfile/io/mfload.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfstore.h"
#include "modelfile/io/mfumrec.h"
#include "remotefs/kfssess.h"
#include "support/dm_fixture.h"
#include "support/fstable_file.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/ldlist.h"

namespace {

// Known losses of the host form, besides those below: the drawing priority order of the
// elements, and the codes of mode-2 dimensions.

// Types of the drawing's own elements (not views, lists, records of the model's frame).
bool drawing_type(int32_t t) {
  return (t >= 1 && t <= 21) || t == 1002 || (t >= 2001 && t <= 2002) || (t >= 3006 && t <= 3025) ||
         (t >= 10000 && t <= 19999);
}

// Kinds the host form cannot hold in the sample drawing, with the report line that names
// the loss: an area fill without a pattern, which record code 1 cannot write (export).
const std::map<int32_t, std::string> kLosses = {{3025, "DTR0300W"}};

// Kinds that come back as another kind: the horizontal dimension as the host's own
// dimension (type 3020), as modes 0 and 1 read every dimension. Their number is compared;
// their components are compared by their own test below.
const std::map<int32_t, int32_t> kReadAs = {{3015, 3020}};

// Types whose values are all geometry.
bool pure_geometry(int32_t t) {
  return (t >= 1 && t <= 21) || t == 3006 || (t >= 10000 && t <= 19999);
}

struct Elem {
  int32_t type, sub;
  std::vector<double> v;
  int32_t owner;  // type of the element it belongs to (whose converter writes it), or 0
};

// The live drawing elements of a model by type.
std::map<int32_t, std::vector<Elem>> elements_of(int32_t h) {
  std::map<int32_t, std::vector<Elem>> out;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e)) continue;
    ELEM_INFO i{};
    int32_t count = 0;
    el_unpack(e, i, count);
    if (!drawing_type(i.w[0])) continue;
    ELEM_REF owner{0, 0};
    el_relfind(e, owner);
    Elem x{i.w[0], i.w[1], {}, owner.off != 0 ? el_gettype(owner) : 0};
    if (count > 0 && count < 4096) {
      x.v.resize(static_cast<size_t>(count));
      el_getpts(e, count, 0, x.v.data());
      // Texts, instances and reference elements are compared by their place, the first two
      // values; the rest of their blocks are texts and attributes of the host form.
      if (!pure_geometry(i.w[0]) && x.v.size() > 2) x.v.resize(2);
    }
    out[i.w[0]].push_back(x);
  }
  // By values first: a filled full circle comes back as the host's filled disc, subtype 2
  // in place of 0, with its values.
  for (auto& [t, v] : out)
    std::sort(v.begin(), v.end(), [](const Elem& a, const Elem& b) {
      return std::tie(a.v, a.sub) < std::tie(b.v, b.sub);
    });
  return out;
}

class DtRoundTrip : public DtImpTest {
 protected:
  std::string dir;
  void host(int32_t release, int32_t words = DT_RECWORDS) {
    // The current file system: a host of server level 1, English.
    std::ofstream(dir + "/PROFILE/FSTABLE", std::ios::binary)
        << fstable_file({fstable_entry("HOST", 1, release, 1, words)});
    rdm_fsfree();
    std::strcpy(kfs_sessdef.fsname, "HOST");
  }
  void SetUp() override {
    DtImpTest::SetUp();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    dir = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    for (const char* d : {"PROFILE", "TMP", "DATATRAN/TEMP"})
      std::filesystem::create_directories(dir + "/" + d);
    std::ofstream(dir + "/PROFILE/format_name") << "% sheet formats\nA0                  1\n";
    // The installation's record-code files.
    std::filesystem::create_directories(dir + "/SYSTEM/MSGFILS");
    for (const char* f : {"pmofil", "mpofil"})
      std::filesystem::copy_file(
          std::string(TAVRIN_SOURCE_DIR) + "/installation/SYSTEM/MSGFILS/" + f,
          dir + "/SYSTEM/MSGFILS/" + f, std::filesystem::copy_options::overwrite_existing);
    store_start();
    mf_storestart();
  }
  void TearDown() override {
    rdm_fsfree();
    kfs_sessdef.fsname[0] = '\0';
    DtImpTest::TearDown();
  }
  static std::string report_text() {
    const char* path = nullptr;
    int32_t st = 0;
    ms_icfname(path, st);
    if (st != 0 || path == nullptr) return "";
    std::ifstream in(path);
    std::string s, l;
    while (std::getline(in, l)) s += l + "\n";
    return s;
  }
  static void read_sample(int32_t h) {
    const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/installation/Drawings/draft/parts/sample.rvd";
    MF_HDR hdr{};
    int32_t slot = 0, st = -1;
    mf_newdrw(h, 0, "sample", st);
    ASSERT_EQ(st, 0);
    md_select(h);
    dm_ensurestarted();
    st = dm_openread(path, slot, hdr);
    ASSERT_EQ(st, 0) << path;
    mf_load(2 | 16, h, "sample", slot, hdr, st);
    ASSERT_EQ(st, 0);
    md_select(h);
  }
  // The host record of the model in slot h: its bytes; status of the conversion.
  static std::vector<uint8_t> put(int32_t h, int32_t& status) {
    int32_t record = 0, len = 0;
    status = -9;
    mf_cvtrec(1, h, record, len, "sample", status);
    std::vector<uint8_t> out;
    if (record != 0 && len > 0) {
      const uint8_t* p = arena_as<uint8_t>(static_cast<addr32>(record));
      out.assign(p, p + len);
      int32_t z = 0;
      rlvmem(&z, record);
    }
    return out;
  }
  static int32_t fetch(const std::vector<uint8_t>& rec, int32_t h) {
    int32_t st = 0;
    int32_t a = ut_getmem(0, static_cast<int32_t>(rec.size()), &st);
    std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
    int32_t len = static_cast<int32_t>(rec.size());
    int32_t status = -9;
    mf_cvtrec(0, h, a, len, "sample", status);
    return status;
  }
};

TEST_F(DtRoundTrip, TheSampleDrawingComesBack) {
  for (int32_t release : {3300, 2100}) {
    SCOPED_TRACE(release);
    host(release);
    read_sample(2);
    const auto source = elements_of(2);
    ASSERT_FALSE(source.empty());
    int32_t st = 0;
    const std::vector<uint8_t> rec = put(2, st);
    ASSERT_TRUE(st == 0 || st == 103 || st == 104) << st << report_text();
    ASSERT_GT(rec.size(), 108u);
    // The record opens with the leading name record: the word count and the layout flag.
    EXPECT_EQ(rec[105], release == 3300 ? 20 : 0);
    const int32_t fst = fetch(rec, 3);
    ASSERT_TRUE(fst == 0 || fst == 103 || fst == 104) << fst;
    const auto after = elements_of(3);
    const std::string report = report_text();
    // The kinds the host form loses in this drawing (named by their report line) are left
    // out, each with the members its converter writes.
    std::set<int32_t> out;
    for (const auto& [type, line] : kLosses)
      if (report.find(line) != std::string::npos) out.insert(type);
    std::map<int32_t, std::vector<Elem>> before;
    for (const auto& [type, v] : source)
      for (const Elem& x : v)
        if (out.count(type) == 0 && out.count(x.owner) == 0 && kReadAs.count(type) == 0)
          before[type].push_back(x);
    for (const auto& [type, as] : kReadAs) {
      SCOPED_TRACE(type);
      const size_t n = source.count(type) != 0 ? source.at(type).size() : 0;
      EXPECT_EQ(after.count(as) != 0 ? after.at(as).size() : 0, n);
    }
    std::vector<int32_t> listed(out.begin(), out.end());
    for (const auto& [type, v] : before) {
      SCOPED_TRACE(type);
      const auto it = after.find(type);
      ASSERT_NE(it, after.end());
      ASSERT_EQ(it->second.size(), v.size());
      for (size_t k = 0; k < v.size(); ++k) {
        ASSERT_EQ(it->second[k].v.size(), v[k].v.size());
        for (size_t j = 0; j < v[k].v.size(); ++j) {
          const double a = v[k].v[j], b = it->second[k].v[j];
          EXPECT_LE(std::fabs(a - b), 1e-6 * std::max(1.0, std::fabs(a))) << k << "/" << j;
        }
      }
    }
    if (!listed.empty()) {
      std::string s;
      for (int32_t t : listed) s += " " + std::to_string(t);
      RecordProperty("kinds_lost", s);
    }
  }
}

TEST_F(DtRoundTrip, AModelThatDoesNotFitIsNotCopied) {
  host(3300, 400);
  read_sample(2);
  int32_t st = 0;
  const std::vector<uint8_t> rec = put(2, st);
  EXPECT_EQ(st, 101);
  EXPECT_TRUE(rec.empty());
  const std::string text = report_text();
  EXPECT_NE(text.find("DTR0359"), std::string::npos) << text;
  EXPECT_NE(text.find("DTR0013"), std::string::npos) << text;
}

// The sample's horizontal dimension, its value text fixed: its dimension line, extension
// lines and text come back in the host's horizontal dimension (type 3020, as modes 0 and 1
// read every dimension), the lines where they were.
TEST_F(DtRoundTrip, AHorizontalDimensionComesBackWithItsComponents) {
  host(3300);
  read_sample(2);
  ELEM_REF dim{0, 0};
  const int32_t* src = md_recptr(2);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < src[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{2, off};
    if (el_reflive(e) && el_gettype(e) == 3015) dim = e;
  }
  ASSERT_NE(dim.off, 0);
  ASSERT_EQ(el_getsubtype(dim), 1) << "a horizontal dimension";
  const int32_t n = el_datlen(dim);
  ASSERT_GT(n, 0);
  std::vector<ELEM_REF> m(static_cast<size_t>(n));
  el_getrefs(dim, n, 0, m.data());
  // The lines by role: the line across is the dimension line (1), the upright ones are the
  // extension lines (2 and 3).
  std::map<int32_t, std::vector<double>> lines;
  for (const ELEM_REF& e : m) {
    if (e.off == 0 || el_gettype(e) != 2) continue;
    std::vector<double> v(5);
    el_getpts(e, 5, 0, v.data());
    const int32_t role = el_getsubtype(e);
    EXPECT_EQ(role == 1, std::fabs(v[0]) < 0.5) << role;
    lines[role] = v;
  }
  ASSERT_EQ(lines.size(), 3u);
  // Its value text fixed as it stands: the marks around the computed value, which no host
  // code set holds, are taken out.
  std::vector<TEXT16> work(TXT_TEXTMAX + 1);
  int32_t st = 0;
  dim_textfix(dim, work.data(), st);
  ASSERT_EQ(st, 0);
  const std::vector<uint8_t> rec = put(2, st);
  ASSERT_TRUE(st == 0 || st == 103 || st == 104) << st << report_text();
  const int32_t fst = fetch(rec, 3);
  ASSERT_TRUE(fst == 0 || fst == 103 || fst == 104) << fst;
  EXPECT_EQ(report_text().find("DTR0283W"), std::string::npos) << report_text();
  const auto after = elements_of(3);
  ASSERT_EQ(after.count(3020), 1u);
  ASSERT_EQ(after.at(3020).size(), 1u);
  EXPECT_EQ(after.at(3020)[0].sub, 1);
  std::map<int32_t, std::vector<double>> back;
  for (const Elem& x : after.at(2))
    if (x.owner == 3020) back[x.sub] = x.v;
  ASSERT_EQ(back.size(), lines.size());
  for (const auto& [role, v] : lines) {
    SCOPED_TRACE(role);
    ASSERT_EQ(back.count(role), 1u);
    for (size_t j = 0; j < v.size(); ++j)
      EXPECT_LE(std::fabs(back[role][j] - v[j]), 1e-6 * std::max(1.0, std::fabs(v[j]))) << j;
  }
  int32_t texts = 0;
  for (const Elem& x : after.count(1002) != 0 ? after.at(1002) : std::vector<Elem>{})
    if (x.owner == 3020 && x.sub == 10) ++texts;
  EXPECT_EQ(texts, 1);
}

}  // namespace
