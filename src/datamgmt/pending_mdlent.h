// Stand-in for the model-list entry of the local model lists.
#pragma once

#include <cstdint>

// pending: local model lists (the model-list entry record is defined there)
struct MDL_ENT {
  char name[24];       // model name (from a remote list: 20 characters, then four zeros)
  int32_t pflag;       // P flag, nonzero when set
  int32_t owner;       // owner's access code
  int32_t group;       // group's access code
  int32_t others;      // others' access code
  int32_t access;      // access code that applies to the user
  int32_t kind;        // 1 model, 2 other kind
  int32_t mtime;       // modification time
  int32_t uid;         // owner's user id
  int32_t gid;         // group id
  int32_t size;        // size in bytes
};
static_assert(sizeof(MDL_ENT) == 64);
