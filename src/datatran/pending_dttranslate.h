// The host-record translation of data translation and its EBCDIC table.
// pending: data translation (the import and export drivers): a staged host record builds
// no model (status 1) and no host record is produced from a model (status 101, nothing produced).
#pragma once

#include <cstdint>

// What the translation is given: the direction (0 host record to model, 1 model to host
// record), the model, the translation buffer with the bytes staged in it, the
// installation root, the file-system entry of the record's name (with the status of its
// query) and the open report file (0 when none).
struct DT_HOSTCALL {
  int32_t mode;
  int32_t handle;
  uint8_t* buffer;
  int32_t capacity;
  int32_t staged;
  const char* root;
  int32_t rootlen;
  const uint8_t* fsentry;
  int32_t fsstatus;
  int32_t report;
};

// Number of calls, for tests.
extern int32_t dt_translatecalls;
// Status 0, 101 nothing produced, 103 or 104 converted with remarks, or another status;
// words: the 32-bit words of the host record that mode 1 left in the buffer.
void dt_translate(const DT_HOSTCALL& call, int32_t& words, int32_t& status);
// EBCDIC (code page 037) of n native bytes: "[" 0xAD, "]" 0xBD, "^" a blank, the bytes
// from 0x80 on 0.
void dt_toebcdic(const uint8_t* text, const int32_t& n, uint8_t* out);
