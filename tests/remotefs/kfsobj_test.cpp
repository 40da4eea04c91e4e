/*
 * Checks the class and type tables of the KFS object code and the lookups by id and by name that
 * read them. rows() holds a second, handwritten copy of the class table, and the first test
 * compares the two index by index, so a new class or a changed order has to be entered in both.
 * The other tests walk the live tables, probe the lookups with odd names and unknown ids, compare
 * the dump text, and make ObjInit run out of memory. They all read the same global tables,
 * kfs_classtable and kfs_typetable, which must be filled before a test body runs.
 */
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kfs_objfixture.h"

namespace {

// One expected class. The name is kept in mixed case and compared in upper case, and an empty
// member list stands for a null list in the live table.
struct ClassRow {
  int32_t id;
  const char* name;
  char type;  // C composite, I integer, T text, U user type, N none
  std::vector<int32_t> members;
  bool any;  // composite with no list
};

// The class table as written down for the protocol, in its order.
const std::vector<ClassRow>& rows() {
  // Built on the first call and kept, so the returned reference stays valid. Row order is part of
  // the expectation: the rows from 1020 stand before those from 1000, and a lookup by a shortened
  // name depends on that.
  static const std::vector<ClassRow> r = {
      {1, "oidCLIENT_REQUEST", 'C', {}, true},
      {2, "oidSERVER_RESPONSE", 'C', {}, true},
      {10, "oidRSP_RESULTS", 'C', {11, 12, 13}, false},
      {11, "oidRSP_REQOID", 'I', {}, false},
      {12, "oidRSP_RETURNCODE", 'I', {}, false},
      {13, "oidRSP_REASONCODE", 'I', {}, false},
      {101, "oidREQ_NOOP", 'N', {}, false},
      {102, "oidREQ_VERSION", 'N', {}, false},
      {202, "oidRSP_VERSION", 'T', {}, false},
      {103, "oidREQ_TRACE", 'I', {}, false},
      {203, "oidRSP_TRACE", 'I', {}, false},
      {104, "oidREQ_ECHOTEST", 'U', {}, false},
      {204, "oidRSP_ECHOTEST", 'U', {}, false},
      {105, "oidREQ_CMDPR", 'T', {}, false},
      {300, "oidREQ_SAMP_ML", 'C', {301, 302}, false},
      {301, "oidREQ_SAMP_ML_GRPNAME", 'T', {}, false},
      {302, "oidREQ_SAMP_ML_SUBNAME", 'T', {}, false},
      {310, "oidRSP_SAMP_ML", 'C', {311, 312, 313}, false},
      {311, "oidRSP_SAMP_ML_RETCD", 'I', {}, false},
      {312, "oidRSP_SAMP_ML_COUNT", 'I', {}, false},
      {313, "oidRSP_SAMP_ML_MATTRS", 'U', {}, false},
      {1020, "oidREQ_GL", 'C', {1021, 1022, 1023, 1024}, false},
      {1021, "oidREQ_GL_LOGNAME", 'T', {}, false},
      {1022, "oidREQ_GL_PASSNAME", 'T', {}, false},
      {1023, "oidREQ_GL_GRPNAME", 'T', {}, false},
      {1024, "oidREQ_GL_SUBNAME", 'T', {}, false},
      {1025, "oidRSP_GL", 'C', {1026, 1027, 1028}, false},
      {1026, "oidRSP_GL_RETCD", 'I', {}, false},
      {1027, "oidRSP_GL_COUNT", 'U', {}, false},
      {1028, "oidRSP_GL_LIST", 'T', {}, false},
      {1000, "oidREQ_GM", 'C', {1001, 1002, 1003, 1004, 1005}, false},
      {1001, "oidREQ_GM_LOGNAME", 'T', {}, false},
      {1002, "oidREQ_GM_PASSNAME", 'T', {}, false},
      {1003, "oidREQ_GM_GRPNAME", 'T', {}, false},
      {1004, "oidREQ_GM_SUBNAME", 'T', {}, false},
      {1005, "oidREQ_GM_MODNAME", 'T', {}, false},
      {1006, "oidRSP_GM", 'C', {1007, 1008, 1009}, false},
      {1007, "oidRSP_GM_RETCD", 'I', {}, false},
      {1008, "oidRSP_GM_COUNT", 'I', {}, false},
      {1009, "oidRSP_GM_MODEL", 'U', {}, false},
      {1010, "oidREQ_PM", 'C', {1011, 1012, 1013, 1014, 1015, 1016, 1017}, false},
      {1011, "oidREQ_PM_LOGNAME", 'T', {}, false},
      {1012, "oidREQ_PM_PASSNAME", 'T', {}, false},
      {1013, "oidREQ_PM_GRPNAME", 'T', {}, false},
      {1014, "oidREQ_PM_SUBNAME", 'T', {}, false},
      {1015, "oidREQ_PM_MODNAME", 'T', {}, false},
      {1016, "oidREQ_PM_COUNT", 'I', {}, false},
      {1017, "oidREQ_PM_MODEL", 'U', {}, false},
      {1018, "oidRSP_PM", 'C', {1019}, false},
      {1019, "oidRSP_PM_RETCD", 'I', {}, false},
      {1029, "oidREQ_DM", 'C', {1030, 1031, 1032, 1033, 1034}, false},
      {1030, "oidREQ_DM_LOGNAME", 'T', {}, false},
      {1031, "oidREQ_DM_PASSNAME", 'T', {}, false},
      {1032, "oidREQ_DM_GRPNAME", 'T', {}, false},
      {1033, "oidREQ_DM_SUBNAME", 'T', {}, false},
      {1034, "oidREQ_DM_MODNAME", 'T', {}, false},
      {1035, "oidRSP_DM", 'C', {1036}, false},
      {1036, "oidRSP_DM_RETCD", 'I', {}, false},
      {1037, "oidREQ_QM", 'C', {1038, 1039, 1040, 1041, 1042}, false},
      {1038, "oidREQ_QM_LOGNAME", 'T', {}, false},
      {1039, "oidREQ_QM_PASSNAME", 'T', {}, false},
      {1040, "oidREQ_QM_GRPNAME", 'T', {}, false},
      {1041, "oidREQ_QM_SUBNAME", 'T', {}, false},
      {1042, "oidREQ_QM_MODNAME", 'T', {}, false},
      {1043, "oidRSP_QM", 'C', {1044}, false},
      {1044, "oidRSP_QM_RETCD", 'I', {}, false},
      {1045, "oidREQ_CR", 'C', {1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053}, false},
      {1046, "oidREQ_CR_LOGNAME", 'T', {}, false},
      {1047, "oidREQ_CR_PASSNAME", 'T', {}, false},
      {1048, "oidREQ_CR_GRPNAME", 'T', {}, false},
      {1049, "oidREQ_CR_SUBNAME", 'T', {}, false},
      {1050, "oidREQ_CR_QGRPNAM", 'T', {}, false},
      {1051, "oidREQ_CR_QSUBNAM", 'T', {}, false},
      {1052, "oidREQ_CR_MODNAME", 'T', {}, false},
      {1053, "oidREQ_CR_QMODNAM", 'T', {}, false},
      {1054, "oidRSP_CR", 'C', {1055}, false},
      {1055, "oidRSP_CR_RETCD", 'I', {}, false},
      {1056, "oidREQ_SF", 'C', {1057, 1058, 1059, 1060, 1061, 1062}, false},
      {1057, "oidREQ_SF_LOGNAME", 'T', {}, false},
      {1058, "oidREQ_SF_PASSNAME", 'T', {}, false},
      {1059, "oidREQ_SF_GRPNAME", 'T', {}, false},
      {1060, "oidREQ_SF_SUBNAME", 'T', {}, false},
      {1061, "oidREQ_SF_MODNAME", 'T', {}, false},
      {1062, "oidREQ_SF_REQUEST", 'T', {}, false},
      {1063, "oidRSP_SF", 'C', {1064}, false},
      {1064, "oidRSP_SF_RETCD", 'I', {}, false},
  };
  return r;
}

// Turns the letter of a row into the type code of the live table. 'N' has no case of its own, so a
// mistyped letter would also come out as odtNONE.
int32_t type_code(char t) {
  switch (t) {
    case 'C': return odtCOMPOSITE;
    case 'I': return odtINTEGER32;
    case 'T': return odtTEXT;
    case 'U': return odtUSERTYPE;
    default: return odtNONE;
  }
}

std::string upper(const char* s) {
  std::string u(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

using KfsObjTableTest = KfsObjTest;

TEST_F(KfsObjTableTest, ClassTableMatchesTheRowsInOrder) {
  const auto& r = rows();
  // Both sizes are asserted before the loop, since one index runs through both tables and a
  // shorter live table would be read past its end.
  ASSERT_EQ(r.size(), 86u);
  ASSERT_EQ(kfs_classtable.count, 86);
  std::set<int32_t> ids;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const KFS_CLASS& e = kfs_classtable.entries[i];
    SCOPED_TRACE(r[i].name);
    EXPECT_EQ(e.id, r[i].id);
    // insert reports false in second when the id is already in the set, so a repeated id fails at
    // its second row.
    EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id";
    EXPECT_EQ(std::string(e.name), upper(r[i].name));
    EXPECT_EQ(e.type, type_code(r[i].type));
    // The same facts are asked for again through the lookups by id, so a right table with a wrong
    // search fails here too.
    EXPECT_EQ(ObjTypeOf(r[i].id), type_code(r[i].type));
    EXPECT_EQ(std::string(ObjClassName(r[i].id)), upper(r[i].name));
    const int32_t* list = ObjMembers(r[i].id);
    if (r[i].members.empty()) {
      EXPECT_EQ(list, nullptr);
    } else {
      // Has to be an assertion that ends the test, because the next line reads through the
      // pointer.
      ASSERT_NE(list, nullptr);
      // A live list carries its length in element 0 and the ids after it. For id 10 that is 3, 11,
      // 12, 13, so the range from list + 1 to list + 4 gives 11, 12, 13.
      EXPECT_EQ(std::vector<int32_t>(list + 1, list + 1 + list[0]), r[i].members);
    }
  }
}

TEST_F(KfsObjTableTest, MemberListsNameKnownIdsWhoseParentListsThem) {
  // Every listed id is known and belongs to exactly the composite that lists it.
  std::map<int32_t, int32_t> parent;
  for (int32_t i = 0; i < kfs_classtable.count; ++i) {
    const KFS_CLASS& e = kfs_classtable.entries[i];
    if (e.members == nullptr) {
      // Only the two outermost composites, request and response, may lack a list; a null list on
      // another composite means its members were forgotten.
      if (e.type == odtCOMPOSITE) {
        EXPECT_TRUE(e.id == 1 || e.id == 2) << e.id;
      }
      continue;
    }
    EXPECT_EQ(e.type, odtCOMPOSITE) << e.id;
    // Counts from 1 up to and including the length, because element 0 is the length itself.
    for (int32_t k = 1; k <= e.members[0]; ++k) {
      EXPECT_TRUE(ObjKnown(e.members[k])) << e.members[k];
      // The map is keyed by the member, so emplace fails when a second list, or the same list
      // again, names that id.
      EXPECT_TRUE(parent.emplace(e.members[k], e.id).second) << e.members[k];
    }
  }
  // Goes the other way, from member to parent, and fetches the list with ObjMembers instead of
  // from the table entry, so the lookup has to lead to the same list.
  for (const auto& [child, p] : parent) {
    const int32_t* list = ObjMembers(p);
    bool found = false;
    for (int32_t k = 1; k <= list[0]; ++k) found = found || list[k] == child;
    EXPECT_TRUE(found);
  }
}

// Two types that the names do not suggest: this count is a user type, while oidRSP_GM_COUNT and
// oidREQ_PM_COUNT are integers, and the request is plain text.
TEST_F(KfsObjTableTest, TypingOddities) {
  EXPECT_EQ(ObjTypeOf(oidRSP_GL_COUNT), odtUSERTYPE);
  EXPECT_EQ(ObjTypeOf(oidREQ_SF_REQUEST), odtTEXT);
}

// In the type table the id equals the type code and both start at 1, so names[6], "odtTEXT",
// belongs to code 7. Code 0 stays free as the answer for an unknown id. Unlike the class names,
// these keep their mixed case.
TEST_F(KfsObjTableTest, TypeTableKeepsItsNamesAndCodes) {
  const char* names[] = {"odtNONE",    "odtCOMPOSITE", "odtUSERTYPE", "odtINTEGER32",
                         "odtFLOAT32", "odtFLOAT64",   "odtTEXT",     "odtZELANMODEL"};
  ASSERT_EQ(kfs_typetable.count, 8);
  for (int32_t i = 0; i < 8; ++i) {
    const KFS_CLASS* e = ObjFindClass(&kfs_typetable, i + 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, i + 1);
    EXPECT_STREQ(e->name, names[i]);
    EXPECT_EQ(e->members, nullptr);
  }
}

struct NameCase {
  std::string name;
  int32_t id;
};

// The search ignores case and accepts a beginning of a name; the first match in table order wins.
// "oidreq_g" therefore gives 1020 and not 1000, whose row comes later, and the empty text, which
// begins every name, gives the first row, 1. No match gives 0.
TEST_F(KfsObjTableTest, IdByNameTable) {
  const NameCase cases[] = {
      {"oidREQ_GL", 1020},
      {"oidreq_g", 1020},
      {"oidRSP", 10},
      {"OIDRSP_GL_RETCD", 1026},
      {"", 1},
      {std::string(40, 'O'), 0},
      // 32 characters that begin with a real name: longer than any name, no match.
      {"oidREQ_SAMP_ML_GRPNAME__________", 0},
      {"nothing", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjIdByName(c.name.c_str()), c.id) << c.name;
  // Tested apart from the table because a std::string cannot be built from a null pointer.
  EXPECT_EQ(ObjIdByName(nullptr), 0);
}

// An unknown id is no error for the lookups: the type is 0, the list is null, and the name is the
// id written as a decimal number, sign included.
TEST_F(KfsObjTableTest, UnknownIds) {
  EXPECT_EQ(ObjTypeOf(999), 0);
  EXPECT_STREQ(ObjClassName(999), "999");
  EXPECT_STREQ(ObjClassName(-7), "-7");
  EXPECT_EQ(ObjMembers(999), nullptr);
  EXPECT_FALSE(ObjKnown(999));
  EXPECT_EQ(ObjFindClass(&kfs_classtable, 999), nullptr);
  EXPECT_STREQ(ObjClassName(1020), "OIDREQ_GL");
}

TEST_F(KfsObjTableTest, HandlerDumpShowsBothTables) {
  char* buf = nullptr;
  std::size_t n = 0;
  std::FILE* f = open_memstream(&buf, &n);
  ObjHandlerDump(f);
  // The stream has to be closed before buf and n are read, as open_memstream only brings them up
  // to date on a flush or close. The buffer then belongs to the test and is freed at the end.
  std::fclose(f);
  char expect[200];
  // The line headed "class" carries the address of the type table and the one headed "instance"
  // that of the class table, each as at least eight upper-case hex digits.
  std::snprintf(expect, sizeof expect,
                "Object Handler subsystem\n  class    table address: %08X\n"
                "  instance table address: %08X\n",
                static_cast<unsigned>(arena_addr(kfs_typetable.entries)),
                static_cast<unsigned>(arena_addr(kfs_classtable.entries)));
  EXPECT_EQ(std::string(buf, n), expect);
  // Without this the text comparison would also pass if arena_addr gave 0 for the table, since
  // both sides use it.
  EXPECT_NE(arena_addr(kfs_classtable.entries), 0u);
  std::free(buf);
}

TEST_F(KfsObjTableTest, InitFailsCleanlyWhenMemoryIsShort) {
  // Copies the table header, not the entries; the pointer in it shows later whether a failed
  // ObjInit replaced the table.
  const KFS_CLASSTBL before = kfs_classtable;
  const KFS_CLASS e{5, "x", odtNONE, nullptr, {}};
  const KFS_CLASSTBL t{1, &e};
  for (int n : {0, 1}) {  // the first copy, then the second
    arena_fail_after(n);
    EXPECT_EQ(ObjInit(&t, &t), KFS_RC_NOMEMORY) << n;
    // Put back inside the loop, so the forced failure covers nothing but the ObjInit call of this
    // pass.
    arena_fail_after(-1);
  }
  EXPECT_EQ(kfs_classtable.entries, before.entries);
  expect_baseline();
}

}  // namespace
