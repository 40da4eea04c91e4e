// User-model records: a model as one record for a file server (108-byte prefix in EBCDIC,
// the model file header and the two arrays), and the staging of host records for data
// translation in the translation buffer.
#pragma once

#include <cstdint>

// Layout of UM_REC, in bytes.
enum : int32_t {
  UM_NAME = 0,      // 20 characters, EBCDIC
  UM_SECOND = 20,   // 6 characters, EBCDIC
  UM_WORDS = 28,    // words after the prefix, little-endian
  UM_TEXT = 32,     // 72 characters, EBCDIC
  UM_FORM = 104,    // 25600, little-endian: byte 105 holds 100
  UM_PREFIX = 108,  // the file header follows
  UM_ARRAYS = 220   // the element array follows
};
constexpr int32_t UM_FORMVALUE = 25600;
constexpr int32_t UM_HOSTPACKED = 20;      // byte 105 of a host record whose rest is packed
constexpr int32_t MF_CVTAREA = 268000;     // bytes of the translation buffer

// EBCDIC of a native character as the transfer file writes it (dt_toebcdic): code page 037
// with 0x04, 0x13 and "^" blanks, "[" 0xAD, "]" 0xBD, and the bytes from 0x80 on blanks.
uint8_t mf_toebcdic(const uint8_t c);

// The prefix of a record from a 108-byte native source block (name 20, second name 6,
// text at 32, the word count at offset 104).
void md_hdr108(const uint8_t* source, uint8_t* record);
// Builds the record of a model: its arena address (0 when none), length its bytes. flags 4
// stores the arrays plain; alloc 1 takes the numbered-block memory. Status 0, -1 without
// memory, or that of the preparation or compression.
int32_t mf_putrec(const int32_t& alloc, const int32_t& flags, const int32_t& handle,
                  const int32_t& ignored, const char* second, const char* name, int32_t& length,
                  int32_t& status);
// Mode 0 stages a host record of length bytes in the translation buffer and translates it
// into the model; mode 1 gets a host record of the model from the translation (record: a
// new arena block, length its bytes, copied from the translation's start position unless
// it reports 101 or produced nothing). Status 0; 1 a record that does not fit or whose
// word count disagrees with its length; else the translation's.
void mf_cvtrec(const int32_t& mode, const int32_t& handle, int32_t& record, int32_t& length,
               const char* name, int32_t& status);
// Copies the host record of words words staged in the translation buffer from position
// start (28: behind the prefix) into a new block of words * 4 - 108 bytes. Status 0; 1 a
// count below 27 or a record that would run past the buffer; -1 without memory.
void mf_cvtout(const int32_t& words, int32_t& record, int32_t& length, int32_t& status,
               const int32_t& start = 28);
void mf_cpydir(const int32_t& direction, uint8_t* a, uint8_t* b, const int32_t& n,
               int32_t& status);
void mf_cvtinit();
void mf_cvtpos(const int32_t& position);
// The translation buffer and the staging position, for tests.
const uint8_t* mf_cvtbuf();
int32_t mf_cvtat();
