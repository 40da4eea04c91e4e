// Drafting settings: the record's file form byte for byte, the readers' refusals that keep
// the record, the defaults, the gate and the accessors' edges.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/units.h"
#include "modelfile/views/mfdraft.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "support/lang_fixture.h"

namespace {

// The end mark is part of the vector, so copying size() units into a record field brings the
// terminator along.
std::vector<TEXT16> t16(const char* s) {  // ASCII text
  std::vector<TEXT16> v;
  for (; *s != '\0'; ++s) v.push_back(TEXT16::of(static_cast<uint8_t>(*s)));
  v.push_back(TX_END);
  return v;
}

// Gives each test an installation with a DRAFT directory, which the tests also write to directly.
// The member dir refers into inst, so inst has to be declared first. The record mf_draftrec is
// global and is not reset here; each test puts it into a known state itself.
class Draft : public ::testing::Test {
 protected:
  LangInstall inst;
  const TempDir& dir = inst.dir;
  void SetUp() override {
    ASSERT_EQ(inst.start(1252), 0);
    mkdir((dir / "DRAFT").c_str(), 0755);
  }
  std::string file(const char* name) const { return dir / (std::string("DRAFT/") + name); }
};

// A record with a value in every field, and its file bytes laid out by hand.
DRAFT_REC sample() {
  // The braces zero the whole record, so the second text and the units behind the short texts
  // match the zero bytes of sample_bytes().
  DRAFT_REC r{};
  r.format = 256;
  auto n = t16("sheetA");
  std::memcpy(r.name, n.data(), n.size() * sizeof(TEXT16));
  r.sheetw = 297.0;
  r.sheeth = 210.0;
  r.lena = 2.5;
  r.lenb = 3.5;
  r.lenc = 25.4;
  r.lend = -1.0;
  auto t = t16("T1");
  std::memcpy(r.text1, t.data(), t.size() * sizeof(TEXT16));
  // The pairs run from (-1, -2) to (-5, 2), so that negative values pass through both packed
  // fields.
  for (int i = 0; i < 5; ++i) r.pairs[i] = DRAFT_PAIR{-(i + 1), i - 2};
  for (int i = 0; i < 6; ++i) r.codes[i] = DRAFT_CODE{1000 + i, {'A', 'B', 'C', char('0' + i)}};
  const uint8_t f[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::memcpy(r.flags, f, 9);
  return r;
}

// Builds the expected file without draft_encode, with offsets written out, so that an encoder and
// decoder sharing the same mistake are still caught. Bytes not set here must be zero in the file.
std::vector<uint8_t> sample_bytes() {
  std::vector<uint8_t> b(DRAFT_BYTES, 0);
  // Shifting the value puts the lowest byte first on a host of either byte order.
  auto le32 = [&](int off, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(off + k)] = uint8_t(v >> (8 * k));
  };
  auto dbl = [&](int off, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    le32(off, uint32_t(v));
    le32(off + 4, uint32_t(v >> 32));
  };
  le32(0, 256);
  const char* n = "sheetA";
  // Text units are stored high byte first, unlike the numbers: the first letter is at byte 5,
  // behind a zero at byte 4. The name field runs from byte 4 to 519, which is 258 units.
  for (int i = 0; n[i] != '\0'; ++i) b[static_cast<std::size_t>(4 + 2 * i + 1)] = uint8_t(n[i]);
  dbl(520, 297.0);
  dbl(528, 210.0);
  dbl(536, 2.5);
  dbl(544, 3.5);
  dbl(552, 25.4);
  dbl(560, -1.0);
  b[569] = 'T';
  b[571] = '1';
  // A pair shares one word, the first number in the low 24 bits and the second in the high 8. Pair
  // 0, (-1, -2), gives 0xFEFFFFFF.
  for (int i = 0; i < 5; ++i)
    le32(1600 + 8 * i, (uint32_t(-(i + 1)) & 0xFFFFFFu) | (uint32_t(i - 2) & 0xFFu) << 24);
  for (int i = 0; i < 6; ++i) {
    le32(1640 + 8 * i, uint32_t(1000 + i));
    std::memcpy(&b[static_cast<std::size_t>(1644 + 8 * i)], "ABC", 3);
    b[static_cast<std::size_t>(1647 + 8 * i)] = uint8_t('0' + i);
  }
  for (int i = 0; i < 9; ++i) b[static_cast<std::size_t>(1688 + i)] = uint8_t(i + 1);
  return b;
}

TEST_F(Draft, GoldenBytesRoundTrip) {
  std::vector<uint8_t> b(DRAFT_BYTES);
  draft_encode(sample(), b.data());
  EXPECT_EQ(b, sample_bytes());
  DRAFT_REC back;
  draft_decode(b.data(), back);
  std::vector<uint8_t> again(DRAFT_BYTES);
  draft_encode(back, again.data());
  EXPECT_EQ(again, b);
  EXPECT_EQ(back.pairs[0].a, -1);
  EXPECT_EQ(back.pairs[0].b, -2);

  // Through the files: write, clear, read back.
  mf_draftrec = sample();
  ASSERT_EQ(mf_draftwrite(t16("golden").data()), 0);
  std::string bytes = read_file(file("golden"));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), sample_bytes());
  // The record is cleared first, so the match below can only come from the file.
  mf_draftstart();
  ASSERT_EQ(mf_draftread(t16("golden").data()), 0);
  draft_encode(mf_draftrec, again.data());
  EXPECT_EQ(again, sample_bytes());
}

TEST_F(Draft, ReadRefusalsKeepTheRecord) {
  mf_draftrec = sample();
  std::vector<uint8_t> before(DRAFT_BYTES), after(DRAFT_BYTES);
  draft_encode(mf_draftrec, before.data());
  std::vector<uint8_t> other(DRAFT_BYTES, 0);
  // Byte 520 is the lowest byte of the sheet width. If a reader filled the record before checking
  // the file, the comparison at the end of the test would show it.
  other[520] = 0x11;  // a sheet width that must not reach the record

  std::string shortfile(other.begin(), other.end() - 1);  // 1703 bytes
  write_file(file("short"), shortfile);
  testing::internal::CaptureStdout();
  EXPECT_EQ(mf_draftread(t16("short").data()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error reading " + file("short") + "\n");

  // The file has its full length again, so only the format word can cause this refusal. Byte 1
  // counts 256 each, hence 2 * 256 = 512.
  other[1] = 2;  // format word 512
  write_file(file("fmt512"), std::string(other.begin(), other.end()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(mf_draftread(t16("fmt512").data()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unexpected file format!\n");

  EXPECT_EQ(mf_draftread(t16("missing").data()), 1);
  EXPECT_EQ(mf_draftread(t16("../escape").data()), 1) << "a name with a separator is refused";
  draft_encode(mf_draftrec, after.data());
  EXPECT_EQ(after, before);
}

TEST_F(Draft, UnterminatedTextFieldsAreCut) {
  std::vector<uint8_t> b(DRAFT_BYTES, 0);
  for (int i = 4; i < 520; i += 2) b[static_cast<std::size_t>(i + 1)] = 'x';
  // The bytes from 568 to 1599 hold two text fields of 516 bytes each, so one loop fills both and
  // leaves neither with an end mark.
  for (int i = 568; i < 1600; i += 2) b[static_cast<std::size_t>(i + 1)] = 'y';
  write_file(file("long"), std::string(b.begin(), b.end()));
  ASSERT_EQ(mf_draftread(t16("long").data()), 0);
  EXPECT_TRUE(mf_draftrec.name[DRAFT_TEXTUNITS - 1].is_end());
  EXPECT_TRUE(mf_draftrec.text1[DRAFT_TEXTUNITS - 1].is_end());
  EXPECT_TRUE(mf_draftrec.text2[DRAFT_TEXTUNITS - 1].is_end());
  // The expected name is 257 letters and the end mark: the reader gives up the last unit of the
  // field for the terminator.
  std::vector<TEXT16> x(DRAFT_TEXTUNITS, TEXT16::of('x'));
  x[DRAFT_TEXTUNITS - 1] = TX_END;
  EXPECT_TRUE(mf_draftisname(x.data()));
}

TEST_F(Draft, FailedWriteKeepsTheOldFile) {
  mf_draftrec = sample();
  ASSERT_EQ(mf_draftwrite(t16("keep").data()), 0);
  std::string old = read_file(file("keep"));
  // A file size limit below the record's size makes the write come up short.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal ignored,
  // the write fails and returns to the caller.
  auto handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the old value can be set again without special rights.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The record now differs from the file, so a file that was overwritten would not match its old
  // content.
  mf_draftrec.sheetw = 1.0;
  testing::internal::CaptureStdout();
  const int32_t st = mf_draftwrite(t16("keep").data());
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // could run into it.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error writing " + file("keep") + "\n");
  EXPECT_EQ(read_file(file("keep")), old);
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir / "DRAFT"))
    entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(Draft, DefaultsWithoutAFileInAMetricSession) {
  double mm = 25.4;
  chunit(&mm);
  // The status only tells that no default file was read; the record is filled with defaults all
  // the same. They follow the session unit: 8.5 * 25.4 = 215.9 and 11 * 25.4 = 279.4.
  EXPECT_NE(mf_draftdef(), 0);
  double w = 0, h = 0, a = 0, b = 0, c = 0, d = 0;
  mf_draftsheet(w, h);
  EXPECT_NEAR(w, 215.9, 1e-9);
  EXPECT_NEAR(h, 279.4, 1e-9);
  mf_draftlenab(a, b);
  mf_draftlencd(c, d);
  EXPECT_NEAR(a, 2.54, 1e-9);
  EXPECT_EQ(a, b);
  EXPECT_NEAR(c, 25.4, 1e-9);
  EXPECT_NEAR(d, 50.8, 1e-9);
  EXPECT_TRUE(mf_draftisname(t16("default").data()));
  int32_t pa = 0, pb = 0;
  mf_draftpair(4, pa, pb);
  EXPECT_EQ(pa, 1);
  EXPECT_EQ(pb, 1);
  // Pairs are numbered 0 to 4, and reading past them gives zeros. The integers run from 0 to 5 and
  // answer -1 outside that range.
  mf_draftpair(5, pa, pb);
  EXPECT_EQ(pa, 0);
  EXPECT_EQ(pb, 0);
  EXPECT_EQ(mf_draftint(5), 0);
  EXPECT_EQ(mf_draftint(6), -1);
  EXPECT_EQ(mf_draftint(-1), -1);

  // The gate hides switches 1 to 4 only.
  EXPECT_EQ(mf_draftflg1(), 0);
  EXPECT_EQ(mf_draftflg6(), 1);
  mf_draftsetflg5(7);
  EXPECT_EQ(mf_draftflg5(), 7);
  mf_draftgate(1);
  // Switch 1 was stored as 1 all along and only read as 0 while the gate was closed. Switch 2
  // stays 0 with the gate open, so that is its stored value.
  EXPECT_EQ(mf_draftflg1(), 1);
  EXPECT_EQ(mf_draftflg2(), 0);

  // A default file, once written, is what the next start reads.
  ASSERT_EQ(mf_draftwrite(t16("default").data()), 0);
  mf_draftstart();
  EXPECT_EQ(mf_draftdef(), 0);
  mf_draftsheet(w, h);
  EXPECT_NEAR(w, 215.9, 1e-9);
}

TEST_F(Draft, SetterEdges) {
  mf_draftstart();
  mf_draftsetpair(0, 0x7FFFFF, -128);
  int32_t a = 0, b = 0;
  mf_draftpair(0, a, b);
  EXPECT_EQ(a, 0x7FFFFF);
  EXPECT_EQ(b, -128);
  // One above the largest value in each field: 0x800000 does not fit 24 signed bits and reads back
  // as -0x800000, and 128 in 8 bits becomes -128.
  mf_draftsetpair(1, 0x800000, 128);  // wraps into the field widths
  mf_draftpair(1, a, b);
  EXPECT_EQ(a, -0x800000);
  EXPECT_EQ(b, -128);
  mf_draftsetpair(5, 9, 9);  // ignored
  mf_draftsetcode(2, "PVXYZ");
  char code[5];
  mf_draftcode(2, code);
  // The name read back need not be the one set: this one is cut to PV and two blanks, while the
  // two-letter name below gets no blanks.
  EXPECT_STREQ(code, "PV  ");
  mf_draftsetcode(3, "AB");
  mf_draftcode(3, code);
  EXPECT_STREQ(code, "AB") << "normal form of a short name";
  mf_draftsetint(6, 4);
  mf_draftsetint(0, 42);
  EXPECT_EQ(mf_draftint(0), 42);
  mf_draftsettext2(t16("second").data());
  EXPECT_TRUE(mf_draftistext2(t16("second").data()));
  // The whole text must match, so a shorter beginning of it is not enough.
  EXPECT_FALSE(mf_draftistext2(t16("secon").data()));
  EXPECT_FALSE(mf_draftistext1(t16("second").data()));
}

}  // namespace
