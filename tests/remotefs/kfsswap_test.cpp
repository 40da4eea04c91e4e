/*
 * Checks the in-place conversion of object messages between host and wire byte order. Trees of
 * Node are rendered by the test's own code in both orders, and TcpSwapMsg has to turn one
 * rendering into the other and back. Fixed byte tables cover the data types, the real class table
 * and messages with wrong lengths. The conversion looks up each id's type, so the tests with
 * made-up ids install their own table first, while the others use the one from the base fixture.
 */
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kfs_objfixture.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsswap.h"

namespace {

using Bytes = std::vector<unsigned char>;

// An object tree as the test sees it: the data bytes exactly as held in host memory.
struct Node {
  int32_t id;
  int32_t type;  // 0: unknown to the table
  Bytes data;
  // Used for composites only; render takes the body from data for the other types.
  std::vector<Node> members;
};

// Shifts the value rather than copying its memory, so the result does not depend on the host.
// 0x01020304 gives 1, 2, 3, 4 when big and 4, 3, 2, 1 otherwise.
void put_word(Bytes& out, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) {
    const int shift = big ? 24 - 8 * i : 8 * i;
    out.push_back(static_cast<unsigned char>(v >> shift));
  }
}

// The independent rendering: headers little-endian for the host or big-endian for the
// wire; on the wire every whole 4-byte group of integer and user-type data reversed.
Bytes render(const Node& n, bool wire) {
  Bytes body;
  if (n.type == odtCOMPOSITE) {
    for (const Node& m : n.members) {
      const Bytes b = render(m, wire);
      body.insert(body.end(), b.begin(), b.end());
    }
  } else {
    body = n.data;
    if (wire && (n.type == odtINTEGER32 || n.type == odtUSERTYPE))
      for (std::size_t k = 0; k + 4 <= body.size(); k += 4) {
        std::swap(body[k], body[k + 3]);
        std::swap(body[k + 1], body[k + 2]);
      }
  }
  Bytes out;
  // The length counts its own 8-byte header, so an object without data has length 8. It is known
  // only once the members are rendered, which is why the body is built first.
  put_word(out, static_cast<uint32_t>(body.size() + 8), wire);
  put_word(out, static_cast<uint32_t>(n.id), wire);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A table with one class of every type: id 20 + type code.
class KfsSwapTest : public KfsObjTest {
 protected:
  // Replaces the class table for the test. A failed ASSERT here returns from this helper only, not
  // from the calling test.
  void use_type_table() {
    for (int32_t t = 1; t <= 8; ++t) {
      types_[t - 1] = {t, "type", t, nullptr, {}};
      classes_[t - 1] = {20 + t, "class", t, nullptr, {}};
    }
    const KFS_CLASSTBL tt{8, types_}, ct{8, classes_};
    ASSERT_EQ(ObjInit(&tt, &ct), 0);
  }
  KFS_CLASS types_[8] = {};
  KFS_CLASS classes_[8] = {};
};

Node random_node(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> pick(0, 8);
  int t = pick(rng);  // 0: an id the table does not know
  if (depth == 0) t = odtCOMPOSITE;
  // Ends the recursion: composites occur at depths 0 to 2, and a would-be composite at depth 3
  // becomes a user-type leaf.
  if (depth >= 3 && t == odtCOMPOSITE) t = odtUSERTYPE;
  Node n{t == 0 ? 999 : 20 + t, t, {}, {}};
  if (t == odtCOMPOSITE) {
    const int count = std::uniform_int_distribution<int>(0, 4)(rng);  // empty ones too
    for (int i = 0; i < count; ++i) n.members.push_back(random_node(rng, depth + 1));
  } else {
    const int len = std::uniform_int_distribution<int>(0, 23)(rng);  // odd lengths too
    for (int i = 0; i < len; ++i) n.data.push_back(static_cast<unsigned char>(rng()));
  }
  return n;
}

// An exact heap copy, so that a sanitizer sees any read past the bytes.
struct Exact {
  explicit Exact(const Bytes& b) : n(b.size()), p(new unsigned char[b.size()]) {
    std::memcpy(p.get(), b.data(), n);
  }
  KFS_MSG* msg() { return reinterpret_cast<KFS_MSG*>(p.get()); }
  Bytes bytes() const { return Bytes(p.get(), p.get() + n); }
  std::size_t n;
  std::unique_ptr<unsigned char[]> p;
};

TEST_F(KfsSwapTest, RandomTreesGoToTheWireAndBack) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "little-endian host";
  use_type_table();
  // The fixed seed makes a failing round repeatable. The distributions may draw differently in
  // another standard library, so a round number is tied to the library it was seen with.
  std::mt19937 rng(119);
  for (int round = 0; round < 500; ++round) {
    const Node tree = random_node(rng, 0);
    const Bytes host = render(tree, false);
    const Bytes wire = render(tree, true);
    Exact buf(host);
    const auto size = static_cast<int32_t>(host.size());
    ASSERT_EQ(TcpSwapMsg(KFS_HOSTTOWIRE, buf.msg(), size), 0) << round;
    ASSERT_EQ(buf.bytes(), wire) << round;
    ASSERT_EQ(TcpSwapMsg(KFS_WIRETOHOST, buf.msg(), size), 0) << round;
    ASSERT_EQ(buf.bytes(), host) << round;
  }
}

TEST_F(KfsSwapTest, DataOfEachTypeOnTheWire) {
  use_type_table();
  const Bytes d = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const struct {
    int32_t type;
    Bytes wire_data;
  } cases[] = {
      {odtINTEGER32, {4, 3, 2, 1, 8, 7, 6, 5, 9, 10}},
      {odtUSERTYPE, {4, 3, 2, 1, 8, 7, 6, 5, 9, 10}},  // 2 trailing bytes untouched
      {odtTEXT, d},                                    // odd length, byte for byte
      {odtFLOAT32, d},
      {odtFLOAT64, d},
      {odtZELANMODEL, d},
      {odtNONE, d},
  };
  for (const auto& c : cases) {
    // Ten data bytes make two whole words and 2 left over. The member is 8 + 10 = 18 long and the
    // top 8 + 18 = 26, and the data starts at offset 16, behind both headers.
    const Node top{20 + odtCOMPOSITE, odtCOMPOSITE, {}, {Node{20 + c.type, c.type, d, {}}}};
    Exact buf(render(top, false));
    ASSERT_EQ(TcpSwapMsg(KFS_HOSTTOWIRE, buf.msg(), static_cast<int32_t>(buf.n)), 0);
    const Bytes got = buf.bytes();
    EXPECT_EQ(Bytes(got.begin() + 16, got.end()), c.wire_data) << c.type;
    const Bytes header = {0, 0, 0, 26, 0, 0, 0, 22, 0, 0, 0, 18, 0, 0, 0,
                          static_cast<unsigned char>(20 + c.type)};
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 16), header) << c.type;
  }
}

TEST_F(KfsSwapTest, RealClassesConvertByTheirTypes) {
  // A text of odd length, a user type with 2 trailing bytes and an unknown id.
  auto msg = std::unique_ptr<KFS_MBUF, void (*)(KFS_MBUF*)>(MsgNew(oidCLIENT_REQUEST), MsgFree);
  ASSERT_EQ(ObjAddField(oidRSP_VERSION, "1.11 ", 5, msg.get()), 0);
  const unsigned char user[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(ObjAddField(oidREQ_ECHOTEST, user, 6, msg.get()), 0);
  ASSERT_EQ(ObjAddField(999, user, 6, msg.get()), 0);
  const Bytes before(msg->data, msg->data + msg->used);
  ASSERT_EQ(TcpSwapMsg(KFS_HOSTTOWIRE, MsgData(msg.get()), msg->used), 0);
  const Bytes wire(msg->data, msg->data + msg->used);
  // The top length is 8 + 13 + 14 + 14 = 49, and 3, 231 is 3 * 256 + 231 = 999. Members are packed
  // without padding: the second starts at offset 21, so its words are not aligned.
  const Bytes expect = {0, 0, 0, 49, 0, 0, 0, 1,                  // top
                        0, 0, 0, 13, 0, 0, 0, 202, '1', '.', '1', '1', ' ',
                        0, 0, 0, 14, 0, 0, 0, 104, 4, 3, 2, 1, 5, 6,
                        0, 0, 0, 14, 0, 0, 3, 231, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(wire, expect);
  ASSERT_EQ(TcpSwapMsg(KFS_WIRETOHOST, MsgData(msg.get()), msg->used), 0);
  EXPECT_EQ(Bytes(msg->data, msg->data + msg->used), before);
}

TEST_F(KfsSwapTest, Swap4) {
  EXPECT_EQ(TcpSwap4(0x01020304u), 0x04030201u);
  EXPECT_EQ(TcpSwap4(TcpSwap4(0xdeadbeefu)), 0xdeadbeefu);
}

// The length is written as given and not taken from the data, so that a test can state a wrong
// one.
Bytes be_obj(uint32_t len, uint32_t id, const Bytes& data = {}) {
  Bytes b;
  put_word(b, len, true);
  put_word(b, id, true);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

struct Bad {
  const char* what;
  Bytes wire;
  int32_t rc;
};

TEST_F(KfsSwapTest, MalformedMessagesFromTheWire) {
  // Lengths are checked against the enclosing object. A member of 13 at offset 8 ends at 21, one
  // past its parent's 20. A length of 0 would never move on to a next member, and 7 cannot hold a
  // header. Four bytes after an empty composite inside a parent of 20 are too few for another
  // header.
  const Bad cases[] = {
      {"member length 0", cat({be_obj(16, 2), be_obj(0, 10)}), KFS_RC_INVALIDOBJID},
      {"member length 7", cat({be_obj(16, 2), be_obj(7, 11)}), KFS_RC_INVALIDOBJID},
      {"member one beyond its parent", cat({be_obj(20, 2), be_obj(13, 11, {0, 0, 0, 1})}),
       KFS_RC_INVALIDOBJID},
      {"nested member beyond its parent",
       cat({be_obj(40, 2), be_obj(20, 10, {}), be_obj(13, 11, {0, 0, 0, 1, 0}), be_obj(8, 101)}),
       KFS_RC_INVALIDOBJID},
      {"top length beyond the buffer", cat({be_obj(24, 2), be_obj(12, 11, {0, 0, 0, 1})}),
       KFS_RC_INVALIDOBJID},
      {"top length below a header", cat({be_obj(4, 2)}), KFS_RC_INVALIDOBJID},
      {"buffer shorter than a header", Bytes{0, 0, 0, 8}, KFS_RC_INVALIDOBJID},
      {"empty composite with bytes after it in its parent",
       cat({be_obj(20, 2), be_obj(8, 10), Bytes{0, 0, 0, 12}}), KFS_RC_INVALIDOBJID},
      // The bytes after an empty top object are not part of the message.
      {"empty top with bytes after it", cat({be_obj(8, 2), be_obj(12, 11, {0, 0, 0, 1})}), 0},
      {"empty nested composites", cat({be_obj(24, 2), be_obj(8, 10), be_obj(8, 1020)}), 0},
  };
  for (const Bad& c : cases) {
    Exact buf(c.wire);
    EXPECT_EQ(TcpSwapMsg(KFS_WIRETOHOST, buf.msg(), static_cast<int32_t>(buf.n)), c.rc) << c.what;
  }
  EXPECT_EQ(TcpSwapMsg(KFS_WIRETOHOST, nullptr, 100), KFS_RC_INVALIDOBJID);
}

TEST_F(KfsSwapTest, EmptyTopKeepsTheBytesAfterIt) {
  // The buffer has 12 bytes but the message ends at 8. ObjLen and ObjId read host order, so they
  // show that the header was converted while the last four bytes stayed as they were.
  Exact buf(cat({be_obj(8, 2), Bytes{1, 2, 3, 4}}));
  ASSERT_EQ(TcpSwapMsg(KFS_WIRETOHOST, buf.msg(), static_cast<int32_t>(buf.n)), 0);
  EXPECT_EQ(ObjLen(buf.msg()), 8);
  EXPECT_EQ(ObjId(buf.msg()), 2);
  EXPECT_EQ(Bytes(buf.p.get() + 8, buf.p.get() + 12), (Bytes{1, 2, 3, 4}));
}

}  // namespace
