#include "remotefs/kfsobj.h"

#include <cstring>

#include "base/arena.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfsdump.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsparse.h"
#include "remotefs/kfssamp.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstxn.h"

KFS_CLASSTBL kfs_typetable;
KFS_CLASSTBL kfs_classtable;

namespace {

// Allowed-member lists: a count word, then the ids.
const int32_t kResults[] = {3, 11, 12, 13};
const int32_t kSampMl[] = {2, 301, 302};
const int32_t kRspSampMl[] = {3, 311, 312, 313};
const int32_t kGl[] = {4, 1021, 1022, 1023, 1024};
const int32_t kRspGl[] = {3, 1026, 1027, 1028};
const int32_t kGm[] = {5, 1001, 1002, 1003, 1004, 1005};
const int32_t kRspGm[] = {3, 1007, 1008, 1009};
const int32_t kPm[] = {7, 1011, 1012, 1013, 1014, 1015, 1016, 1017};
const int32_t kRspPm[] = {1, 1019};
const int32_t kDm[] = {5, 1030, 1031, 1032, 1033, 1034};
const int32_t kRspDm[] = {1, 1036};
const int32_t kQm[] = {5, 1038, 1039, 1040, 1041, 1042};
const int32_t kRspQm[] = {1, 1044};
const int32_t kCr[] = {8, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053};
const int32_t kRspCr[] = {1, 1055};
const int32_t kSf[] = {6, 1057, 1058, 1059, 1060, 1061, 1062};
const int32_t kRspSf[] = {1, 1064};

constexpr int32_t C = odtCOMPOSITE, I = odtINTEGER32, T = odtTEXT, U = odtUSERTYPE, N = odtNONE;

struct Row {
  int32_t id;
  const char* name;
  int32_t type;
  const int32_t* members;
};

// The class table in its fixed order.
const Row kClassRows[] = {
    {1, "oidCLIENT_REQUEST", C, nullptr},
    {2, "oidSERVER_RESPONSE", C, nullptr},
    {10, "oidRSP_RESULTS", C, kResults},
    {11, "oidRSP_REQOID", I, nullptr},
    {12, "oidRSP_RETURNCODE", I, nullptr},
    {13, "oidRSP_REASONCODE", I, nullptr},
    {101, "oidREQ_NOOP", N, nullptr},
    {102, "oidREQ_VERSION", N, nullptr},
    {202, "oidRSP_VERSION", T, nullptr},
    {103, "oidREQ_TRACE", I, nullptr},
    {203, "oidRSP_TRACE", I, nullptr},
    {104, "oidREQ_ECHOTEST", U, nullptr},
    {204, "oidRSP_ECHOTEST", U, nullptr},
    {105, "oidREQ_CMDPR", T, nullptr},
    {300, "oidREQ_SAMP_ML", C, kSampMl},
    {301, "oidREQ_SAMP_ML_GRPNAME", T, nullptr},
    {302, "oidREQ_SAMP_ML_SUBNAME", T, nullptr},
    {310, "oidRSP_SAMP_ML", C, kRspSampMl},
    {311, "oidRSP_SAMP_ML_RETCD", I, nullptr},
    {312, "oidRSP_SAMP_ML_COUNT", I, nullptr},
    {313, "oidRSP_SAMP_ML_MATTRS", U, nullptr},
    {1020, "oidREQ_GL", C, kGl},
    {1021, "oidREQ_GL_LOGNAME", T, nullptr},
    {1022, "oidREQ_GL_PASSNAME", T, nullptr},
    {1023, "oidREQ_GL_GRPNAME", T, nullptr},
    {1024, "oidREQ_GL_SUBNAME", T, nullptr},
    {1025, "oidRSP_GL", C, kRspGl},
    {1026, "oidRSP_GL_RETCD", I, nullptr},
    {1027, "oidRSP_GL_COUNT", U, nullptr},
    {1028, "oidRSP_GL_LIST", T, nullptr},
    {1000, "oidREQ_GM", C, kGm},
    {1001, "oidREQ_GM_LOGNAME", T, nullptr},
    {1002, "oidREQ_GM_PASSNAME", T, nullptr},
    {1003, "oidREQ_GM_GRPNAME", T, nullptr},
    {1004, "oidREQ_GM_SUBNAME", T, nullptr},
    {1005, "oidREQ_GM_MODNAME", T, nullptr},
    {1006, "oidRSP_GM", C, kRspGm},
    {1007, "oidRSP_GM_RETCD", I, nullptr},
    {1008, "oidRSP_GM_COUNT", I, nullptr},
    {1009, "oidRSP_GM_MODEL", U, nullptr},
    {1010, "oidREQ_PM", C, kPm},
    {1011, "oidREQ_PM_LOGNAME", T, nullptr},
    {1012, "oidREQ_PM_PASSNAME", T, nullptr},
    {1013, "oidREQ_PM_GRPNAME", T, nullptr},
    {1014, "oidREQ_PM_SUBNAME", T, nullptr},
    {1015, "oidREQ_PM_MODNAME", T, nullptr},
    {1016, "oidREQ_PM_COUNT", I, nullptr},
    {1017, "oidREQ_PM_MODEL", U, nullptr},
    {1018, "oidRSP_PM", C, kRspPm},
    {1019, "oidRSP_PM_RETCD", I, nullptr},
    {1029, "oidREQ_DM", C, kDm},
    {1030, "oidREQ_DM_LOGNAME", T, nullptr},
    {1031, "oidREQ_DM_PASSNAME", T, nullptr},
    {1032, "oidREQ_DM_GRPNAME", T, nullptr},
    {1033, "oidREQ_DM_SUBNAME", T, nullptr},
    {1034, "oidREQ_DM_MODNAME", T, nullptr},
    {1035, "oidRSP_DM", C, kRspDm},
    {1036, "oidRSP_DM_RETCD", I, nullptr},
    {1037, "oidREQ_QM", C, kQm},
    {1038, "oidREQ_QM_LOGNAME", T, nullptr},
    {1039, "oidREQ_QM_PASSNAME", T, nullptr},
    {1040, "oidREQ_QM_GRPNAME", T, nullptr},
    {1041, "oidREQ_QM_SUBNAME", T, nullptr},
    {1042, "oidREQ_QM_MODNAME", T, nullptr},
    {1043, "oidRSP_QM", C, kRspQm},
    {1044, "oidRSP_QM_RETCD", I, nullptr},
    {1045, "oidREQ_CR", C, kCr},
    {1046, "oidREQ_CR_LOGNAME", T, nullptr},
    {1047, "oidREQ_CR_PASSNAME", T, nullptr},
    {1048, "oidREQ_CR_GRPNAME", T, nullptr},
    {1049, "oidREQ_CR_SUBNAME", T, nullptr},
    {1050, "oidREQ_CR_QGRPNAM", T, nullptr},
    {1051, "oidREQ_CR_QSUBNAM", T, nullptr},
    {1052, "oidREQ_CR_MODNAME", T, nullptr},
    {1053, "oidREQ_CR_QMODNAM", T, nullptr},
    {1054, "oidRSP_CR", C, kRspCr},
    {1055, "oidRSP_CR_RETCD", I, nullptr},
    {1056, "oidREQ_SF", C, kSf},
    {1057, "oidREQ_SF_LOGNAME", T, nullptr},
    {1058, "oidREQ_SF_PASSNAME", T, nullptr},
    {1059, "oidREQ_SF_GRPNAME", T, nullptr},
    {1060, "oidREQ_SF_SUBNAME", T, nullptr},
    {1061, "oidREQ_SF_MODNAME", T, nullptr},
    {1062, "oidREQ_SF_REQUEST", T, nullptr},
    {1063, "oidRSP_SF", C, kRspSf},
    {1064, "oidRSP_SF_RETCD", I, nullptr},
};

const char* const kTypeNames[] = {"odtNONE",      "odtCOMPOSITE", "odtUSERTYPE", "odtINTEGER32",
                                  "odtFLOAT32",   "odtFLOAT64",   "odtTEXT",     "odtZELANMODEL"};

constexpr int32_t kClassCount = static_cast<int32_t>(sizeof kClassRows / sizeof kClassRows[0]);
constexpr int32_t kTypeCount = 8;

KFS_CLASS make_entry(int32_t id, const char* name, int32_t type, const int32_t* members) {
  KFS_CLASS e{};
  e.id = id;
  KfsStrCopy(e.name, name, KFS_CLASSNAMEMAX);
  e.type = type;
  e.members = members;
  return e;
}

// One GetMem block holding a copy of the table's entries; null when memory is short.
KFS_CLASS* copy_entries(const KFS_CLASSTBL* table) {
  if (table == nullptr || table->count <= 0 || table->entries == nullptr) return nullptr;
  const auto bytes = static_cast<int32_t>(sizeof(KFS_CLASS)) * table->count;
  auto* copy = static_cast<KFS_CLASS*>(kfs_getblock(bytes));
  if (copy != nullptr)
    std::memcpy(copy, table->entries, static_cast<std::size_t>(bytes));
  return copy;
}

// The methods of every class that has its own.
void enter_methods(KFS_CLASS* types, KFS_CLASS* classes) {
  KFS_CLASS& comp = types[odtCOMPOSITE - 1];
  comp.methods[KFS_MIMPORT] = ObjWalkMembers;
  comp.methods[KFS_MEXPORT] = ObjWalkMembers;
  comp.methods[KFS_MRESPONSE] = ObjWalkMembers;
  KFS_CLASS& text = types[odtTEXT - 1];
  text.methods[KFS_MIMPORT] = TextImport;
  text.methods[KFS_MEXPORT] = TextExport;
  // The formatted dump and read of every type, and of the three result fields.
  const struct {
    int32_t type;
    KFS_METHOD dump, read;
  } formats[] = {
      {odtNONE, NoneDump, NoneParse},      {odtCOMPOSITE, CompDump, CompParse},
      {odtUSERTYPE, HexDump, HexParse},    {odtINTEGER32, IntDump, IntParse},
      {odtFLOAT32, HexDump, HexParse},     {odtFLOAT64, HexDump, HexParse},
      {odtTEXT, TextDump, TextParse},      {odtZELANMODEL, HexDump, HexParse},
  };
  for (const auto& f : formats) {
    types[f.type - 1].methods[KFS_MDUMP] = f.dump;
    types[f.type - 1].methods[KFS_MREAD] = f.read;
  }
  // The request and response methods of the protocol's own classes.
  const struct {
    int32_t id, slot;
    KFS_METHOD method;
  } own[] = {
      {oidCLIENT_REQUEST, KFS_MREQUEST, ReqWalkMembers},
      {oidRSP_REQOID, KFS_MRESPONSE, ReqOidResponse},
      {oidRSP_RETURNCODE, KFS_MRESPONSE, RetCodeResponse},
      {oidRSP_REASONCODE, KFS_MRESPONSE, ReasonResponse},
      {oidREQ_NOOP, KFS_MREQUEST, NoopRequest},
      {oidREQ_VERSION, KFS_MREQUEST, VersionRequest},
      {oidRSP_VERSION, KFS_MRESPONSE, VersionResponse},
      {oidREQ_TRACE, KFS_MREQUEST, TraceRequest},
      {oidRSP_TRACE, KFS_MRESPONSE, TraceResponse},
      {oidREQ_ECHOTEST, KFS_MREQUEST, EchoRequest},
      {oidRSP_ECHOTEST, KFS_MRESPONSE, EchoResponse},
      {oidREQ_CMDPR, KFS_MREQUEST, CmdprRequest},
      // The sample model list.
      {oidREQ_SAMP_ML, KFS_MREQUEST, SampMlRequest},
      {oidREQ_SAMP_ML_GRPNAME, KFS_MREQUEST, SampMlGroup},
      {oidREQ_SAMP_ML_SUBNAME, KFS_MREQUEST, SampMlSubgroup},
      {oidRSP_SAMP_ML_RETCD, KFS_MRESPONSE, SampMlRetcd},
      {oidRSP_SAMP_ML_COUNT, KFS_MRESPONSE, SampMlCount},
      {oidRSP_SAMP_ML_MATTRS, KFS_MRESPONSE, SampMlAttrs},
      {oidRSP_SAMP_ML_MATTRS, KFS_MIMPORT, MattrsImport},
      {oidRSP_SAMP_ML_MATTRS, KFS_MEXPORT, MattrsExport},
      // The library request classes: the class handlers, their fields, the answers.
      {oidREQ_GM, KFS_MREQUEST, dm_rfmproc},
      {oidREQ_PM, KFS_MREQUEST, dm_rpmproc},
      {oidREQ_GL, KFS_MREQUEST, dm_rglproc},
      {oidREQ_DM, KFS_MREQUEST, dm_rdmproc},
      {oidREQ_QM, KFS_MREQUEST, dm_rqmproc},
      {oidREQ_CR, KFS_MREQUEST, dm_rcrproc},
      {oidREQ_SF, KFS_MREQUEST, dm_rsfproc},
      {oidREQ_PM_COUNT, KFS_MREQUEST, dm_pmfield},
      {oidREQ_PM_MODEL, KFS_MREQUEST, dm_pmfield},
      {oidREQ_SF_REQUEST, KFS_MREQUEST, dm_sfcode},
      {oidRSP_GM_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_PM_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_GL_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_DM_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_QM_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_CR_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_SF_RETCD, KFS_MRESPONSE, dm_rspcode},
      {oidRSP_GL_COUNT, KFS_MRESPONSE, dm_glcount},
      {oidRSP_GL_LIST, KFS_MRESPONSE, dm_glimport},
      {oidRSP_GM_COUNT, KFS_MRESPONSE, dm_gmcount},
      {oidRSP_GM_MODEL, KFS_MRESPONSE, dm_gmmodel},
  };
  // Every text field of a library request is copied into its buffer.
  const int32_t texts[] = {1001, 1002, 1003, 1004, 1005, 1011, 1012, 1013, 1014, 1015,
                           1021, 1022, 1023, 1024, 1030, 1031, 1032, 1033, 1034, 1038,
                           1039, 1040, 1041, 1042, 1046, 1047, 1048, 1049, 1050, 1051,
                           1052, 1053, 1057, 1058, 1059, 1060, 1061};
  for (int32_t i = 0; i < kClassCount; ++i) {
    KFS_CLASS& c = classes[i];
    if (c.id == oidRSP_REQOID) {
      c.methods[KFS_MDUMP] = ReqOidDump;
      c.methods[KFS_MREAD] = ReqOidParse;
    } else if (c.id == oidRSP_RETURNCODE || c.id == oidRSP_REASONCODE) {
      c.methods[KFS_MDUMP] = CodeDump;
      c.methods[KFS_MREAD] = CodeParse;
    }
    for (const auto& o : own)
      if (o.id == c.id) c.methods[o.slot] = o.method;
    for (const int32_t t : texts)
      if (t == c.id) c.methods[KFS_MREQUEST] = dm_fldtext;
  }
}

const KFS_CLASS* class_of(int32_t id) {
  return ObjFindClass(&kfs_classtable, id);
}

}  // namespace

int32_t ObjRegisterAll() {
  KFS_CLASS types[kTypeCount];
  for (int32_t i = 0; i < kTypeCount; ++i)
    types[i] = make_entry(i + 1, kTypeNames[i], i + 1, nullptr);
  KFS_CLASS classes[kClassCount];
  for (int32_t i = 0; i < kClassCount; ++i)
    classes[i] =
        make_entry(kClassRows[i].id, kClassRows[i].name, kClassRows[i].type, kClassRows[i].members);
  enter_methods(types, classes);
  const KFS_CLASSTBL typetbl{kTypeCount, types};
  const KFS_CLASSTBL classtbl{kClassCount, classes};
  return ObjInit(&typetbl, &classtbl);
}

int32_t ObjInit(const KFS_CLASSTBL* types, const KFS_CLASSTBL* classes) {
  KFS_CLASS* t = copy_entries(types);
  if (t == nullptr) return KFS_RC_NOMEMORY;
  KFS_CLASS* c = copy_entries(classes);
  if (c == nullptr) {
    FreeMem(t);
    return KFS_RC_NOMEMORY;
  }
  for (int32_t i = 0; i < classes->count; ++i) {
    c[i].name[KFS_CLASSNAMEMAX] = '\0';
    KfsUpper(c[i].name);
  }
  kfs_typetable = {types->count, t};
  kfs_classtable = {classes->count, c};
  return 0;
}

const KFS_CLASS* ObjFindClass(const KFS_CLASSTBL* table, int32_t id) {
  if (table == nullptr || table->entries == nullptr) return nullptr;
  // A small cache of positions by id: a hit is taken only when the entry at that position
  // of this table holds the id, so it needs no clearing when a table is replaced (ids are
  // unique within a table).
  static int32_t cache[1024] = {};
  int32_t& slot = cache[static_cast<uint32_t>(id) & 1023u];
  if (slot >= 0 && slot < table->count && table->entries[slot].id == id)
    return &table->entries[slot];
  for (int32_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id) {
      slot = i;
      return &table->entries[i];
    }
  return nullptr;
}

const KFS_CLASS* ObjFindClassByName(const KFS_CLASSTBL* table, const char* name) {
  if (table == nullptr || table->entries == nullptr || name == nullptr) return nullptr;
  // A name longer than any class name can begin no entry's name.
  const std::size_t n = std::strlen(name);
  if (n > static_cast<std::size_t>(KFS_CLASSNAMEMAX)) return nullptr;
  char key[KFS_CLASSNAMEMAX + 1];
  KfsStrCopy(key, name, KFS_CLASSNAMEMAX);
  KfsUpper(key);
  for (int32_t i = 0; i < table->count; ++i)
    if (std::strncmp(table->entries[i].name, key, n) == 0) return &table->entries[i];
  return nullptr;
}

int32_t ObjTypeOf(int32_t id) {
  const KFS_CLASS* e = class_of(id);
  return e != nullptr ? e->type : 0;
}

const int32_t* ObjMembers(int32_t id) {
  const KFS_CLASS* e = class_of(id);
  return e != nullptr ? e->members : nullptr;
}

const char* ObjClassName(int32_t id) {
  const KFS_CLASS* e = class_of(id);
  if (e != nullptr) return e->name;
  static char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(id));
  return number;
}

int32_t ObjIdByName(const char* name) {
  const KFS_CLASS* e = ObjFindClassByName(&kfs_classtable, name);
  return e != nullptr ? e->id : 0;
}

bool ObjKnown(int32_t id) {
  return class_of(id) != nullptr;
}

void ObjHandlerDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Object Handler subsystem\n", stream);
  std::fprintf(stream, "  class    table address: %08X\n",
               static_cast<unsigned>(arena_addr(kfs_typetable.entries)));
  std::fprintf(stream, "  instance table address: %08X\n",
               static_cast<unsigned>(arena_addr(kfs_classtable.entries)));
}
