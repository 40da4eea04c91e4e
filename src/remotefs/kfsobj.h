// The protocol's object tables and method dispatch. The type table holds one entry per
// data type, the class table one entry per object id with its name, data type, allowed
// members and methods. Everything done with an object tree (export to the wire, import,
// processing a request or a response, dump, read) is a method called through
// ObjCallMethod; composites pass the call on to their members with ObjWalkMembers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsmsg.h"

// Method slots.
enum : int32_t {
  KFS_MIMPORT = 0,
  KFS_MEXPORT = 1,
  KFS_MREQUEST = 2,
  KFS_MRESPONSE = 3,
  KFS_MDUMP = 4,
  KFS_MREAD = 5,
  KFS_MSLOTS = 6,
};

// The method context: the words a method reads and sets, by slot. The caller of the
// top-level call owns it; methods of nested objects get the same block. Words that hold
// addresses are native pointers and never leave the process.
struct KFS_MCTX {
  KFS_MSG* top = nullptr;       // word 0: top object; failure offsets count from it
  int32_t word1 = 0;            // words 1 and 2: not used
  int32_t word2 = 0;
  KFS_MBUF* msg = nullptr;      // word 3, import/export: the message (a method may replace
                                // it); process request: the response being built
  std::FILE* stream = nullptr;  // word 3, dump: output; read: input
  int32_t reqoid = 0;           // word 3, process response: request object id
  void* fields = nullptr;       // word 4, process request: the family's field buffers
  int32_t retcode = 0;          // word 4, process response: return code
  int32_t level = 0;            // word 4, dump: nesting level
  int32_t length = 0;           // word 4, read: total length read for the object
  int32_t reason = 0;           // word 5, process response: reason code
  int32_t objid = 0;            // word 5, read: object id read for the object
  void* user = nullptr;         // word 6, process response: the caller's user block
  KFS_MBUF* target = nullptr;   // word 7, read: message the object read is appended to
};

// A method: (slot, object, context) -> 0 or a return code.
using KFS_METHOD = int32_t (*)(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);

constexpr int KFS_CLASSNAMEMAX = 31;

// One entry of the type or the class table.
struct KFS_CLASS {
  int32_t id;                          // object id (type table: the type code)
  char name[KFS_CLASSNAMEMAX + 1];     // terminated
  int32_t type;                        // data type code (type table: the entry's own code)
  const int32_t* members;              // count word, then that many ids; null: no list
  KFS_METHOD methods[KFS_MSLOTS];      // null: none in that slot
};

// A table: its entries in their fixed order.
struct KFS_CLASSTBL {
  int32_t count = 0;
  const KFS_CLASS* entries = nullptr;
};

// The session's tables (empty until ObjRegisterAll).
extern KFS_CLASSTBL kfs_typetable;
extern KFS_CLASSTBL kfs_classtable;

// The object ids of the class table.
enum : int32_t {
  oidRSP_RESULTS = 10,
  oidRSP_REQOID = 11,
  oidRSP_RETURNCODE = 12,
  oidRSP_REASONCODE = 13,
  oidREQ_NOOP = 101,
  oidREQ_VERSION = 102,
  oidRSP_VERSION = 202,
  oidREQ_TRACE = 103,
  oidRSP_TRACE = 203,
  oidREQ_ECHOTEST = 104,
  oidRSP_ECHOTEST = 204,
  oidREQ_CMDPR = 105,
  oidREQ_SAMP_ML = 300,
  oidREQ_SAMP_ML_GRPNAME = 301,
  oidREQ_SAMP_ML_SUBNAME = 302,
  oidRSP_SAMP_ML = 310,
  oidRSP_SAMP_ML_RETCD = 311,
  oidRSP_SAMP_ML_COUNT = 312,
  oidRSP_SAMP_ML_MATTRS = 313,
  oidREQ_GL = 1020,
  oidREQ_GL_LOGNAME = 1021,
  oidREQ_GL_PASSNAME = 1022,
  oidREQ_GL_GRPNAME = 1023,
  oidREQ_GL_SUBNAME = 1024,
  oidRSP_GL = 1025,
  oidRSP_GL_RETCD = 1026,
  oidRSP_GL_COUNT = 1027,
  oidRSP_GL_LIST = 1028,
  oidREQ_GM = 1000,
  oidREQ_GM_LOGNAME = 1001,
  oidREQ_GM_PASSNAME = 1002,
  oidREQ_GM_GRPNAME = 1003,
  oidREQ_GM_SUBNAME = 1004,
  oidREQ_GM_MODNAME = 1005,
  oidRSP_GM = 1006,
  oidRSP_GM_RETCD = 1007,
  oidRSP_GM_COUNT = 1008,
  oidRSP_GM_MODEL = 1009,
  oidREQ_PM = 1010,
  oidREQ_PM_LOGNAME = 1011,
  oidREQ_PM_PASSNAME = 1012,
  oidREQ_PM_GRPNAME = 1013,
  oidREQ_PM_SUBNAME = 1014,
  oidREQ_PM_MODNAME = 1015,
  oidREQ_PM_COUNT = 1016,
  oidREQ_PM_MODEL = 1017,
  oidRSP_PM = 1018,
  oidRSP_PM_RETCD = 1019,
  oidREQ_DM = 1029,
  oidREQ_DM_LOGNAME = 1030,
  oidREQ_DM_PASSNAME = 1031,
  oidREQ_DM_GRPNAME = 1032,
  oidREQ_DM_SUBNAME = 1033,
  oidREQ_DM_MODNAME = 1034,
  oidRSP_DM = 1035,
  oidRSP_DM_RETCD = 1036,
  oidREQ_QM = 1037,
  oidREQ_QM_LOGNAME = 1038,
  oidREQ_QM_PASSNAME = 1039,
  oidREQ_QM_GRPNAME = 1040,
  oidREQ_QM_SUBNAME = 1041,
  oidREQ_QM_MODNAME = 1042,
  oidRSP_QM = 1043,
  oidRSP_QM_RETCD = 1044,
  oidREQ_CR = 1045,
  oidREQ_CR_LOGNAME = 1046,
  oidREQ_CR_PASSNAME = 1047,
  oidREQ_CR_GRPNAME = 1048,
  oidREQ_CR_SUBNAME = 1049,
  oidREQ_CR_QGRPNAM = 1050,
  oidREQ_CR_QSUBNAM = 1051,
  oidREQ_CR_MODNAME = 1052,
  oidREQ_CR_QMODNAM = 1053,
  oidRSP_CR = 1054,
  oidRSP_CR_RETCD = 1055,
  oidREQ_SF = 1056,
  oidREQ_SF_LOGNAME = 1057,
  oidREQ_SF_PASSNAME = 1058,
  oidREQ_SF_GRPNAME = 1059,
  oidREQ_SF_SUBNAME = 1060,
  oidREQ_SF_MODNAME = 1061,
  oidREQ_SF_REQUEST = 1062,
  oidRSP_SF = 1063,
  oidRSP_SF_RETCD = 1064,
};

// Builds the type and the class table and installs them with ObjInit; ObjInit's status.
int32_t ObjRegisterAll();
// Installs copies of the tables (each in one GetMem block; class names upper-cased).
// 0, or 101 when a copy cannot be had (the tables in force then stay).
int32_t ObjInit(const KFS_CLASSTBL* types, const KFS_CLASSTBL* classes);
// The first entry with the id, in table order; null when none.
const KFS_CLASS* ObjFindClass(const KFS_CLASSTBL* table, int32_t id);
// The first entry whose name begins with the upper-cased name; null when none (a name
// longer than a class name can be matches nothing).
const KFS_CLASS* ObjFindClassByName(const KFS_CLASSTBL* table, const char* name);
// Type code of the id; 0 when the id is unknown.
int32_t ObjTypeOf(int32_t id);
// Allowed-member list of the id; null when unknown or without one.
const int32_t* ObjMembers(int32_t id);
// Name of the id (upper case); for an unknown id the number in one static text that
// the next call overwrites.
const char* ObjClassName(int32_t id);
// The id of ObjFindClassByName in the class table; 0 when none.
int32_t ObjIdByName(const char* name);
bool ObjKnown(int32_t id);
void ObjHandlerDump(std::FILE* stream);

// Dispatch. ObjCallMethod: 102 for an id the class table does not hold, 104 for one
// outside the given list (null: any), 0 without a method, else the method's result.
int32_t ObjCallMethod(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx, const int32_t* list);
// The class entry's own method for the slot, else its type's; null when neither has one.
KFS_METHOD ObjMethod(int32_t slot, int32_t id);
// True when the list is null or holds the id.
bool ObjIsMember(int32_t id, const int32_t* list);
// Calls the slot for each member of the composite in order, each checked against the
// composite's list; stops at the first failure with its code after writing a failure
// report. A member whose length is below 8 or runs past the composite's end (or a
// composite below 8 bytes) stops the walk with 102 before anything outside is read.
int32_t ObjWalkMembers(int32_t slot, KFS_MSG* composite, KFS_MCTX* ctx);
// Import and export of a text: the object is left as it is. 0.
int32_t TextImport(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t TextExport(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
// Writes the failure report of a method on the error output.
void ObjErrReport(int32_t slot, int32_t code, const KFS_MSG* failing, const KFS_MSG* parent,
                  const KFS_MSG* base);
// The slot's name; "(Unknown)" for any other number.
const char* KfsMethodName(int32_t slot);
