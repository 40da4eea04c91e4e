// The user profile file: a plain sequence of tagged byte records (PF_REC) under the
// installation root, its index of one record per tag, and the routines that open, read,
// index and write it. The settings that the records carry are applied by the group
// readers of profgroups.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "tavrin.h"  // profrd

constexpr int32_t PF_MAXTAG = 71;
constexpr int32_t PF_HDR = 3;  // tag, version nibble, length
constexpr int32_t PF_MAXDATA = 255;
constexpr int32_t PF_MISSING = 2;  // no profile file or an empty one
constexpr int32_t PF_NOMEM = 12;   // no memory for the file's buffer
constexpr int32_t PF_FIELD = 256;

// One record as it is laid out in the file: numbers inside the data are least
// significant byte first.
struct PF_REC {
  uint8_t tag;      // 1 to 71
  uint8_t version;  // bits 4-7; written as 0, never read
  uint8_t length;   // data bytes that follow
  uint8_t data[PF_MAXDATA];
};

// The profile and model directories (blank-padded 256-character fields; the model
// directory is ended by a NUL and held in Windows form).
struct PF_DIRS {
  char profdir[PF_FIELD];
  char mdldir[PF_FIELD];
};
extern PF_DIRS pf_dirs;

// The index state: the unit of the open profile (0 closed), the loaded flag, the
// offset + 1 of the record of each tag in the buffer (0 = absent), the buffer and the
// number of bytes read into it.
struct PF_INDEX {
  int32_t unit;
  bool loaded;
  bool writing;     // the unit is a temporary file that pf_close renames into place
  int32_t wstatus;  // first failure of the records written to it
  int32_t entry[PF_MAXTAG + 1];
  uint8_t* buffer;
  int32_t size;  // buffer size: file size + 10
  int32_t nread;
  char path[PF_FIELD];     // the profile being written
  char tmppath[PF_FIELD];  // its temporary name
};
extern PF_INDEX pf_state;

// Start values: closed, not loaded, directories blank.
void pf_start();

void pf_stddirs();
void pf_path(char* path);  // path: PF_FIELD bytes; empty when the path does not fit
void pf_open(const int32_t& mode, int32_t& unit, int32_t& status);
void pf_close();
void pf_index(int32_t& unit, int32_t& status);
void pf_free();
// Copies at most capacity bytes of the record of tag into data; length 0 when absent.
void pf_getrec(const int32_t& tag, int32_t& version, int32_t& length, void* data,
               const int32_t& capacity);
void pf_putrec(const int32_t& tag, const int32_t& version, const int32_t& length, const void* data);
void pf_read(int32_t& status);
void pf_write(int32_t& status);

// Little-endian numbers inside record data.
inline int32_t pf_word(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
inline void pf_putword(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}
inline float pf_real(const uint8_t* p) {
  const int32_t w = pf_word(p);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}
inline void pf_putreal(uint8_t* p, float f) {
  int32_t w;
  std::memcpy(&w, &f, 4);
  pf_putword(p, w);
}
inline double pf_dbl(const uint8_t* p) {
  const uint64_t u = static_cast<uint32_t>(pf_word(p)) |
                     static_cast<uint64_t>(static_cast<uint32_t>(pf_word(p + 4))) << 32;
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline void pf_putdbl(uint8_t* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  pf_putword(p, static_cast<int32_t>(static_cast<uint32_t>(u)));
  pf_putword(p + 4, static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
}
