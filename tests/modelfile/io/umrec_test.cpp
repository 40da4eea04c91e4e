// User-model records for file servers: the EBCDIC prefix, plain and packed records built
// from a model, and the staging of host records in the translation buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmfile.h"
#include "model/mdrec.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfpack.h"
#include "datatran/dttranslate.h"
#include "modelfile/io/mfumrec.h"
#include "remotefs/kfsmem.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/vectol.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

// SetUp runs the start routines ahead of each test, because the tests go through process-wide
// state: the store, the translation buffer and its position, and the call counter.
class UmRec : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_vectolstart();
    mf_writestart();
  }
};

// Puts the word together byte by byte, low byte first, so neither alignment nor the host's byte
// order matters. The bytes 0, 100, 0, 0 give 100 * 256 = 25600.
uint32_t le(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Returns the arena address as an int32_t, the form in which mf_cvtrec takes a record. The block
// has exactly the vector's size, so the length passed along must come from the same vector.
int32_t block_of(const std::vector<uint8_t>& bytes) {
  int32_t st = 0;
  int32_t a = ut_getmem(0, static_cast<int32_t>(bytes.size()), &st);
  std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), bytes.data(), bytes.size());
  return a;
}

}  // namespace

TEST_F(UmRec, EbcdicIsCodePage037WithItsDeviations) {
  // Code page 037 gives D7 81 99 A3 40 C1 BA BB B0 A7 A1 for "Part A[]^x~"; the brackets
  // and the caret deviate, bytes from 0x80 on become 0.
  const char* text = "Part A[]^x~";
  const uint8_t want[] = {0xD7, 0x81, 0x99, 0xA3, 0x40, 0xC1, 0xAD, 0xBD, 0x40, 0xA7, 0xA1};
  // The entries of want are single bytes, so sizeof is also their count, 11; the terminating null
  // of text is not converted.
  for (std::size_t k = 0; k < sizeof want; ++k)
    EXPECT_EQ(mf_toebcdic(static_cast<uint8_t>(text[k])), want[k]) << k;
  EXPECT_EQ(mf_toebcdic(0x80), 0x40) << "bytes from 0x80 on are blanks";
  EXPECT_EQ(mf_toebcdic(0xFF), 0x40);
}

TEST_F(UmRec, RecordsOfAModel) {
  int32_t st = 0;
  strtdr("Part A", &st);
  ASSERT_EQ(st, 0);
  // Flag 4 gives the plain form and 0 the packed one; bit 2 is set in both passes.
  for (int32_t flags : {4, 0}) {
    SCOPED_TRACE(flags);
    int32_t len = 0;
    // The sixth argument lands at the start of the prefix and the fifth in the second name field.
    // len goes in as 0 and comes back as the record's byte length.
    int32_t r = mf_putrec(0, flags | 2, 1, 0, "GROUP-LONG", "Part A", len, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(r, 0);
    const uint8_t* b = arena_as<uint8_t>(static_cast<addr32>(r));
    EXPECT_EQ(b[0], 0xD7);
    EXPECT_EQ(b[5], 0xC1);
    EXPECT_EQ(b[6], 0x40) << "blank padded";
    // The second name is cut to 6 characters: GROUP- is C7 D9 D6 E4 D7 60.
    const uint8_t second[] = {0xC7, 0xD9, 0xD6, 0xE4, 0xD7, 0x60};
    EXPECT_EQ(std::memcmp(b + UM_SECOND, second, 6), 0);
    EXPECT_EQ(b[26], 0);
    EXPECT_EQ(b[27], 0);
    EXPECT_EQ(b[105], 100);
    EXPECT_EQ(le(b + UM_FORM), 25600u);
    // The count covers the 4-byte words behind the prefix, not the prefix itself. Widening to 64
    // bits first keeps the product from wrapping.
    EXPECT_EQ(int64_t{le(b + UM_WORDS)} * 4 + UM_PREFIX, len);
    MF_FILEHDR fh{};
    // The file header follows the prefix directly. It is copied out so that dm_rdhead can decode
    // it on its own, and the counts are then held against the live record of model 1.
    std::memcpy(fh.b, b + UM_PREFIX, MF_FILEHDRLEN);
    MF_HDR hdr{};
    dm_rdhead(1, fh, hdr, st);
    const int32_t* rec = md_recptr(1);
    EXPECT_EQ(hdr.w[MH_ELEMUSED], rec[MR_ELEMEND]);
    EXPECT_EQ(hdr.w[MH_DATAUSED], rec[MR_DATAEND]);
    if (flags == 4) {
      EXPECT_EQ(hdr.w[MH_ELEMPACK], 0);
      EXPECT_EQ(hdr.w[MH_DATAPACK], 0);
      // Unpacked, the two arrays follow each other at 4 bytes a word, so the length can be
      // computed exactly; the packed form can only be required to be shorter.
      EXPECT_EQ(len, UM_ARRAYS + 4 * (rec[MR_ELEMEND] + rec[MR_DATAEND]));
      EXPECT_EQ(std::memcmp(b + UM_ARRAYS, el_hdrp(rec, 1), 4u * rec[MR_ELEMEND]), 0);
    } else {
      EXPECT_GT(hdr.w[MH_ELEMPACK], 0);
      EXPECT_LT(len, UM_ARRAYS + 4 * (rec[MR_ELEMEND] + rec[MR_DATAEND]));
    }
    int32_t z = 0;
    rlvmem(&z, r);
  }
  int32_t len = 0;
  // Handle 7 has no model here: the result is address 0 with status 8, and there is nothing to
  // release.
  EXPECT_EQ(mf_putrec(0, 0, 7, 0, "", "none", len, st), 0);
  EXPECT_EQ(st, 8);
}

TEST_F(UmRec, HostRecordsAreStagedBehindTheirPrefix) {
  // A plain record: copied whole.
  std::vector<uint8_t> plain(108 + 12, 0);
  // Sets the low byte of the word count: 3 words are the 12 bytes behind the 108-byte prefix.
  plain[UM_WORDS] = 3;
  for (int k = 0; k < 12; ++k) plain[108 + k] = static_cast<uint8_t>(k + 1);
  int32_t r = block_of(plain), len = static_cast<int32_t>(plain.size()), st = 0;
  // Staging comes before the version check, so the buffer holds the whole record although the call
  // ends with status 3.
  mf_cvtrec(0, 0, r, len, "h", st);
  EXPECT_EQ(mf_cvtat(), 120);
  EXPECT_EQ(std::memcmp(mf_cvtbuf(), plain.data(), plain.size()), 0);
  EXPECT_EQ(st, 3) << "no file-system entry: host version 0 is refused";
  // A packed record: the prefix, then the stream decompressed behind it.
  std::vector<uint8_t> body(400);
  for (std::size_t k = 0; k < body.size(); ++k) body[k] = static_cast<uint8_t>(k * 7);
  int64_t cap = 0, slen = 0;
  // mf_packsize gives the room to provide for the stream; slen later tells how much of it was
  // used, and just that part is appended to the record.
  mf_packsize(static_cast<int64_t>(body.size()), cap);
  std::vector<uint8_t> stream(static_cast<std::size_t>(cap));
  mf_compress(body.data(), static_cast<int32_t>(body.size()), stream.data(), cap, slen, st);
  ASSERT_EQ(st, 0);
  std::vector<uint8_t> packed(108, 0);
  packed[105] = UM_HOSTPACKED;
  // The count describes the body after decompression, 100 words or 400 bytes, not the length of
  // the stream.
  packed[UM_WORDS] = 100;
  packed.insert(packed.end(), stream.begin(), stream.begin() + slen);
  r = block_of(packed);
  len = static_cast<int32_t>(packed.size());
  mf_cvtrec(0, 0, r, len, "h", st);
  EXPECT_EQ(mf_cvtat(), 108 + 400);
  EXPECT_EQ(std::memcmp(mf_cvtbuf() + 108, body.data(), body.size()), 0);
  // Refused: shorter than the prefix, longer than the buffer, a word count beyond the
  // record, a damaged stream.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> counted = plain;
  // Four words need 16 bytes, but only 12 follow the prefix.
  counted[UM_WORDS] = 4;
  std::vector<uint8_t> damaged = packed;
  damaged[108] = 0;
  const Case cases[] = {{"short", std::vector<uint8_t>(100, 0)},
                        {"long", std::vector<uint8_t>(MF_CVTAREA + 1, 0)},
                        {"count", counted},
                        {"stream", damaged}};
  for (const Case& c : cases) {
    r = block_of(c.bytes);
    len = static_cast<int32_t>(c.bytes.size());
    mf_cvtrec(0, 0, r, len, "h", st);
    EXPECT_EQ(st, 1) << c.what;
    // The packed record before this loop left the position at 508, so 0 shows that a refusal
    // resets it.
    EXPECT_EQ(mf_cvtat(), 0) << c.what;
  }
}

TEST_F(UmRec, RecordsOutOfTheBufferAreBounded) {
  struct Case {
    int32_t words, status, length;
  };
  // The length is 4 * words - 108: 27 words are just the prefix and leave 0, 28 leave 4. Anything
  // below 27 or above 67000 is refused, including INT32_MAX, whose byte count does not fit 32
  // bits.
  const Case cases[] = {{27, 0, 0}, {28, 0, 4}, {67000, 0, 268000 - 108}, {67001, 1, 0},
                        {26, 1, 0}, {-5, 1, 0}, {INT32_MAX, 1, 0}};
  for (const Case& c : cases) {
    int32_t rec = 0, len = -1, st = -7;
    mf_cvtout(c.words, rec, len, st);
    EXPECT_EQ(st, c.status) << c.words;
    if (st == 0) {
      EXPECT_EQ(len, c.length) << c.words;
      int32_t z = 0;
      // A prefix without a body may come back without a block, so the address is tested before the
      // release.
      if (rec != 0) rlvmem(&z, rec);
    }
  }
  uint8_t a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
  int32_t st = 0;
  // Mode 0 copies from the first array to the second, mode 1 the other way; the count is in bytes.
  mf_cpydir(0, a, b, 4, st);
  EXPECT_EQ(b[3], 4);
  b[0] = 9;
  mf_cpydir(1, a, b, 1, st);
  EXPECT_EQ(a[0], 9);
  // A position past the end is cut to the buffer size.
  mf_cvtpos(300000);
  EXPECT_EQ(mf_cvtat(), MF_CVTAREA);
  mf_cvtinit();
  EXPECT_EQ(mf_cvtat(), 0);
}

TEST_F(UmRec, TheTranslationIsAskedOnlyForSoundRecords) {
  std::vector<uint8_t> plain(108 + 8, 0);
  plain[UM_WORDS] = 2;
  int32_t r = block_of(plain), len = static_cast<int32_t>(plain.size()), st = 0;
  // The counter is compared as a difference, so calls made earlier do not matter.
  const int32_t before = dt_translatecalls;
  mf_cvtrec(0, 0, r, len, "h", st);
  EXPECT_EQ(dt_translatecalls, before + 1);
  std::vector<uint8_t> shorter(50, 0);
  r = block_of(shorter);
  len = 50;
  mf_cvtrec(0, 0, r, len, "h", st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(dt_translatecalls, before + 1) << "a refused record is not translated";
  // Mode 1: nothing produced leaves record and length as they were.
  int32_t rec = 77, l = 5;
  mf_cvtrec(1, 0, rec, l, "h", st);
  EXPECT_EQ(st, 3) << "no file-system entry: host version 0 is refused";
  EXPECT_EQ(rec, 77);
  EXPECT_EQ(l, 5);
  EXPECT_EQ(dt_translatecalls, before + 2);
}

TEST_F(UmRec, ProtocolMemoryHoldsTheSameRecord) {
  int32_t st = 0;
  strtdr("Part A", &st);
  ASSERT_EQ(st, 0);
  int32_t l0 = 0, l1 = 0;
  // Flags 6 are 4 | 2, the plain form, so the two records can be compared byte by byte.
  int32_t r0 = mf_putrec(0, 6, 1, 0, "G", "Part A", l0, st);
  ASSERT_EQ(st, 0);
  int32_t before[5], held[5], after[5];
  // Taken with r0 already held, so the rise of one in slot 0 belongs to r1 alone.
  MemStatsGet(before);
  int32_t r1 = mf_putrec(1, 6, 1, 0, "G", "Part A", l1, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(r1, 0);
  MemStatsGet(held);
  EXPECT_EQ(held[0], before[0] + 1);
  ASSERT_EQ(l0, l1);
  EXPECT_EQ(std::memcmp(arena_as<uint8_t>(static_cast<addr32>(r0)),
                        arena_as<uint8_t>(static_cast<addr32>(r1)), static_cast<std::size_t>(l0)),
            0);
  int32_t z = 0;
  // Each record goes back through the routine of its own memory: rlvmem takes the arena address,
  // FreeMem a pointer.
  rlvmem(&z, r0);
  FreeMem(arena_ptr(static_cast<addr32>(r1)));
  MemStatsGet(after);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
}
