// The simulated data management of the in-process server and the protocol's sample
// model-list family. The simulated routines print the request fields on standard output
// through fixed formats (the password as asterisks) and return fixed sample results.
#pragma once

#include <cstdint>
#include <cstdio>

#include "datamgmt/dmreq.h"
#include "remotefs/kfsobj.h"

// One record of the sample model list (28 bytes).
struct KFS_MATTR {
  char name[20];  // blank-padded, no terminator
  int32_t attr1;
  int32_t attr2;
};
static_assert(sizeof(KFS_MATTR) == 28);

// The user block of the sample model list: the family (oidREQ_SAMP_ML), the room for
// records, the count, the records and the return code of the caller.
struct KFS_SAMPBLK {
  int32_t family;
  int32_t capacity;
  int32_t* count;
  KFS_MATTR* records;
  int32_t* rc;
};

// The simulated routines: each returns 0 (101 when its block cannot be taken); the
// data-management return code goes to rc.
int32_t dmDM(const DM_REQFLDS* f, int32_t& rc);
int32_t dmQM(const DM_REQFLDS* f, int32_t& rc);
int32_t dmSF(const DM_REQFLDS* f, int32_t& rc);
int32_t dmCR(const DM_REQFLDS* f, int32_t& rc);
// sizes: bytes in the list, bytes per entry; the list is a GetMem block.
int32_t dmGL(const DM_REQFLDS* f, int32_t sizes[2], char*& list, int32_t& rc);
// The data is a GetMem block of count bytes.
int32_t dmGM(const DM_REQFLDS* f, int32_t& count, unsigned char*& data, int32_t& rc);
int32_t dmPM(const DM_REQFLDS* f, int32_t& rc);

// The sample model list: up to capacity records into records; the transaction's code.
int32_t SampModelList(const char* kfs, const char* group, const char* subgroup,
                      int32_t capacity, int32_t& count, KFS_MATTR* records, int32_t& rc);
int32_t SampMlRequest(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t SampMlGroup(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t SampMlSubgroup(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t SampMlRetcd(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t SampMlCount(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t SampMlAttrs(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t MattrsImport(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t MattrsExport(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
// The records are a GetMem block of count records.
int32_t dmML(const char* group, const char* subgroup, int32_t& count, KFS_MATTR*& records,
             int32_t& rc);
// Record-wise text form of a list of records: per record the name and the two words.
void MattrsDump(std::FILE* stream, const KFS_MATTR* records, int32_t count, int32_t level);
// Reads count records of MattrsDump's form; the records read (0 when none fit).
int32_t MattrsParse(std::FILE* stream, KFS_MATTR* records, int32_t count);
