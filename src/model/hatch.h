// Hatch and material pattern table (HATCHTAB): 17 patterns, numbered 0 to 16, in one
// fixed array of 32-bit words filled once at start-up and read by the hatch generator.
//
// Pattern entry: 255, entry length (head included), pattern number, 8-character name in
// two words, three words (1, 0, 0; 0, 0, 0 in pattern 0), then records end to end. A
// record is tag, second word, length (these three included), contents; parameter records
// (tags 128-132) come first, then line families (tag 254: repeat vector dx, dy, items).
// A word 0 where the next entry mark would stand closes the table. Floats are stored as
// their single-precision bits.
#pragma once

#include <cstdint>

constexpr int32_t HATCH_WORDS = 792;      // table words, closing word included
constexpr int32_t HATCH_PATTERNS = 17;    // patterns 0 to 16
constexpr int32_t HATCH_ENTRYMARK = 255;  // word 0 of every entry
constexpr int32_t HATCH_FAMILY = 254;     // tag of a line-family record

struct HATCHTAB {
  int32_t w[HATCH_WORDS];
};
extern HATCHTAB hatchtab;

// Start values of the table (the pattern-table step of blkall).
void bd_hatchtab();

// Word position (0-based) of the entry of pattern `number`, -1 when the table does not
// hold it. The walk is bounded by the table's size, so a damaged table ends with -1.
int32_t hatch_find(int32_t number);

// Word position of the first line-family record of the entry at `entry`, -1 when the
// pattern has none (the hatch generator reports an error for it).
int32_t hatch_firstfamily(int32_t entry);

// Walks the records of an entry from a line-family record: the next family record's word
// position, or -1 at the end of the entry.
int32_t hatch_nextfamily(int32_t entry, int32_t family);

// Walks the items of a family record: the item after `item` (or the first item when
// `item` is 0), -1 at the end of the record.
int32_t hatch_nextitem(int32_t family, int32_t item);

// One line of an item, unpacked: dash pattern (empty for solid lines: phase 0, unit 1),
// unit normal and the line's triple.
struct HATCH_LINE {
  int32_t kind;       // 1 solid, 2 dashed
  int32_t ndash;      // dash value count m
  int32_t dash[16];   // dash values (at most 16 kept)
  float phase, unit;  // dash phase and unit
  float nx, ny;       // unit normal of the lines
  float offset;       // offset along the normal
  float start, end;   // along the line
};

// Number of lines of the item at `item`, 0 when the item is damaged.
int32_t hatch_linecount(int32_t item);
// Line k (0-based) of the item; false when the item is damaged or k is out of range.
bool hatch_line(int32_t item, int32_t k, HATCH_LINE& line);
