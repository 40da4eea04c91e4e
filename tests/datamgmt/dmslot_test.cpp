// The five model-file slots: opening, reading, replacing and releasing model files, the
// statuses of every refusal, and the 112-byte header against bytes laid out by hand.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmwrite.h"
#include "dm_test_fixture.h"

namespace {

// A block of the engine arena holding n bytes (freed at the end of the test).
struct Block {
  int32_t addr = 0;
  explicit Block(int32_t n, uint8_t fill = 0) {
    int32_t st = 0;
    addr = ut_getmem(0, n, &st);
    std::memset(arena_as<uint8_t>(static_cast<addr32>(addr)), fill, static_cast<std::size_t>(n));
  }
  ~Block() {
    int32_t z = 0;
    rlvmem(&z, addr);
  }
  uint8_t* p() const { return arena_as<uint8_t>(static_cast<addr32>(addr)); }
};

void put_be(std::string& b, std::size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

// A model file: a header with the words given and the body bytes.
std::string model_bytes(const std::string& body, int32_t level = 29) {
  std::string b(112, '\0');
  put_be(b, 0, static_cast<uint32_t>(body.size() / 8));
  put_be(b, 36, static_cast<uint32_t>(level));
  std::memcpy(&b[40], "description", 11);
  return b + body;
}

int32_t open_slot(int32_t mode, int32_t kind, const std::string& path, int32_t& slot, MF_HDR& hdr) {
  int32_t st = -1;
  dmofl(&mode, &kind, path.c_str(), &slot, &hdr, &st);
  return st;
}

}  // namespace

using DmSlots = DmTest;

TEST_F(DmSlots, EveryRefusalOfTheSlotTable) {
  const std::string plan = root + "/plan.rvd";
  write_file(plan, model_bytes(std::string(80, 'x')));
  write_file(root + "/short.rvd", std::string(100, '\1'));
  MF_HDR hdr{};
  int32_t slot = -1;

  // Before the start every routine reports 513 and does nothing.
  dmca_start();
  EXPECT_EQ(open_slot(1, 1, plan, slot, hdr), 513);
  int32_t st = -1, zero = 0, sev = 0, one = 1;
  dmclos(&zero, &st);
  EXPECT_EQ(st, 513);
  int64_t sizes[3] = {40, 40, 40}, counts[3] = {};
  Block a(256), b(256);
  int32_t bufs[3] = {a.addr, b.addr, 0};
  dmread(0, 1, sizes, bufs, counts, st);
  EXPECT_EQ(st, 513);
  dmwrit(0, 1, sizes, bufs, st);
  EXPECT_EQ(st, 513);
  dmomfl(&one, &one, root.c_str(), "plan", &slot, &hdr, &st);
  EXPECT_EQ(st, 513);
  char desc[72];
  int32_t fd = 0;
  rdmhed(&one, plan.c_str(), &hdr, desc, &fd, &st);
  EXPECT_EQ(st, 513);
  (void)sev;
  ASSERT_EQ(dm_teststart(), 0);

  // Bad arguments: 531, no slot taken.
  const std::string p255 = root + "/" + std::string(255 - root.size() - 1, 'a');
  ASSERT_EQ(p255.size(), 255u);
  struct Case {
    const char* what;
    int32_t mode, kind;
    std::string path;
    int32_t want;
  } cases[] = {
      {"mode 4", 4, 1, plan, 531},
      {"mode 0", 0, 1, plan, 531},
      {"kind 3", 1, 3, plan, 531},
      {"kind 0", 1, 0, plan, 531},
      {"256 characters", 1, 1, p255 + "b", 531},
      {"255 characters (missing)", 1, 1, p255, 527},
      {"missing", 1, 1, root + "/none.rvd", 527},
      {"replace a missing file", 3, 1, root + "/none.rvd", 527},
      {"create an existing file", 2, 1, plan, 538},
      {"a directory", 1, 1, root, 528},
      {"a header of 100 bytes", 1, 1, root + "/short.rvd", 528},
  };
  const int fds = open_fds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slot = -1;
    EXPECT_EQ(open_slot(c.mode, c.kind, c.path, slot, hdr), c.want);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(dm_openslots(), 0);
  }
  EXPECT_EQ(open_fds(), fds) << "no descriptor left open";

  // Slots 0 to 4, the lowest free first; a sixth gives 533.
  int32_t slots[5];
  for (int32_t k = 0; k < 5; ++k) {
    ASSERT_EQ(open_slot(1, k == 4 ? 2 : 1, plan, slots[k], hdr), 0);
    EXPECT_EQ(slots[k], k);
  }
  EXPECT_EQ(open_slot(1, 1, plan, slot, hdr), 533);
  EXPECT_EQ(hdr.w[0], 10);
  EXPECT_EQ(hdr.w[MH_LEVEL], 29);

  // dmread: three segments, slot 5, a write slot: 531.
  dmread(0, 3, sizes, bufs, counts, st);
  EXPECT_EQ(st, 531);
  dmread(5, 1, sizes, bufs, counts, st);
  EXPECT_EQ(st, 531);
  dmread(0, 0, sizes, bufs, counts, st);
  EXPECT_EQ(st, 531);
  // A null second buffer reads only the first segment.
  bufs[1] = 0;
  dmread(0, 2, sizes, bufs, counts, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(counts[0], 40);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.p()), 40), std::string(40, 'x'));
  // A short segment: 539 with the bytes read; the later one gets 0.
  int64_t big[2] = {60, 40};
  bufs[1] = b.addr;
  dmread(1, 2, big, bufs, counts, st);
  EXPECT_EQ(st, 539);
  EXPECT_EQ(counts[0], 60);
  EXPECT_EQ(counts[1], 20);
  dmread(2, 2, big, bufs, counts, st);  // not read yet: 80 bytes give 60 and 20
  EXPECT_EQ(counts[1], 20);
  // Kind 2 opens the file in dmread, from its first byte.
  int64_t all[1] = {200};
  dmread(4, 1, all, bufs, counts, st);
  EXPECT_EQ(st, 539);
  EXPECT_EQ(counts[0], 192);
  for (int32_t& s : slots) {
    dmclos(&s, &st);
    EXPECT_EQ(st, 0);
  }
  dmclos(&slots[0], &st);
  EXPECT_EQ(st, 531) << "a free slot";
  int32_t five = 5;
  dmclos(&five, &st);
  EXPECT_EQ(st, 531);
  EXPECT_EQ(open_fds(), fds);
}

TEST_F(DmSlots, ReleasingAnUnreadSlotClosesItsFile) {
  const std::string plan = root + "/plan.rvd";
  write_file(plan, model_bytes(std::string(16, 'y')));
  const int fds = open_fds();
  MF_HDR hdr{};
  int32_t slot = -1, st = 0;
  ASSERT_EQ(open_slot(1, 1, plan, slot, hdr), 0);
  EXPECT_EQ(open_fds(), fds + 1);
  EXPECT_GE(dmca.slots[slot].fd, 0);
  dmclos(&slot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(open_fds(), fds);
  EXPECT_EQ(dmca.slots[slot].fd, -1);
  EXPECT_EQ(dmca.slots[slot].mode, -1);
}

TEST_F(DmSlots, RightsWithoutReadOrWrite) {
  const std::string plan = root + "/plan.rvd";
  write_file(plan, model_bytes(std::string(16, 'y')));
  MF_HDR hdr{};
  int32_t slot = -1;
  chmod(plan.c_str(), 0200);
  EXPECT_EQ(open_slot(1, 1, plan, slot, hdr), 528);
  chmod(plan.c_str(), 0400);
  EXPECT_EQ(open_slot(3, 1, plan, slot, hdr), 528);
  EXPECT_EQ(dm_openslots(), 0);
}

// Replacing plan.rvd: the new file is written beside it and renamed over it; plan.tmd is
// its backup name only around that rename.
TEST_F(DmSlots, ReplacingAModelFileKeepsTheOldOneOnEveryFailure) {
  const std::string plan = root + "/plan.rvd";
  const std::string old = model_bytes(std::string(48, 'o'));
  Block seg0(24, 'n'), seg1(24, 'm');
  int64_t sizes[2] = {24, 24};
  int32_t bufs[2] = {seg0.addr, seg1.addr};
  for (int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    struct Step {
      int32_t op;
      int32_t want;
    } steps[] = {{1, 528}, {3, 536}, {5, 534}, {4, 528}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.op);
      write_file(plan, old);
      MF_HDR hdr{};
      hdr.w[MH_LEVEL] = 29;
      int32_t slot = -1, st = -1;
      dm_failinject(s.op, 1);
      st = open_slot(3, kind, plan, slot, hdr);
      if (st == 0) dmwrit(slot, 2, sizes, bufs, st);
      EXPECT_EQ(st, s.want);
      if (slot >= 0) {
        EXPECT_EQ(dm_release(slot), 0);
      }
      EXPECT_EQ(read_file(plan), old) << "byte for byte";
      EXPECT_EQ(names(root), std::vector<std::string>{"plan.rvd"}) << "no backup or new file";
    }
    dm_failinject(0, 0);
    // A stale backup of that name goes; the new file is in place, nothing else.
    write_file(plan, old);
    write_file(root + "/plan.tmd", "stale");
    MF_HDR hdr{};
    hdr.w[MH_LEVEL] = 29;
    int32_t slot = -1, st = -1;
    ASSERT_EQ(open_slot(3, kind, plan, slot, hdr), 0);
    dmwrit(slot, 2, sizes, bufs, st);
    EXPECT_EQ(st, 0);
    dmwrit(slot, 2, sizes, bufs, st);
    EXPECT_EQ(st, 531) << "written once";
    EXPECT_EQ(dm_release(slot), 0);
    EXPECT_EQ(names(root), std::vector<std::string>{"plan.rvd"});
    const std::string now = read_file(plan);
    const std::string body = std::string(24, 'n') + std::string(24, 'm');
    EXPECT_EQ(now.substr(now.size() - 48), body);
    EXPECT_EQ(now.size(), kind == 1 ? 112u + 48u : 48u) << "kind 2 writes no header";
  }
  // dmclos without dmwrit: the old file stays, the new one goes.
  write_file(plan, old);
  MF_HDR hdr{};
  int32_t slot = -1;
  ASSERT_EQ(open_slot(3, 1, plan, slot, hdr), 0);
  EXPECT_EQ(names(root).size(), 2u) << "the new file beside the old one";
  EXPECT_EQ(dm_release(slot), 0);
  EXPECT_EQ(read_file(plan), old);
  EXPECT_EQ(names(root), std::vector<std::string>{"plan.rvd"});
}

TEST_F(DmSlots, CreatingMakesMissingDirectories) {
  const std::string path = root + "/g/s/new.rvd";
  MF_HDR hdr{};
  int32_t slot = -1, st = -1;
  ASSERT_EQ(open_slot(2, 1, path, slot, hdr), 0);
  Block seg(8, 'z');
  int64_t sizes[1] = {8};
  int32_t bufs[1] = {seg.addr};
  dmwrit(slot, 1, sizes, bufs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(dm_release(slot), 0);
  EXPECT_EQ(read_file(path).size(), 120u);
  struct stat sb {};
  ASSERT_EQ(stat((root + "/g").c_str(), &sb), 0);
  EXPECT_TRUE(S_ISDIR(sb.st_mode));
}

TEST_F(DmSlots, BackupNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"plan.rvd", "plan.tmd"}, {"plan.rvo", "plan.tmo"}, {"plan", "plan.TM"},
      {".rvd", ".rvd.TM"},      {"x.rvx", "x.rvx.TM"},    {"/a/b.rvd", "/a/b.tmd"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(dm_backupname(in), want) << in;
}

// The header as the file lays it out: big-endian words, one little-endian word of three
// 4-bit fields, the time written little-endian and read back as a big-endian word 7.
TEST_F(DmSlots, HeaderCodecAgainstBytesLaidOutByHand) {
  std::string b(112, '\0');
  const uint32_t words[10] = {1, 2, 3, 4, 0, 6, 7, 0x01020304u, 9, 21};
  for (int w : {0, 1, 2, 3, 5, 6, 7, 8, 9}) put_be(b, static_cast<std::size_t>(4 * w), words[w]);
  // Little-endian word at 16: bits 28-31 word 10 (-1), 24-27 word 4 (7), 20-23 word 11 (-8).
  const uint32_t packed = (0xFu << 28) | (7u << 24) | (8u << 20);
  for (int k = 0; k < 4; ++k) b[16 + k] = static_cast<char>(packed >> (8 * k));
  std::memcpy(&b[40], "A drawing", 9);
  MF_FILEHDR rec{};
  std::memcpy(rec.b, b.data(), 112);
  MF_HDR hdr{};
  int32_t st = -1;
  dm_rdhead(1, rec, hdr, st);
  EXPECT_EQ(st, 0);
  const int32_t want[12] = {1, 2, 3, 4, 7, 6, 7, 0x01020304, 9, 21, -1, -8};
  for (int w = 0; w < 12; ++w) EXPECT_EQ(hdr.w[w], want[w]) << "word " << w;
  EXPECT_EQ(std::string(hdr.text, 9), "A drawing");

  // Direction 2: the same words back; the time little-endian; the text zero-filled.
  std::memset(hdr.text, 'q', sizeof hdr.text);
  std::memcpy(hdr.text, "short\0rest", 10);
  const uint32_t before = static_cast<uint32_t>(time(nullptr));
  MF_FILEHDR out{};
  std::memset(out.b, 0x55, sizeof out.b);
  dm_rdhead(2, out, hdr, st);
  const uint32_t after = static_cast<uint32_t>(time(nullptr));
  EXPECT_EQ(std::memcmp(out.b, b.data(), 16), 0);
  EXPECT_EQ(std::memcmp(out.b + 16, b.data() + 16, 4), 0) << "low 20 bits zero";
  EXPECT_EQ(std::memcmp(out.b + 20, b.data() + 20, 8), 0);
  const uint32_t t = uint32_t{out.b[28]} | uint32_t{out.b[29]} << 8 | uint32_t{out.b[30]} << 16 |
                     uint32_t{out.b[31]} << 24;
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
  EXPECT_EQ(std::memcmp(out.b + 32, b.data() + 32, 8), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.b + 40), 72), "short" + std::string(67, '\0'));
  // Read back, word 7 is those four bytes big-endian.
  MF_HDR back{};
  dm_rdhead(1, out, back, st);
  EXPECT_EQ(static_cast<uint32_t>(back.w[MH_TIME]), uint32_t{out.b[28]} << 24 |
                                                        uint32_t{out.b[29]} << 16 |
                                                        uint32_t{out.b[30]} << 8 | out.b[31]);
}

TEST_F(DmSlots, HeaderWithoutASlot) {
  const std::string plan = root + "/plan.rvd";
  write_file(plan, model_bytes("body"));
  write_file(root + "/short.rvd", std::string(111, 'x'));
  MF_HDR hdr{};
  char desc[72];
  int32_t fd = -5, st = -1, one = 1, two = 2;
  rdmhed(&one, plan.c_str(), &hdr, desc, &fd, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(std::string(desc, 11), "description");
  rdmhed(&two, plan.c_str(), &hdr, desc, &fd, &st);
  ASSERT_EQ(st, 0);
  ASSERT_GE(fd, 0);
  char rest[8] = {};
  EXPECT_EQ(read(fd, rest, sizeof rest), 4) << "positioned after the header";
  close(fd);
  rdmhed(&one, (root + "/none.rvd").c_str(), &hdr, desc, &fd, &st);
  EXPECT_EQ(st, 1);
  rdmhed(&one, (root + "/short.rvd").c_str(), &hdr, desc, &fd, &st);
  EXPECT_EQ(st, 3);
}
