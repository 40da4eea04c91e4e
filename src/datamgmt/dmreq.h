// The library request classes of the remote file-system protocol: get model (GM), put
// model (PM), get list (GL), delete model (DM, also the access probe), query model (QM),
// copy, move or rename (CR) and set permission (SF). For each class the client routine
// that sends it, the response methods that store its answer in the caller's variables,
// and the request methods with which the in-process server takes a request apart and
// answers it through the simulated data-management routines.
#pragma once

#include <cstdint>

#include "datamgmt/dmlist.h"
#include "remotefs/kfsobj.h"

// Field widths of the request texts.
enum : int32_t {
  DM_WLOGIN = 24,
  DM_WPASS = 24,
  DM_WGROUP = 16,
  DM_WSUBGRP = 16,
  DM_WMODEL = 20,
};

// The request field block of the in-process server, handed to the simulated routine.
// Native pointers: it is never stored or sent.
struct DM_REQFLDS {
  char* login;      // 25-byte buffers
  char* password;
  char* group;      // 17-byte buffers
  char* qgroup;
  char* subgroup;
  char* qsubgroup;
  char* model;      // 21-byte buffers
  char* qmodel;
  int32_t count;    // model byte count (PM)
  int32_t request;  // permission code (SF)
  const unsigned char* data;  // the model bytes inside the request (PM)
};

// The user blocks of the response methods (the caller's variables). The first word names
// the request class the block belongs to: a response of another class (a server may send
// any) is refused before a word of the block is used.
struct DM_RCBLK {  // DM, QM, CR, PM, SF
  int32_t family;
  int32_t* rc;
};
struct DM_GMBLK {
  int32_t family;
  int32_t* count;
  int32_t* data;
  int32_t* rc;
  int32_t received;  // COUNT of the response, kept until the model data matches it
  bool have_model;   // the data variable was set
};
struct DM_GLBLK {
  int32_t family;
  int32_t entlen;  // entry length of the response
  int32_t* count;
  int32_t* list;
  int32_t* rc;
  bool have_list;  // the list variable was set
};

// Client routines. Texts are taken up to the field width (a shorter one is blank-padded).
// Each returns the transaction code (0, or 101 when a message cannot be made); the
// server's return code goes to rc. Model data and lists come in engine blocks
// (ut_getmem) that the caller releases with rlvmem; a transaction that fails hands none
// over. A response holds one list or model at most: a second one fails the transaction.
int32_t dm_rfmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t& count, int32_t& data,
                  int32_t& rc);
int32_t dm_rpmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t count, const void* data,
                  int32_t& rc);
// list: address of count MDL_ENT records.
int32_t dm_rglreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, int32_t& count, int32_t& list, int32_t& rc);
int32_t dm_rdmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t& rc);
int32_t dm_rqmreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t& rc);
int32_t dm_rcrreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* qgroup, const char* qsubgroup,
                  const char* model, const char* qmodel, int32_t& rc);
int32_t dm_rsfreq(const char* kfs, const char* login, const char* password, const char* group,
                  const char* subgroup, const char* model, int32_t code, int32_t& rc);

// Request methods (slot 2) of the request classes and of their fields.
int32_t dm_rfmproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_rpmproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_rglproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_rdmproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_rqmproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_rcrproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_rsfproc(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_fldtext(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_pmfield(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_sfcode(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);

// Response methods (slot 3) of the response fields.
int32_t dm_rspcode(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_glcount(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_glimport(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_gmcount(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t dm_gmmodel(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);

// Decodes one GL list entry of len bytes into the entry.
void dm_glentry(const char* text, int32_t len, MDL_ENT* ent);
