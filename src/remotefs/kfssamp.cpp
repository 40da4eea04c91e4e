/*
 * Simulates data management and carries one sample request through the protocol from end to end.
 * The dm routines print the request they get and hand back fixed results: their own result tells
 * whether they could run, and rc separately holds the data-management code. For the model list,
 * SampModelList builds a request and transacts it, SampMlRequest collects the names from its
 * members, calls dmML and appends a response, and the response's member methods write code, count
 * and records through the caller's user block. The count must be handled before the records,
 * because SampMlAttrs starts from it.
 */
#include "remotefs/kfssamp.h"

#include <cstring>
#include <string>

#include "remotefs/kfsdump.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstxn.h"

namespace {

void title(const char* routine) {
  std::printf("In %s (simulated DM routine),\n", routine);
}

void field(const char* format, const char* value) {
  std::printf(format, value != nullptr ? value : "");
}

// The log-on name, the password as one asterisk per character, group and subgroup.
void head(const DM_REQFLDS* f) {
  field("  logName:    [%s]\n", f->login);
  const std::string stars(f->password != nullptr ? std::strlen(f->password) : 0, '*');
  field("  passName:   [%s]\n", stars.c_str());
  field("  grpName:    [%s]\n", f->group);
  field("  subName:    [%s]\n", f->subgroup);
}

// Prints the fields shared by dmDM, dmQM and dmSF. The 17 in rc is fixed whatever the request
// holds, while the result 0 says only that the routine ran.
int32_t named(const char* routine, const DM_REQFLDS* f, int32_t& rc) {
  title(routine);
  head(f);
  field("  modName:    [%s]\n", f->model);
  rc = 17;
  return 0;
}

// Where SampMlRequest gathers the names of one request, 8 characters and a terminator each.
// SampMlGroup and SampMlSubgroup reach it through the context's fields pointer.
struct SampFields {
  char group[9];
  char subgroup[9];
};

// Copies up to 20 characters and leaves the rest blank, with no terminator: "Model number one" has
// 16, so 4 blanks follow.
void name20(char* out, const char* text) {
  std::memset(out, ' ', 20);
  for (int i = 0; i < 20 && text[i] != '\0'; ++i) out[i] = text[i];
}

// The context's user block when it is one of the sample list; null otherwise.
KFS_SAMPBLK* samp_user(const KFS_MCTX* ctx) {
  void* user = nullptr;
  KfsUserBlock(ctx, oidREQ_SAMP_ML, user);
  return static_cast<KFS_SAMPBLK*>(user);
}

}  // namespace

int32_t dmDM(const DM_REQFLDS* f, int32_t& rc) {
  return named("dmDM", f, rc);
}

int32_t dmQM(const DM_REQFLDS* f, int32_t& rc) {
  return named("dmQM", f, rc);
}

int32_t dmSF(const DM_REQFLDS* f, int32_t& rc) {
  named("dmSF", f, rc);
  std::printf("  request:    [%ld]\n", static_cast<long>(f->request));
  return 0;
}

int32_t dmCR(const DM_REQFLDS* f, int32_t& rc) {
  title("dmCR");
  head(f);
  field("  qgrpNam:    [%s]\n", f->qgroup);
  field("  qsubNam:    [%s]\n", f->qsubgroup);
  field("  modName:    [%s]\n", f->model);
  field("  qmodNam:    [%s]\n", f->qmodel);
  rc = 17;
  return 0;
}

int32_t dmGL(const DM_REQFLDS* f, int32_t sizes[2], char*& list, int32_t& rc) {
  title("dmGL");
  head(f);
  list = static_cast<char*>(kfs_getblock(66));
  if (list == nullptr) return KFS_RC_NOMEMORY;
  std::memset(list, ' ', 66);
  // Three entries of 22 bytes at offsets 0, 22 and 44. The first fills 20 bytes and the second 21,
  // so the blanks set above pad them; no entry is terminated.
  std::memcpy(list, "12345678901234567890", 20);
  std::memcpy(list + 22, "ABCDEFGHIJKLMNOPQRSTR", 21);
  std::memcpy(list + 44, "Twenty-char mdl namePR", 22);
  sizes[0] = 66;
  sizes[1] = 22;
  rc = 0;
  return 0;
}

int32_t dmGM(const DM_REQFLDS* f, int32_t& count, unsigned char*& data, int32_t& rc) {
  title("dmGM");
  head(f);
  field("  modName:    [%s]\n", f->model);
  data = static_cast<unsigned char*>(kfs_getblock(400));
  if (data == nullptr) return KFS_RC_NOMEMORY;
  for (int32_t i = 0; i < 100; ++i) std::memcpy(data + 4 * i, &i, 4);
  count = 400;
  rc = 0;
  return 0;
}

int32_t dmPM(const DM_REQFLDS* f, int32_t& rc) {
  title("dmPM");
  head(f);
  field("  modName:    [%s]\n", f->model);
  std::printf("  countModel: %ld\n", static_cast<long>(f->count));
  if (f->count > 0 && f->data != nullptr) {
    KFS_MCTX ctx;
    ctx.stream = stdout;
    ctx.level = 0;
    DumpHexLines(f->data, f->count, &ctx);
  }
  rc = 0;
  return 0;
}

int32_t SampModelList(const char* kfs, const char* group, const char* subgroup,
                      int32_t capacity, int32_t& count, KFS_MATTR* records, int32_t& rc) {
  KFS_MBUF* req = MsgNewRequest();
  KFS_MBUF* obj = MsgNew(oidREQ_SAMP_ML);
  char g[9] = {}, s[9] = {};
  // At most 8 characters go into 9 zeroed bytes, so a longer name is cut and the terminator stays.
  // The fields below are added with their full 8 bytes, zero-filled.
  std::strncpy(g, group != nullptr ? group : "", 8);
  std::strncpy(s, subgroup != nullptr ? subgroup : "", 8);
  int32_t code = req == nullptr || obj == nullptr ? KFS_RC_NOMEMORY : 0;
  if (code == 0) code = ObjAddField(oidREQ_SAMP_ML_GRPNAME, g, 8, obj);
  if (code == 0) code = ObjAddField(oidREQ_SAMP_ML_SUBNAME, s, 8, obj);
  if (code == 0 && MsgAppend(req, obj) != 0) code = KFS_RC_NOMEMORY;
  if (code == 0) {
    // The request now owns the object; clearing the pointer keeps the MsgFree calls below from
    // releasing it a second time.
    obj = nullptr;
    // The block lives on this stack frame, so pointers to it are good only until this function
    // returns. A negative capacity counts as no room.
    KFS_SAMPBLK user{oidREQ_SAMP_ML, capacity < 0 ? 0 : capacity, &count, records, &rc};
    KFS_RESULT result{};
    result.user = &user;
    code = KfsTransact(kfs, req, &result);
  } else {
    code = KFS_RC_NOMEMORY;
  }
  MsgFree(obj);
  MsgFree(req);
  return code;
}

int32_t SampMlRequest(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  SampFields f{};
  void* saved = ctx->fields;
  ctx->fields = &f;
  int32_t rc = ObjWalkMembers(KFS_MREQUEST, obj, ctx);
  // The previous fields pointer goes back before the result is looked at, as f must not be
  // reachable after this method returns.
  ctx->fields = saved;
  if (rc != 0) return rc;
  int32_t count = 0, dmrc = 0;
  KFS_MATTR* records = nullptr;
  rc = dmML(f.group, f.subgroup, count, records, dmrc);
  if (rc != 0) return rc;
  KFS_MBUF* rsp = MsgNew(oidRSP_SAMP_ML);
  int32_t code = rsp == nullptr ? KFS_RC_NOMEMORY : 0;
  if (code == 0) code = ObjAddField(oidRSP_SAMP_ML_RETCD, &dmrc, 4, rsp);
  if (code == 0) code = ObjAddField(oidRSP_SAMP_ML_COUNT, &count, 4, rsp);
  if (code == 0 && count >= 1)
    code = ObjAddField(oidRSP_SAMP_ML_MATTRS, records, count * 28, rsp);
  if (code == 0 && MsgAppend(ctx->msg, rsp) != 0) code = KFS_RC_NOMEMORY;
  if (code != 0) {
    // The message did not take the response over, so it is freed here; whatever failed is reported
    // as 101.
    MsgFree(rsp);
    code = KFS_RC_NOMEMORY;
  }
  FreeMem(records);
  return code;
}

int32_t SampMlGroup(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->fields == nullptr) return KFS_RC_INVALIDINPUT;
  return ObjGetText(obj, static_cast<SampFields*>(ctx->fields)->group, 9);
}

int32_t SampMlSubgroup(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->fields == nullptr) return KFS_RC_INVALIDINPUT;
  return ObjGetText(obj, static_cast<SampFields*>(ctx->fields)->subgroup, 9);
}

int32_t SampMlRetcd(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  // Without a user block nobody waits for the value and it is dropped; a block of another family
  // gives 102 instead. The count and records methods follow the same rule.
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  KFS_SAMPBLK* u = samp_user(ctx);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  return ObjGetInt(obj, *u->rc);
}

int32_t SampMlCount(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  KFS_SAMPBLK* u = samp_user(ctx);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  int32_t n = 0;
  ObjGetInt(obj, n);
  // Clipped to 0 and the caller's capacity: 5 models reported to a caller with room for 3 give a
  // count of 3.
  if (n < 0) n = 0;
  *u->count = n < u->capacity ? n : u->capacity;
  return 0;
}

int32_t SampMlAttrs(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  KFS_SAMPBLK* u = samp_user(ctx);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  // No more than the caller has room for and the object holds.
  const int32_t held = ObjDataLen(obj) / 28;
  // Starts from the count that SampMlCount stored and lowers it to what arrived: with a count of 3
  // and 60 bytes of data, 60 / 28 holds 2 records, so the count becomes 2 and 56 bytes are copied.
  int32_t n = *u->count;
  if (n > held) n = held;
  if (n > u->capacity) n = u->capacity;
  if (n < 0) n = 0;
  *u->count = n;
  if (n > 0 && u->records != nullptr)
    std::memcpy(u->records, ObjData(obj), static_cast<std::size_t>(n) * 28);
  return 0;
}

int32_t MattrsImport(int32_t, KFS_MSG*, KFS_MCTX*) {
  return 0;
}

int32_t MattrsExport(int32_t, KFS_MSG*, KFS_MCTX*) {
  return 0;
}

int32_t dmML(const char* group, const char* subgroup, int32_t& count, KFS_MATTR*& records,
             int32_t& rc) {
  std::printf("dmML: simulated server data mgmt routine\n");
  std::printf("dmML:  group name    [%s]\n", group);
  std::printf("dmML:  subgroup name [%s]\n", subgroup);
  std::printf("dmML:  %ld models returned to KFS method\n", 5L);
  // Room for 5 records of 28 bytes; the caller releases the block, as SampMlRequest does with
  // FreeMem.
  records = static_cast<KFS_MATTR*>(kfs_getblock(140));
  if (records == nullptr) return KFS_RC_NOMEMORY;
  const char* const names[5] = {"Model number one", "Model number two", "Model number three",
                                "Model number four", "Model number five"};
  for (int32_t i = 0; i < 5; ++i) {
    name20(records[i].name, names[i]);
    records[i].attr1 = i + 1;
    records[i].attr2 = 257 + i;
  }
  count = 5;
  rc = 0;
  return 0;
}

void MattrsDump(std::FILE* stream, const KFS_MATTR* records, int32_t count, int32_t level) {
  if (stream == nullptr || records == nullptr) return;
  const char* indent = KfsIndent(level);
  for (int32_t i = 0; i < count; ++i) {
    char name[21];
    std::memcpy(name, records[i].name, 20);
    name[20] = '\0';
    std::fprintf(stream, "%s%s='%s'\n", indent, "Data", name);
    std::fprintf(stream, "%s%s=%ld\n", indent, "Data", static_cast<long>(records[i].attr1));
    std::fprintf(stream, "%s%s=%ld\n", indent, "Data", static_cast<long>(records[i].attr2));
  }
}

int32_t MattrsParse(std::FILE* stream, KFS_MATTR* records, int32_t count) {
  if (stream == nullptr || records == nullptr) return 0;
  int32_t read = 0;
  char line[160];
  while (read < count) {
    KFS_MATTR r{};
    // The name line: Data='<20 characters>'.
    if (std::fgets(line, sizeof line, stream) == nullptr) break;
    const char* q = std::strstr(line, "Data='");
    // The 6 characters of the opening are followed by 20 of the name, which puts the closing quote
    // at offset 26. The length test comes first so that this offset lies inside the line.
    if (q == nullptr || std::strlen(q + 6) < 21 || q[26] != '\'') break;
    std::memcpy(r.name, q + 6, 20);
    long words[2];
    bool ok = true;
    for (long& w : words) {
      if (std::fgets(line, sizeof line, stream) == nullptr ||
          std::sscanf(line, " Data=%ld", &w) != 1) {
        ok = false;
        break;
      }
    }
    if (!ok) break;
    r.attr1 = static_cast<int32_t>(words[0]);
    r.attr2 = static_cast<int32_t>(words[1]);
    // Stored only when all three lines were good, so a damaged or cut-off record is left out of
    // the count and ends the reading.
    records[read++] = r;
  }
  return read;
}
