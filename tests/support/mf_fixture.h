// Model files for tests, laid out by the file format itself (not by the writer): a
// 112-byte header, the two arrays plain or compressed, in 240-byte blocks below level 17,
// little- or big-endian; and a small sound model to fill them from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/mdtab.h"

struct MfFile {
  int32_t level = 29;
  bool packed = false;      // words 3 and 5 set, arrays compressed (level 15 and above)
  bool bigendian = false;   // word 11 not 1 (the arrays are given already converted)
  int32_t precision = 0;    // word 4
  int32_t features = 0;     // word 10
  int32_t order = 1;        // word 11 as stored (bigendian forces 0)
  std::vector<int32_t> elem;  // element array words (word 0 = end mark words)
  std::vector<int32_t> data;  // data array words
  int32_t freehead = 0;       // word 2 (0: the end mark)
  std::string text;           // description
  // Overrides of header words after the layout is made (word, value).
  std::vector<std::pair<int, int32_t>> patch;
};

// The bytes of a model file.
std::vector<uint8_t> mf_filebytes(const MfFile& f);
// The 112-byte header alone, from twelve words and the text (packed word at byte 16).
std::vector<uint8_t> mf_headerbytes(const int32_t* w, const std::string& text);

// A small sound model in the slot: root with main-view list (entry 0) holding the "PV  "
// view element, header record (entry 3, 13 values, value 1 the units 1.0f, value 11 the
// writer level), model text (entry 4), a double-precision line and a text.
int32_t mf_testmodel(int32_t slot, int32_t writer_level = 29);
// The used words of a model's arrays (end-mark words each) and its free-list head.
void mf_arrays(int32_t handle, std::vector<int32_t>& elem, std::vector<int32_t>& data,
               int32_t& freehead);
// Loads bytes through a memory slot of data management with the reader flags; returns
// the status.
int32_t mf_loadbytes(const std::vector<uint8_t>& bytes, int32_t flags, int32_t handle,
                     const char* name = "fixture");
