// The text form of object trees: the dump layout of every type, and its read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "remotefs/kfs_textfixture.h"
#include "remotefs/kfstrace.h"

namespace {

using Dump = KfsTextTest;

// The size comes from the string object and not from a search for a zero, so text with a zero
// inside keeps its full length. The caller frees the result with ObjFree.
KFS_MSG* text_obj(int32_t id, const std::string& text) {
  return ObjNew(id, text.data(), static_cast<int32_t>(text.size()));
}

KFS_MSG* int_obj(int32_t id, int32_t v) {
  return ObjNew(id, &v, 4);
}

TEST_F(Dump, ByteLinesOfTheTwentyAndEightByteExamples) {
  const unsigned char twenty[] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x6A, 0x7B, 0x8C, 0x9D,
                                  0xAE, 0xBF, 0xC0, 0xD1, 0xE2, 0xF3, 0x4A, 0x4B, 0x4C, 0x4D};
  KFS_MSG* a = ObjNew(oidREQ_ECHOTEST, twenty, 20);
  // A line holds 16 bytes in four groups. The second starts at hexadecimal offset 10 and is filled
  // with blanks, so that the character column stays in place. Bytes that are not printable show as
  // dots.
  EXPECT_EQ(dump(a),
            "Length=28\n"
            "Name=OIDREQ_ECHOTEST\n"
            "Data=x'000000  0A1B2C3D 4E5F6A7B 8C9DAEBF C0D1E2F3  *..,=N_j{........*'\n"
            "    +x'000010  4A4B4C4D                             *JKLM            *'\n");
  // Bytes are shown in memory order, so 171 appears as AB000000, as it lies on a little-endian
  // machine.
  const int32_t words[2] = {171, 205};
  KFS_MSG* b = ObjNew(oidRSP_GM_MODEL, words, 8);
  // Byte lines carry no indent at any level.
  EXPECT_EQ(dump(b, 2),
            "        Length=16\n"
            "        Name=OIDRSP_GM_MODEL\n"
            "Data=x'000000  AB000000 CD000000                    *........        *'\n");
  ObjFree(a);
  ObjFree(b);
  expect_baseline();
}

TEST_F(Dump, APartialLastGroupShowsZerosForBytesPastTheData) {
  // Six bytes at the end of a larger block: the dump must not read the two after them.
  std::vector<unsigned char> block(64, 0xEE);
  const unsigned char six[] = {'A', 'B', 'C', 'D', 'E', 'F'};
  // The six bytes end exactly at the end of the 64-byte block (58 + 6). The second group is two
  // bytes short, and those two must be written as 00 without being fetched.
  std::memcpy(block.data() + 58, six, 6);
  EXPECT_EQ(Written([&](std::FILE* out) {
              KFS_MCTX ctx;
              ctx.stream = out;
              DumpHexLines(block.data() + 58, 6, &ctx);
            }),
            "Data=x'000000  41424344 45460000                    *ABCDEF          *'\n");
}

TEST_F(Dump, TextAtLevelTwoAndIntegerAtLevelOne) {
  KFS_MSG* t = text_obj(oidREQ_GL_GRPNAME, "DESIGN          ");
  // The indent is four blanks a level. The blanks at the end of the text are part of the data and
  // stay inside the quotes.
  EXPECT_EQ(dump(t, 2),
            "        Length=24\n"
            "        Name=OIDREQ_GL_GRPNAME\n"
            "        Data='DESIGN          '\n");
  KFS_MSG* i = int_obj(oidREQ_TRACE, -5);
  EXPECT_EQ(dump(i, 1), "    Length=12\n    Name=OIDREQ_TRACE\n    Data=-5\n");
  ObjFree(t);
  ObjFree(i);
}

TEST_F(Dump, LongTextIsCutIntoPiecesAndLimitedByMaxData) {
  std::string text;
  for (int k = 0; k < 300; ++k) text += static_cast<char>('a' + k % 26);
  KFS_MSG* t = text_obj(oidREQ_CMDPR, text);
  // At the limit of 256 characters the pieces are 112, 112 and 32 long, and the remaining 44 of
  // the 300 are reported as skipped. The length line still tells the full size, 300 + 8.
  const std::string expect = "Length=308\nName=OIDREQ_CMDPR\nData='" + text.substr(0, 112) +
                             "'\n    +'" + text.substr(112, 112) + "'\n    +'" +
                             text.substr(224, 32) +
                             "'\n\n    ********** 44 characters of data skipped **********\n\n";
  EXPECT_EQ(dump(t), expect);
  // Unlimited: 112, 112 and 76 characters, nothing skipped.
  TrcSetMaxData(16777216);
  const std::string all = dump(t);
  EXPECT_NE(all.find("    +'" + text.substr(224) + "'\n"), std::string::npos);
  EXPECT_EQ(all.find("skipped"), std::string::npos);
  ObjFree(t);
}

TEST_F(Dump, DeepTextIsLaidOutAsAtLevelTwentyThree) {
  const std::string text(50, 'q');
  KFS_MSG* t = text_obj(oidREQ_CMDPR, text);
  const std::string out = dump(t, 30);
  // The header lines keep the full indent of level 30, 120 blanks, but the data lines stop at that
  // of level 23, 92 blanks. That leaves 20 characters for a piece, 112 less 92, so the 50 are cut
  // into 20, 20 and 10.
  const std::string head(120, ' '), data(92, ' ');
  EXPECT_EQ(out, head + "Length=58\n" + head + "Name=OIDREQ_CMDPR\n" + data + "Data='" +
                     std::string(20, 'q') + "'\n" + data + "    +'" + std::string(20, 'q') +
                     "'\n" + data + "    +'" + std::string(10, 'q') + "'\n");
  ObjFree(t);
}

TEST_F(Dump, EmptyTextTextEndAndPasswords) {
  KFS_MSG* e = text_obj(oidREQ_CMDPR, "");
  // Text of no length has no data line at all, not even an empty quoted one.
  EXPECT_EQ(dump(e), "Length=8\nName=OIDREQ_CMDPR\n");
  // A text ends at its first zero.
  KFS_MSG* z = text_obj(oidREQ_CMDPR, std::string("ab\0cd", 5));
  EXPECT_EQ(dump(z), "Length=13\nName=OIDREQ_CMDPR\nData='ab'\n");
  for (int32_t id : {oidREQ_GL_PASSNAME, oidREQ_GM_PASSNAME, oidREQ_PM_PASSNAME,
                     oidREQ_DM_PASSNAME, oidREQ_QM_PASSNAME, oidREQ_CR_PASSNAME,
                     oidREQ_SF_PASSNAME}) {
    KFS_MSG* p = text_obj(id, "secret1 ");
    const std::string out = dump(p);
    // The asterisks stand in for all eight characters, the blank at the end included. A new
    // password class belongs in the list above, or nothing here would notice it being dumped in
    // the clear.
    EXPECT_NE(out.find("Data='********'\n"), std::string::npos) << id;
    EXPECT_EQ(out.find("secret"), std::string::npos) << id;
    ObjFree(p);
  }
  ObjFree(e);
  ObjFree(z);
}

TEST_F(Dump, ResultFieldsAndNoStream) {
  KFS_MSG* r = int_obj(oidRSP_REQOID, oidREQ_GL);
  // The value is itself a class id, so the dump writes the quoted name of that class in place of
  // the number.
  EXPECT_EQ(dump(r, 2), "        Length=12\n        Name=OIDRSP_REQOID\n        Data='OIDREQ_GL'\n");
  KFS_MSG* c = int_obj(oidRSP_RETURNCODE, 108);
  EXPECT_EQ(dump(c), "Length=12\nName=OIDRSP_RETURNCODE\nData=108\n");
  // With no stream in the context the dump writes nothing and still succeeds.
  KFS_MCTX none;
  EXPECT_EQ(ObjCallMethod(KFS_MDUMP, r, &none, nullptr), 0);
  ObjFree(r);
  ObjFree(c);
  // A member the class table does not know stops the dump with 102 and its report.
  KFS_MBUF* msg = MsgNewRequest();
  ObjAddField(oidREQ_NOOP, nullptr, 0, msg);
  // The builder accepts an id without a class, so the fault first shows in the dump.
  ObjAddField(7777, "abcd", 4, msg);
  testing::internal::CaptureStderr();
  int32_t rc = 0;
  const std::string out = dump(MsgData(msg), 0, &rc);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, KFS_RC_INVALIDOBJID);
  // What was written before the failure stays: the request header with its full length of 28 (8 +
  // 8 + 12) and the first member. Nothing is printed for the unknown one.
  EXPECT_EQ(out, "Length=28\nName=OIDCLIENT_REQUEST\n    Length=8\n    Name=OIDREQ_NOOP\n");
  EXPECT_NE(err.find("Unsupported object 7777"), std::string::npos) << err;
  MsgFree(msg);
}

// A tree: a client request holding a get-list composite of three texts, and one object of
// each further type.
KFS_MBUF* sample_request() {
  KFS_MBUF* gl = MsgNew(oidREQ_GL);
  // The three texts take 16, 24 and 12 bytes with their headers, which makes the composite 60
  // bytes long. The test below looks for that number.
  ObjAddField(oidREQ_GL_LOGNAME, "MILLER  ", 8, gl);
  ObjAddField(oidREQ_GL_GRPNAME, "DESIGN          ", 16, gl);
  ObjAddField(oidREQ_GL_SUBNAME, "A1  ", 4, gl);
  KFS_MBUF* msg = MsgNewRequest();
  // The composite is not freed here or by the caller, which frees the finished message alone.
  MsgAppend(msg, gl);
  ObjAddField(oidREQ_NOOP, nullptr, 0, msg);
  const int32_t v = -123456;
  ObjAddField(oidREQ_TRACE, &v, 4, msg);
  std::string bytes;
  // Steps of 37 run through the byte values and wrap at 256, so printable and unprintable bytes
  // are mixed. 70 bytes make four full lines and one of 6, whose last group is incomplete.
  for (int k = 0; k < 70; ++k) bytes += static_cast<char>(k * 37);
  ObjAddField(oidREQ_ECHOTEST, bytes.data(), 70, msg);
  // Longer than one piece, so the dump needs a continuation line and the reader has to join the
  // parts again.
  const std::string cmd(130, 'C');
  ObjAddField(oidREQ_CMDPR, cmd.data(), 130, msg);
  return msg;
}

TEST_F(Dump, EveryTypeAndAThreeLevelTreeReadBackByteForByte) {
  // Lifts the limit so that no data can be skipped: what a dump leaves out cannot be read back.
  TrcSetMaxData(16777216);
  KFS_MBUF* msg = sample_request();
  // A value that the dump does not return on success, so the check below fails if the code is not
  // stored.
  int32_t rc = -9;
  const std::string text = dump(MsgData(msg), 0, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_NE(text.find("    Length=60\n    Name=OIDREQ_GL\n        Length=16\n"), std::string::npos)
      << text;
  KFS_MBUF* back = nullptr;
  ASSERT_EQ(read_script(text, back), 0) << text;
  EXPECT_EQ(bytes_of(back), bytes_of(msg));
  MsgFree(back);
  MsgFree(msg);
  expect_baseline();
}

TEST_F(Dump, FloatAndModelTypesReadBack) {
  // Classes of the three byte types the protocol's table leaves unused.
  std::vector<KFS_CLASS> types(kfs_typetable.entries, kfs_typetable.entries + kfs_typetable.count);
  std::vector<KFS_CLASS> classes(kfs_classtable.entries,
                                 kfs_classtable.entries + kfs_classtable.count);
  const struct {
    int32_t id;
    const char* name;
    int32_t type;
  } extra[] = {{5001, "XF32", odtFLOAT32}, {5002, "XF64", odtFLOAT64}, {5003, "XMDL", odtZELANMODEL}};
  for (const auto& e : extra) {
    // Zeroed, so the class has no methods and no member list of its own and takes its methods from
    // its type.
    KFS_CLASS c{};
    c.id = e.id;
    std::strcpy(c.name, e.name);
    c.type = e.type;
    classes.push_back(c);
  }
  const KFS_CLASSTBL t{static_cast<int32_t>(types.size()), types.data()};
  const KFS_CLASSTBL c{static_cast<int32_t>(classes.size()), classes.data()};
  ASSERT_EQ(ObjInit(&t, &c), 0);
  KFS_MBUF* msg = MsgNewRequest();
  const float f = 1.5f;
  const double d = -2.25;
  ObjAddField(5001, &f, 4, msg);
  ObjAddField(5002, &d, 8, msg);
  // 13 bytes do not fill the last group of four, so the reader must drop three padding bytes by
  // the object's length.
  ObjAddField(5003, "model bytes!!", 13, msg);
  const std::string text = dump(MsgData(msg));
  KFS_MBUF* back = nullptr;
  ASSERT_EQ(read_script(text, back), 0) << text;
  EXPECT_EQ(bytes_of(back), bytes_of(msg));
  MsgFree(back);
  MsgFree(msg);
}

TEST_F(Dump, RequestIdsPasswordsAndEmptyTextsOnTheWayBack) {
  // The dumped request id is quoted and reads back as 0; a bare name reads as its id.
  KFS_MBUF* back = nullptr;
  ASSERT_EQ(read_script("Length=12\nName=OIDRSP_REQOID\nData='OIDREQ_GL'\n", back), 0);
  // Starts at -1 so that the expected 0 must really have been read from the object.
  int32_t id = -1;
  ObjGetInt(MsgData(back), id);
  EXPECT_EQ(id, 0);
  MsgFree(back);
  // The blanks after a bare name do not count as part of it.
  ASSERT_EQ(read_script("Length=12\nName=OIDRSP_REQOID\nData=OIDREQ_GL   \n", back), 0);
  ObjGetInt(MsgData(back), id);
  EXPECT_EQ(id, oidREQ_GL);
  MsgFree(back);
  // A password reads back as its asterisks.
  KFS_MBUF* gl = MsgNew(oidREQ_GL);
  ObjAddField(oidREQ_GL_PASSNAME, "topsecr ", 8, gl);
  const std::string text = dump(MsgData(gl));
  // The dump holds only asterisks, so the real password is lost and a message read back from it
  // carries eight asterisks as its password.
  ASSERT_EQ(read_script(text, back), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ObjData(ObjFirstMember(MsgData(back)))), 8),
            "********");
  MsgFree(back);
  MsgFree(gl);
  // An empty text needs its empty quoted line; without it the next length line is out of
  // sequence.
  const std::string two = "Length=24\nName=OIDREQ_GL\nLength=8\nName=OIDREQ_GL_LOGNAME\n"
                          "Data=''\nLength=8\nName=OIDREQ_GL_GRPNAME\nData=''\n";
  // Two empty texts of 8 bytes each and the composite's own header make the 24.
  ASSERT_EQ(read_script(two, back), 0);
  EXPECT_EQ(ObjLen(MsgData(back)), 24);
  MsgFree(back);
  EXPECT_EQ(read_script("Length=24\nName=OIDREQ_GL\nLength=8\nName=OIDREQ_GL_LOGNAME\n"
                        "Length=8\nName=OIDREQ_GL_GRPNAME\nData=''\n",
                        back),
            KFS_RC_SEQUENCEERROR);
  expect_baseline();
}

TEST_F(Dump, BlankCommentAndCommandLinesBetweenDataLines) {
  KFS_MBUF* back = nullptr;
  testing::internal::CaptureStdout();
  // All eight lines are counted, skipped ones included, so the number at the end is 8. A command
  // line among them runs at once, while the message is still being read.
  ASSERT_EQ(read_script("\n* a comment\nLength=12\n   \n!MSG between\nName=OIDREQ_TRACE\n"
                        "   * another\n    Data=77   \n",
                        back),
            0);
  // The command line ran where it stood.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Message received:\nbetween\n");
  int32_t v = 0;
  ObjGetInt(MsgData(back), v);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(ScrLineNo(), 8);
  MsgFree(back);
}

// One faulty script with the code it must give. The scripts are short, so the line numbers in the
// reports can be counted by eye.
struct Damaged {
  const char* what;
  const char* script;
  int32_t code;
  const char* report;  // a line the failure report holds ("" for none)
};

TEST_F(Dump, DamagedScriptsGiveTheirCodeAndReport) {
  // The lengths carry many of these faults. A text of length 10 has room for 2 characters and gets
  // 3; a composite of 20 leaves 12 bytes for a member that claims 13. Input that ends where a
  // length line is due gives -1, but once an object has been started the same end gives 108.
  const Damaged cases[] = {
      {"line without =", "Length=12\nName=OIDREQ_TRACE\nData 5\n", 108, ""},
      {"named line for a continuation",
       "Length=20\nName=OIDREQ_CMDPR\nData='abcd'\nData='efgh'\n", 108, ""},
      {"wrong name", "Length=12\nName=OIDREQ_TRACE\nDatum=5\n", 109, ""},
      {"text longer than its length", "Length=10\nName=OIDREQ_CMDPR\nData='abc'\n", 109, ""},
      {"unknown class", "Length=12\nName=NOSUCHCLASS\nData=1\n", 102, ""},
      {"member outside its list",
       "Length=20\nName=OIDREQ_GL\nLength=12\nName=OIDREQ_TRACE\nData=1\n", 104,
       "KFS: Unexpected nested object OIDREQ_TRACE at\nKFS: line number 4 in file\n"},
      {"length of 7", "Length=7\nName=OIDREQ_NOOP\n", 108, ""},
      {"length not a number", "Length=ten\nName=OIDREQ_NOOP\n", 108, ""},
      {"member past its composite",
       "Length=20\nName=OIDREQ_GL\nLength=13\nName=OIDREQ_GL_LOGNAME\nData='abcde'\n", 108,
       "KFS: Incomplete message at\nKFS: line number 4 in file\n"},
      {"member length 0", "Length=20\nName=OIDREQ_GL\nLength=0\nName=OIDREQ_GL_LOGNAME\n", 108,
       ""},
      {"piece without quotes", "Length=12\nName=OIDREQ_CMDPR\nData=abcd\n", 108, ""},
      {"one-character piece", "Length=9\nName=OIDREQ_CMDPR\nData='\n", 108, ""},
      {"hex group 12G4", "Length=12\nName=OIDREQ_ECHOTEST\nData=x'000000  12G45678  *....*'\n",
       108, ""},
      {"short hex group", "Length=12\nName=OIDREQ_ECHOTEST\nData=x'000000  1234  *..*'\n", 108,
       ""},
      {"input ends inside an object", "Length=24\nName=OIDREQ_GL\nLength=16\nName=OIDREQ_GL_LOGNAME\n",
       108, "KFS: Incomplete message at\n"},
      {"input ends at a member's length line", "Length=24\nName=OIDREQ_GL\n", -1, ""},
      {"input ends at a name line", "Length=24\n", 108, ""},
      {"input ends at the top length line", "* only a comment\n", -1, ""},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.what);
    // The line count must start again for each script, since the expected reports name lines
    // counted from its beginning.
    kfs_scrstart();
    testing::internal::CaptureStderr();
    KFS_MBUF* back = nullptr;
    EXPECT_EQ(read_script(c.script, back), c.code);
    const std::string err = testing::internal::GetCapturedStderr();
    // The half-filled buffer has been freed by read_script, so there is nothing for the caller to
    // free.
    EXPECT_EQ(back, nullptr);
    if (*c.report != '\0') {
      EXPECT_NE(err.find(c.report), std::string::npos) << err;
    }
  }
  expect_baseline();
}

TEST_F(Dump, ALengthLargerThanTheMembersTakesTheNextObject) {
  KFS_MBUF* back = nullptr;
  testing::internal::CaptureStderr();
  // The members meant for the composite end after 20 of its 40 bytes. The reader goes by the
  // length, takes the object that follows as one more member and finds it missing from the list.
  EXPECT_EQ(read_script("Length=40\nName=OIDREQ_GL\nLength=12\nName=OIDREQ_GL_LOGNAME\n"
                        "Data='abcd'\nLength=12\nName=OIDREQ_TRACE\nData=3\n",
                        back),
            KFS_RC_FOREIGNOBJECT);
  // Read and dropped, to end the capture.
  testing::internal::GetCapturedStderr();
  expect_baseline();
}

TEST_F(Dump, HexLinesDropBytesBeyondTheLength) {
  // The 6-byte dump's line shows 8 bytes; reading it back keeps 6.
  KFS_MBUF* back = nullptr;
  ASSERT_EQ(read_script("Length=14\nName=OIDREQ_ECHOTEST\n"
                        "Data=x'000000  41424344 45460000                    *ABCDEF          *'\n",
                        back),
            0);
  // 14 less the header leaves 6 bytes, so the two zeros that fill up the group are dropped.
  EXPECT_EQ(ObjLen(MsgData(back)), 14);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ObjData(MsgData(back))), 6), "ABCDEF");
  MsgFree(back);
  unsigned char bytes[16];
  // The result is the number of bytes stored. The first column is the offset and is not data,
  // small and capital digits may be mixed, and the character column ends the scan.
  EXPECT_EQ(ParseHexLine("000010  0A0b0C0D *x*", bytes), 4);
  EXPECT_EQ(bytes[1], 0x0B);
  EXPECT_EQ(ParseHexLine("000000", bytes), 0);
  // Five groups would be 20 bytes. Storing stops at 16, which is all that the caller's buffer
  // holds.
  EXPECT_EQ(ParseHexLine("000000  00000000 00000000 00000000 00000000 00000000", bytes), 16);
}

TEST_F(Dump, LongScriptLinesAreReadInPieces) {
  const std::string line(150, 'x');
  const std::string script = line + "\n";
  std::FILE* in = fmemopen(const_cast<char*>(script.data()), script.size(), "r");
  char buf[200];
  ASSERT_EQ(ScrNextData(in, sizeof buf, buf), 0);
  // The buffer has room for 200, yet a single read gives 119 characters at most. The other 31 of
  // the 150 come with the next call.
  EXPECT_EQ(std::string(buf), std::string(119, 'x'));
  ASSERT_EQ(ScrNextData(in, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf), std::string(31, 'x'));
  EXPECT_EQ(ScrNextData(in, sizeof buf, buf), KFS_RC_EOF);
  // Each piece counts as a line, so one long line moves the number on by two. The failed read at
  // the end adds nothing.
  EXPECT_EQ(ScrLineNo(), 2);
  std::fclose(in);
  // The maximum length bounds the line too.
  const std::string s2 = "abcdefghij\n";
  in = fmemopen(const_cast<char*>(s2.data()), s2.size(), "r");
  char small[5];
  ASSERT_EQ(ScrNextData(in, sizeof small, small), 0);
  // Four characters and the closing zero fill the buffer of five.
  EXPECT_STREQ(small, "abcd");
  std::fclose(in);
}

TEST_F(Dump, ScriptLinesAreTracedUnderScript) {
  TrcSetState(TRC_SCRIPT);
  const std::string script = "* c\nLength=8\n";
  std::FILE* in = fmemopen(const_cast<char*>(script.data()), script.size(), "r");
  char buf[121];
  ASSERT_EQ(ScrNextData(in, sizeof buf, buf), 0);
  std::fclose(in);
  TrcSetState(0);
  // One call returned the length line, but the comment line skipped on the way is traced too,
  // under its own number.
  EXPECT_NE(trace_text().find("1: * c\n2: Length=8\n"), std::string::npos) << trace_text();
}

}  // namespace
