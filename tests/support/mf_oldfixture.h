// Model arrays of the oldest format levels, laid out word by word from their data models:
// header slots with old link groups in values 0 to 17, the old name directory of pairs,
// the free chain through word 0, 8-bit texts and hexadecimal floating-point words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/mf_fixture.h"

struct OldModel {
  int32_t level = 1;
  int32_t precision = 0;  // header word 4
  std::vector<std::array<int32_t, 11>> hdrs;
  std::vector<int32_t> data;  // data[0] is data word 1
  int32_t freehead = 0;       // 0: the used word count (an empty chain)

  // A header slot with a data block of the value words; returns its offset.
  int32_t add(int32_t type, int32_t sub, const std::vector<int32_t>& values);
  // A header slot without a data block, put first on the old free chain (through word 0).
  int32_t addfree();
  // A header slot whose header words are all 0 and that nothing names.
  int32_t addempty();
  int32_t& hw(int32_t off, int word);
  // Gives the element at off a back-reference list (header word 7) of the offsets.
  void backrefs(int32_t off, const std::vector<int32_t>& refs);
  // Value n (from 0) of the element at off.
  int32_t& val(int32_t off, int32_t n);
  // Links members into group g (1 to 6) of the owner: a ring through header words 9 and
  // 10, its ends in values 3g-3 and 3g-2, value 3g-1 the last member.
  void group(int32_t owner, int32_t g, const std::vector<int32_t>& members);
  MfFile file() const;
};

// A 4-character name as one word.
int32_t mf_name4(const char* name);
// Text as words, blank-filled to n words.
std::vector<int32_t> mf_textwords(const std::string& text, int32_t n);

// A level-1 to level-3 model: root with the name directory (entry 0) naming "PV  " (a
// type-3005 view) and "AB  " (a line), the list of root entry 1 holding a text, the
// description in root entries 10 to 27, entries 3, 4, 28, 29 set. The view owns the
// line and a circle in group 1. From level 4 the root is the model directory with its
// header record (entry 3, subtype 0, 10 values, value 4 the level) and model text.
OldModel mf_oldmodel(int32_t level, const std::string& description = "Old drawing");

// mf_oldmodel with n more lines: half in a new list of root entry 1 (the fixture's own
// list is left unreached), half in rings of 100 members in the link groups of 3006
// elements of that list.
OldModel mf_oldbig(int32_t level, int32_t n);
// A model file of any level from 1 to 29: mf_oldmodel below level 6, the arrays of
// mf_testmodel (built in store slot 5) from level 6 on.
MfFile mf_levelfile(int32_t level);
// The levels whose fixtures join the seed corpus of the model-file fuzz target.
inline constexpr int32_t kMfSeedLevels[] = {1, 2, 3, 5, 7, 10, 12, 15, 17, 18, 19, 20, 22, 23};
