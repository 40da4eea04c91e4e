// Model file types, the numbered members of the symbol and font libraries with their
// shortcuts and font-spacing files, and the warm-start option words.
#pragma once

#include <cstdint>

// path receives the library directory (no trailing separator): symbol for which 0, font
// otherwise. path holds at least 1024 bytes.
void mf_sysdir(const int32_t& which, char* path);
// 1 ordinary, 3 symbol member, 4 font member.
void mf_pathtype(const char* path, int32_t& type);
// path (1024 bytes) and name (21 bytes) of member number; type 3, 4, or -1 with a non-zero
// status when there is none.
void mf_findmember(const int32_t& number, char* path, char* name, int32_t& type, int32_t& status);
void mf_memberpath(const int32_t& number, char* path);
// info: the model name (21 bytes) and the type word.
struct MF_MEMBERINFO {
  char name[21];
  int32_t type;
};
struct MF_HDR;
void mf_openmember(const int32_t& mode, const int32_t& access, const int32_t& number, int32_t& slot,
                   MF_MEMBERINFO& info, MF_HDR& hdr, int32_t& status);
void mf_fspacename(const int32_t& number, char* path);
// Largest font-spacing file read, in bytes.
constexpr int32_t MF_FSPACEMAX = 1 << 20;
// Mode 1 reads the file into buffer (cap bytes; length receives the bytes read); mode 2
// writes length bytes. Status 0; 1 a file larger than cap or not a whole number of words;
// else the error of the open, read or write.
void mf_fspaceio(const int32_t& mode, const int32_t& number, int32_t* buffer, int32_t& length,
                 const int32_t& cap, int32_t& status);

// Warm-start option words.
struct WS_WRM_REC {
  int32_t enabled;
  int32_t interval;
  int32_t lower;
  int32_t upper;
  int32_t counter;
};
extern WS_WRM_REC WS_WRM;
void ws_wrmstart();
void ws_wrmcount(const int32_t& up);
int32_t ws_wrmflag();
void ws_wrmlimit(const int32_t& mode, int32_t& value);
int32_t ws_wrmbound(const int32_t& which);
int32_t ws_wrmenable(const int32_t& on);
int32_t ws_wrmdue();
// Exported in tavrin.h: qsftyp.
