/*
 * Carries the library operations between client and server as messages. On the client side a
 * request function fills a Builder and sends it with a user block that names the request family;
 * the response handlers write the return code, count and data through that block. On the server
 * side a proc handler prepares blank buffers, walks the request's fields into a DM_REQFLDS, calls
 * the library routine and appends an Answer. Function results are transaction codes, while the
 * library's own code travels separately in rc. A count field has to come before the data it
 * describes, in requests and responses alike.
 */
#include "datamgmt/dmreq.h"

#include <cstring>
#include <initializer_list>

#include "base/memory.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfssamp.h"
#include "remotefs/kfstxn.h"

namespace {

using UserRc = DM_RCBLK;
using UserGm = DM_GMBLK;
using UserGl = DM_GLBLK;

// The context's user block when it is one of the request class; null otherwise.
template <class T>
T* of_family(const KFS_MCTX* ctx, int32_t family) {
  // The family must match T, because the cast itself checks nothing. Starting from null lets the
  // handlers refuse a field that belongs to another request class.
  void* user = nullptr;
  KfsUserBlock(ctx, family, user);
  return static_cast<T*>(user);
}

// The field's text cut to its width, blank-padded.
void padded(char* out, const char* text, int32_t width) {
  // No terminator is written: out is a field of exactly width bytes. A null text gives an
  // all-blank field.
  std::memset(out, ' ', static_cast<std::size_t>(width));
  if (text == nullptr) return;
  for (int32_t i = 0; i < width && text[i] != '\0'; ++i) out[i] = text[i];
}

// A request under construction: the request message and the family object.
struct Builder {
  // The first failure stays in code and turns the later steps into no-ops, so the request
  // functions add their fields without testing each one and get the code from send.
  KFS_MBUF* req = nullptr;
  KFS_MBUF* obj = nullptr;
  int32_t code = 0;
  explicit Builder(int32_t id) {
    req = MsgNewRequest();
    obj = MsgNew(id);
    // If only one of the two allocations succeeds, the destructor still releases it.
    if (req == nullptr || obj == nullptr) code = KFS_RC_NOMEMORY;
  }
  ~Builder() {
    MsgFree(obj);
    MsgFree(req);
  }
  void text(int32_t id, const char* t, int32_t width) {
    if (code != 0) return;
    // The width of a field must not exceed these 32 bytes.
    char buf[32];
    padded(buf, t, width);
    code = ObjAddField(id, buf, width, obj);
    // The field may be the password.
    explicit_bzero(buf, sizeof buf);
  }
  void bytes(int32_t id, const void* data, int32_t len) {
    if (code == 0) code = ObjAddField(id, data, len, obj);
  }
  // Runs the transaction with the user block.
  int32_t send(const char* kfs, void* user) {
    if (code != 0) return code;
    // Once appended, the object belongs to the request. Clearing obj keeps the destructor from
    // freeing it a second time; when the append fails, obj is still set and is freed there.
    if (MsgAppend(req, obj) != 0) return KFS_RC_NOMEMORY;
    obj = nullptr;
    KFS_RESULT result{};
    // The user block travels with the transaction, which is how the response handlers reach the
    // caller's variables. The block is a local of the request function and lives until KfsTransact
    // has returned.
    result.user = user;
    return KfsTransact(kfs, req, &result);
  }
};

void common(Builder& b, int32_t base, const char* login, const char* password,
            const char* group, const char* subgroup) {
  // Relies on the four field ids of a class being consecutive from its log-on id. dm_fldtext
  // decodes the same offsets on the server side, so the order must change in both places.
  b.text(base, login, DM_WLOGIN);
  b.text(base + 1, password, DM_WPASS);
  b.text(base + 2, group, DM_WGROUP);
  b.text(base + 3, subgroup, DM_WSUBGRP);
}

// A big-endian word into 4 bytes.
void put_be(unsigned char* out, int32_t v) {
  // The shifts fix the byte order whatever the host's is: 0x8000001E becomes 80 00 00 1E. Working
  // unsigned avoids shifting a negative value.
  const auto u = static_cast<uint32_t>(v);
  out[0] = static_cast<unsigned char>(u >> 24);
  out[1] = static_cast<unsigned char>(u >> 16);
  out[2] = static_cast<unsigned char>(u >> 8);
  out[3] = static_cast<unsigned char>(u);
}

// The buffers of a request handler; the password is cleared when they go out of scope.
struct Buffers {
  // Each buffer has one byte more than its field for the terminator. They start uninitialised, so
  // prepare must run before a field is read.
  char login[DM_WLOGIN + 1], password[DM_WPASS + 1];
  char group[DM_WGROUP + 1], qgroup[DM_WGROUP + 1];
  char subgroup[DM_WSUBGRP + 1], qsubgroup[DM_WSUBGRP + 1];
  char model[DM_WMODEL + 1], qmodel[DM_WMODEL + 1];
  Buffers() = default;
  // The field block points into this object. A copy would leave those pointers on the old buffers
  // and spread the password to a second place.
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() { explicit_bzero(password, sizeof password); }
};

void clear(char* buf, int32_t width) {
  std::memset(buf, ' ', static_cast<std::size_t>(width));
  buf[width] = '\0';
}

// Blank-fills and terminates the buffers the class has and points the block to them.
void prepare(Buffers& b, DM_REQFLDS& f, bool model, bool cr) {
  // Buffers the class does not use stay null in the block, and dm_fldtext refuses a field whose
  // buffer is null. A field missing from the request reads as blanks.
  f = {};
  clear(b.login, DM_WLOGIN);
  clear(b.password, DM_WPASS);
  clear(b.group, DM_WGROUP);
  clear(b.subgroup, DM_WSUBGRP);
  f.login = b.login;
  f.password = b.password;
  f.group = b.group;
  f.subgroup = b.subgroup;
  if (model) {
    clear(b.model, DM_WMODEL);
    f.model = b.model;
  }
  // cr adds the second set of names, which only the request with a source and a target has.
  if (cr) {
    clear(b.qgroup, DM_WGROUP);
    clear(b.qsubgroup, DM_WSUBGRP);
    clear(b.qmodel, DM_WMODEL);
    f.qgroup = b.qgroup;
    f.qsubgroup = b.qsubgroup;
    f.qmodel = b.qmodel;
  }
}

// Walks the request's fields into the block; the first failure ends with its code.
int32_t take_fields(KFS_MSG* obj, KFS_MCTX* ctx, DM_REQFLDS& f) {
  // The field handlers find the block through ctx->fields. The former pointer is put back on
  // failure too, because f is a local of the proc handler and must not be reachable after it
  // returns.
  void* saved = ctx->fields;
  ctx->fields = &f;
  const int32_t rc = ObjWalkMembers(KFS_MREQUEST, obj, ctx);
  ctx->fields = saved;
  return rc;
}

// Builds a response object of the return code and the extra fields and appends it.
struct Answer {
  // Keeps the first failure in code, as Builder does, but has no destructor: finish must run once,
  // either to hand rsp to the message or to free it.
  KFS_MBUF* rsp;
  int32_t code = 0;
  Answer(int32_t id, int32_t rcid, int32_t rc) {
    rsp = MsgNew(id);
    // The return code goes in first and is present in every answer, also when the library refused
    // the operation.
    code = rsp == nullptr ? KFS_RC_NOMEMORY : ObjAddField(rcid, &rc, 4, rsp);
  }
  void add(int32_t id, const void* data, int32_t len) {
    if (code == 0) code = ObjAddField(id, data, len, rsp);
  }
  int32_t finish(KFS_MCTX* ctx) {
    // After a successful append the message owns rsp, so it is freed only on the failure path.
    // Whatever failed, the handler reports lack of memory.
    if (code == 0 && MsgAppend(ctx->msg, rsp) != 0) code = KFS_RC_NOMEMORY;
    if (code != 0) {
      MsgFree(rsp);
      return KFS_RC_NOMEMORY;
    }
    return 0;
  }
};

using Simple = int32_t (*)(const DM_REQFLDS*, int32_t&);

// The handler of a class answered by a return code only.
int32_t simple_proc(KFS_MSG* obj, KFS_MCTX* ctx, bool cr, Simple routine, int32_t rspid,
                    int32_t rcid) {
  // Two codes are kept apart: rc fails the whole transaction and sends no answer, while dmrc is
  // the library's result and goes back to the client inside the answer, even when it is not 0.
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  Buffers b;
  DM_REQFLDS f;
  prepare(b, f, true, cr);
  int32_t rc = take_fields(obj, ctx, f);
  if (rc != 0) return rc;
  int32_t dmrc = 0;
  rc = routine(&f, dmrc);
  if (rc != 0) return rc;
  Answer a(rspid, rcid, dmrc);
  return a.finish(ctx);
}

}  // namespace

int32_t dm_rfmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t& count, int32_t& data,
                  int32_t& rc) {
  Builder b(oidREQ_GM);
  common(b, oidREQ_GM_LOGNAME, login, password, group, subgroup);
  b.text(oidREQ_GM_MODNAME, model, DM_WMODEL);
  // The count arrives in user.received and not in the caller's variable. have_model records that a
  // block was allocated and must be released on failure.
  UserGm user{oidREQ_GM, &count, &data, &rc, 0, false};
  int32_t code = b.send(kfs, &user);
  // A count other than 0 without a model is a broken answer: received 10 and no data fails here,
  // while received 0 without data is a valid empty result.
  if (code == 0 && !user.have_model && user.received != 0) code = KFS_RC_INVALIDOBJID;
  if (code != 0 && user.have_model) {
    // A failed transaction hands no model over: the block taken is given back.
    int32_t zone = 0;
    rlvmem(&zone, data);
    data = 0;
  }
  // The count reaches the caller only together with its data (or as 0 without any).
  if (code == 0) count = user.received;
  return code;
}

// Sends the record as the library stores it. The count is added before the data because dm_pmfield
// on the server compares the data's length with the count already read.
int32_t dm_rpmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t count, const void* data,
                  int32_t& rc) {
  if (count < 0 || (count > 0 && data == nullptr)) return KFS_RC_INVALIDINPUT;
  Builder b(oidREQ_PM);
  common(b, oidREQ_PM_LOGNAME, login, password, group, subgroup);
  b.text(oidREQ_PM_MODNAME, model, DM_WMODEL);
  b.bytes(oidREQ_PM_COUNT, &count, 4);
  b.bytes(oidREQ_PM_MODEL, data, count);
  UserRc user{oidREQ_PM, &rc};
  return b.send(kfs, &user);
}

int32_t dm_rglreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, int32_t& count, int32_t& list, int32_t& rc) {
  Builder b(oidREQ_GL);
  common(b, oidREQ_GL_LOGNAME, login, password, group, subgroup);
  // The entry length starts at 0, which makes dm_glimport ignore a list that arrives before its
  // count field.
  UserGl user{oidREQ_GL, 0, &count, &list, &rc, false};
  const int32_t code = b.send(kfs, &user);
  if (code != 0 && user.have_list) {
    // A failed transaction hands no list over: the block taken is given back.
    int32_t zone = 0;
    rlvmem(&zone, list);
    list = 0;
    count = 0;
  }
  // A count without the list it counts names no entries.
  if (code == 0 && !user.have_list) count = 0;
  return code;
}

// Returns the transaction code; rc gets the server's answer only if the transaction delivers one.
// The model name is sent unchecked, which the access checks use to send a name that is no valid
// model name.
int32_t dm_rdmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t& rc) {
  Builder b(oidREQ_DM);
  common(b, oidREQ_DM_LOGNAME, login, password, group, subgroup);
  b.text(oidREQ_DM_MODNAME, model, DM_WMODEL);
  UserRc user{oidREQ_DM, &rc};
  return b.send(kfs, &user);
}

// Asks about one model without fetching it. The server's code for a missing model comes back in rc
// as it is; translating it is left to the callers.
int32_t dm_rqmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t& rc) {
  Builder b(oidREQ_QM);
  common(b, oidREQ_QM_LOGNAME, login, password, group, subgroup);
  b.text(oidREQ_QM_MODNAME, model, DM_WMODEL);
  UserRc user{oidREQ_QM, &rc};
  return b.send(kfs, &user);
}

int32_t dm_rcrreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* qgroup, const char* qsubgroup,
                  const char* model, const char* qmodel, int32_t& rc) {
  // The names are compared as the fields would travel: "ABC" and "ABC " are the same after
  // padding, and differences behind the field width do not count. The comparison is
  // case-sensitive.
  char g[DM_WGROUP], qg[DM_WGROUP], s[DM_WSUBGRP], qs[DM_WSUBGRP], m[DM_WMODEL], qm[DM_WMODEL];
  padded(g, group, DM_WGROUP);
  padded(qg, qgroup, DM_WGROUP);
  padded(s, subgroup, DM_WSUBGRP);
  padded(qs, qsubgroup, DM_WSUBGRP);
  padded(m, model, DM_WMODEL);
  padded(qm, qmodel, DM_WMODEL);
  const bool same_model = std::memcmp(m, qm, DM_WMODEL) == 0;
  // Source and target are the same model, so there is nothing to do. The caller gets success
  // without the server having checked that the model exists.
  if (std::memcmp(g, qg, DM_WGROUP) == 0 && std::memcmp(s, qs, DM_WSUBGRP) == 0 && same_model) {
    rc = 0;
    return 0;
  }
  Builder b(oidREQ_CR);
  common(b, oidREQ_CR_LOGNAME, login, password, group, subgroup);
  b.text(oidREQ_CR_QGRPNAM, qgroup, DM_WGROUP);
  b.text(oidREQ_CR_QSUBNAM, qsubgroup, DM_WSUBGRP);
  b.text(oidREQ_CR_MODNAME, model, DM_WMODEL);
  // The target's model name is sent only when it differs. If it is left out, the server's buffer
  // keeps the blanks from prepare, which stand for an unchanged name.
  if (!same_model) b.text(oidREQ_CR_QMODNAM, qmodel, DM_WMODEL);
  UserRc user{oidREQ_CR, &rc};
  return b.send(kfs, &user);
}

int32_t dm_rsfreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t code, int32_t& rc) {
  Builder b(oidREQ_SF);
  common(b, oidREQ_SF_LOGNAME, login, password, group, subgroup);
  b.text(oidREQ_SF_MODNAME, model, DM_WMODEL);
  // A text field travels byte for byte: the code goes into it big-endian, as every
  // other integer of the protocol travels.
  unsigned char word[4];
  // The access word 30 travels as 00 00 00 1E, and dm_sfcode puts it together again in the same
  // order.
  put_be(word, code);
  b.bytes(oidREQ_SF_REQUEST, word, 4);
  UserRc user{oidREQ_SF, &rc};
  return b.send(kfs, &user);
}

int32_t dm_rfmproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  Buffers b;
  DM_REQFLDS f;
  prepare(b, f, true, false);
  int32_t rc = take_fields(obj, ctx, f);
  if (rc != 0) return rc;
  int32_t count = 0, dmrc = 0;
  unsigned char* data = nullptr;
  // dmGM hands over an allocated block that this handler must free. When it returns a code other
  // than 0, no answer is built.
  rc = dmGM(&f, count, data, dmrc);
  if (rc != 0) return rc;
  Answer a(oidRSP_GM, oidRSP_GM_RETCD, dmrc);
  // The count goes before the model, since dm_gmmodel accepts data only of the length already
  // received. With a count of 0 the model field is left out, because an empty one would be refused
  // there.
  a.add(oidRSP_GM_COUNT, &count, 4);
  if (count > 0) a.add(oidRSP_GM_MODEL, data, count);
  // The block is freed before finish, which relies on the field having its own copy of the data,
  // and covers the path where adding a field failed as well.
  FreeMem(data);
  return a.finish(ctx);
}

int32_t dm_rpmproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  // The model's bytes are not copied into the buffers: dm_pmfield sets a pointer into the request,
  // which stays valid while dmPM runs.
  return simple_proc(obj, ctx, false, dmPM, oidRSP_PM, oidRSP_PM_RETCD);
}

int32_t dm_rglproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  Buffers b;
  DM_REQFLDS f;
  // This class has no model name, so its buffer stays null and a model field in the request is
  // refused.
  prepare(b, f, false, false);
  int32_t rc = take_fields(obj, ctx, f);
  if (rc != 0) return rc;
  int32_t sizes[2] = {0, 0};
  char* list = nullptr;
  int32_t dmrc = 0;
  rc = dmGL(&f, sizes, list, dmrc);
  if (rc != 0) return rc;
  Answer a(oidRSP_GL, oidRSP_GL_RETCD, dmrc);
  // The pair holds the list's total length in bytes and the length of one entry; dm_glcount
  // divides them to get the number of entries.
  a.add(oidRSP_GL_COUNT, sizes, 8);
  if (sizes[0] > 0) a.add(oidRSP_GL_LIST, list, sizes[0]);
  FreeMem(list);
  return a.finish(ctx);
}

int32_t dm_rdmproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  return simple_proc(obj, ctx, false, dmDM, oidRSP_DM, oidRSP_DM_RETCD);
}

int32_t dm_rqmproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  return simple_proc(obj, ctx, false, dmQM, oidRSP_QM, oidRSP_QM_RETCD);
}

int32_t dm_rcrproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  // The only class prepared with cr set, as it names a source and a target.
  return simple_proc(obj, ctx, true, dmCR, oidRSP_CR, oidRSP_CR_RETCD);
}

int32_t dm_rsfproc(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  return simple_proc(obj, ctx, false, dmSF, oidRSP_SF, oidRSP_SF_RETCD);
}

int32_t dm_fldtext(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  // One handler serves the text fields of all classes: it finds the class from the id range and
  // then the buffer from the offset, so id = oidREQ_PM_LOGNAME + 2 is the group of that class.
  if (ctx == nullptr || ctx->fields == nullptr) return KFS_RC_INVALIDINPUT;
  auto* f = static_cast<DM_REQFLDS*>(ctx->fields);
  const int32_t id = ObjId(obj);
  // Every class's fields begin with log-on, password, group and subgroup.
  int32_t base = 0;
  for (const int32_t b : {oidREQ_GM_LOGNAME, oidREQ_PM_LOGNAME, oidREQ_GL_LOGNAME,
                          oidREQ_DM_LOGNAME, oidREQ_QM_LOGNAME, oidREQ_CR_LOGNAME,
                          oidREQ_SF_LOGNAME})
    if (id >= b && id < b + 8) base = b;
  // An id in none of the 8-wide ranges belongs to no known class.
  if (base == 0) return KFS_RC_INVALIDOBJID;
  char* buf = nullptr;
  int32_t width = 0;
  switch (id - base) {
    case 0: buf = f->login, width = DM_WLOGIN; break;
    case 1: buf = f->password, width = DM_WPASS; break;
    case 2: buf = f->group, width = DM_WGROUP; break;
    case 3: buf = f->subgroup, width = DM_WSUBGRP; break;
    default:
      // This class has target names among its fields, so they are matched by id; in the other
      // classes offset 4 is the model name.
      if (base == oidREQ_CR_LOGNAME) {
        if (id == oidREQ_CR_QGRPNAM) buf = f->qgroup, width = DM_WGROUP;
        else if (id == oidREQ_CR_QSUBNAM) buf = f->qsubgroup, width = DM_WSUBGRP;
        else if (id == oidREQ_CR_MODNAME) buf = f->model, width = DM_WMODEL;
        else if (id == oidREQ_CR_QMODNAM) buf = f->qmodel, width = DM_WMODEL;
      } else if (id - base == 4) {
        buf = f->model, width = DM_WMODEL;
      }
  }
  // Also reached for a field the class knows but the handler has not prepared, such as a model in
  // a list request.
  if (buf == nullptr) return KFS_RC_INVALIDOBJID;
  // The extra byte is for the terminator, which each buffer has room for.
  return ObjGetText(obj, buf, width + 1);
}

int32_t dm_pmfield(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->fields == nullptr) return KFS_RC_INVALIDINPUT;
  auto* f = static_cast<DM_REQFLDS*>(ctx->fields);
  // prepare leaves the count at 0, so data arriving ahead of its count field is refused unless it
  // is empty.
  if (ObjId(obj) == oidREQ_PM_COUNT) {
    if (ObjDataLen(obj) != 4) return KFS_RC_INVALIDINPUT;
    return ObjGetInt(obj, f->count);
  }
  if (ObjId(obj) != oidREQ_PM_MODEL) return KFS_RC_INVALIDOBJID;
  // The data stays inside the request; its count must be the object's own length.
  if (f->count != ObjDataLen(obj)) return KFS_RC_INVALIDINPUT;
  // A pointer into the request and not a copy: it must not be freed or used after the request is
  // gone.
  f->data = ObjData(obj);
  return 0;
}

int32_t dm_sfcode(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->fields == nullptr) return KFS_RC_INVALIDINPUT;
  auto* f = static_cast<DM_REQFLDS*>(ctx->fields);
  if (ObjDataLen(obj) != 4) return KFS_RC_INVALIDINPUT;
  const unsigned char* d = ObjData(obj);
  // Each byte is widened to uint32_t before the shift, because 0x80 << 24 would overflow a signed
  // int. The bytes 80 00 00 1E give back 0x8000001E.
  f->request = static_cast<int32_t>((uint32_t{d[0]} << 24) | (uint32_t{d[1]} << 16) |
                                    (uint32_t{d[2]} << 8) | uint32_t{d[3]});
  return 0;
}

int32_t dm_rspcode(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  // Without a user block nobody waits for the result, so the field is skipped as a success.
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  // The request class of the return-code field.
  const struct {
    int32_t field, family;
  } classes[] = {{oidRSP_GM_RETCD, oidREQ_GM}, {oidRSP_PM_RETCD, oidREQ_PM},
                 {oidRSP_GL_RETCD, oidREQ_GL}, {oidRSP_DM_RETCD, oidREQ_DM},
                 {oidRSP_QM_RETCD, oidREQ_QM}, {oidRSP_CR_RETCD, oidREQ_CR},
                 {oidRSP_SF_RETCD, oidREQ_SF}};
  // The field id decides which block type is expected, and of_family confirms that the request was
  // of that class. An unknown id leaves the family at 0.
  int32_t family = 0;
  for (const auto& c : classes)
    if (c.field == ObjId(obj)) family = c.family;
  void* user = of_family<void>(ctx, family);
  if (user == nullptr) return KFS_RC_INVALIDOBJID;
  int32_t* target = nullptr;
  // rc sits at a different place in the three block types, so each family needs its own cast; the
  // default serves the classes answered by a return code only.
  switch (family) {
    case oidREQ_GM:
      target = static_cast<UserGm*>(user)->rc;
      break;
    case oidREQ_GL:
      target = static_cast<UserGl*>(user)->rc;
      break;
    default:
      target = static_cast<UserRc*>(user)->rc;
  }
  if (target == nullptr) return 0;
  return ObjGetInt(obj, *target);
}

int32_t dm_glcount(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  auto* u = of_family<UserGl>(ctx, oidREQ_GL);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  // Once the list is taken its count stands: a later count would name entries the block
  // does not hold.
  if (u->have_list || ObjDataLen(obj) < 8) return KFS_RC_INVALIDOBJID;
  int32_t pair[2];
  // Copied out because the field's data need not be aligned for int32_t.
  std::memcpy(pair, ObjData(obj), 8);
  const int32_t total = pair[0], entlen = pair[1];
  int32_t count = 0;
  if (entlen >= 1) {
    // An entry shorter than its model name cannot be one.
    if (entlen < 20) return KFS_RC_INVALIDOBJID;
    // 100 bytes with entries of 25 give 4; a remainder is dropped, so 110 bytes also give 4. An
    // entry length below 1 means no list, and the count stays 0.
    count = total > 0 ? total / entlen : 0;
  }
  u->entlen = entlen;
  *u->count = count;
  return 0;
}

// text must hold len bytes, at least 20. The name is taken with its padding, and the four zero
// bytes behind it terminate it.
void dm_glentry(const char* text, int32_t len, MDL_ENT* ent) {
  std::memcpy(ent->name, text, 20);
  std::memset(ent->name + 20, 0, 4);
  ent->pflag = 0;
  // 4 means no protection and stands unless a letter follows. The other values 1, 5, 6 and 7 are
  // the codes dm_permword turns into request bits, so the two must agree.
  ent->user = 4;
  ent->kind = 1;
  // Flags may come in any order behind the name. Of several protection letters the last one wins;
  // unknown characters are ignored.
  for (int32_t i = 20; i < len; ++i) switch (text[i]) {
      case 'P': ent->pflag = -1; break;
      case 'R': ent->user = 1; break;
      case 'S': ent->user = 5; break;
      case 'T': ent->user = 6; break;
      case 'U': ent->user = 7; break;
      case 'O': ent->kind = 2; break;
      default: break;
    }
}

int32_t dm_glimport(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  auto* u = of_family<UserGl>(ctx, oidREQ_GL);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  // One list to a response: a second one is refused, the first stays the caller's.
  if (u->have_list) return KFS_RC_INVALIDOBJID;
  // Holds when the count field is missing or announced no entries; the list is then skipped
  // without an error.
  if (u->entlen < 20) return 0;
  // The count is bounded by the entries the list really holds.
  const int32_t held = ObjDataLen(obj) / u->entlen;
  const int32_t count = *u->count < held ? *u->count : held;
  *u->count = count < 0 ? 0 : count;
  // Nothing is allocated for an empty list, so have_list stays false. As an example of the bound
  // above, a count of 4 with 60 bytes of 25 each leaves 2 entries.
  if (*u->count == 0) return 0;
  int32_t status = 0;
  const int32_t addr = ut_getmem(0, *u->count * 64, &status);
  if (addr == 0 || status != 0) return KFS_RC_NOMEMORY;
  auto* ents = arena_as<MDL_ENT>(static_cast<addr32>(addr));
  // An entry occupies 64 bytes. Zeroing covers the members dm_glentry does not set, so the caller
  // never sees old memory.
  std::memset(ents, 0, static_cast<std::size_t>(*u->count) * 64);
  const auto* text = reinterpret_cast<const char*>(ObjData(obj));
  for (int32_t i = 0; i < *u->count; ++i) dm_glentry(text + i * u->entlen, u->entlen, &ents[i]);
  *u->list = addr;
  // Set only when the block is filled and its address handed over, because dm_rglreq uses it to
  // decide whether there is a block to release.
  u->have_list = true;
  return 0;
}

int32_t dm_gmcount(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  auto* u = of_family<UserGm>(ctx, oidREQ_GM);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  // Once the model is taken its count stands.
  if (u->have_model || ObjDataLen(obj) != 4) return KFS_RC_INVALIDOBJID;
  ObjGetInt(obj, u->received);
  // A negative length is refused here, before dm_gmmodel compares it with the data.
  if (u->received < 0) return KFS_RC_INVALIDOBJID;
  return 0;
}

int32_t dm_gmmodel(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  auto* u = of_family<UserGm>(ctx, oidREQ_GM);
  if (u == nullptr) return KFS_RC_INVALIDOBJID;
  // One model to a response: a second one is refused, the first stays the caller's.
  const int32_t n = ObjDataLen(obj);
  // The length must match the count received before, so a model without a preceding count field is
  // refused, and so is an empty one.
  if (u->have_model || n != u->received || n <= 0) return KFS_RC_INVALIDOBJID;
  // Rounded up to whole words and zero-filled: the record is swapped word by word.
  const int32_t size = (n + 3) & ~3;
  int32_t status = 0;
  const int32_t addr = ut_getmem(0, size, &status);
  if (addr == 0 || status != 0) return KFS_RC_NOMEMORY;
  auto* block = arena_as<unsigned char>(static_cast<addr32>(addr));
  // With 10 bytes of data the block has (10 + 3) & ~3 = 12, and the last two stay 0. The count
  // handed to the caller remains 10.
  std::memset(block, 0, static_cast<std::size_t>(size));
  std::memcpy(block, ObjData(obj), static_cast<std::size_t>(n));
  *u->data = addr;
  // From here dm_rfmreq is responsible for the block and releases it if the transaction still
  // fails, for instance on a second model.
  u->have_model = true;
  return 0;
}
