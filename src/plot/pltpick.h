// The status column of model-list rows: a text written into rows of the current model-list
// environment, one per row with a redraw, or one for all rows stored in the environment.
#pragma once

#include <cstdint>

// n row numbers, texts of length bytes (one, or n one after the other when the host plot
// request area's texts-per-row field is not 0). Status 0; 10 no memory; 12 a bad row
// number or length; 14 the text was cut to the row; 15 no current model-list environment.
void dm_mlstat(const int32_t& n, const int32_t* rows, const int32_t& length, const char* text,
               int32_t& status);

// ---- the host request pick list ------------------------------------------------------------
// Blocks of HRQ_BLOCKWORDS words from the word-array pool, named by their index relative to
// the host plot request area (its field 1), chained from fields 4 (first) and 5 (last).
constexpr int32_t HRQ_BLOCKWORDS = 3232;
constexpr int32_t HRQ_MAXENTRIES = 201;
constexpr int32_t HRQ_ENTRYWORDS = 16;

// Words of a pick block (1-based).
enum : int32_t {
  HRQ_PREV = 1,     // previous block (0 first)
  HRQ_NEXT = 2,     // next block (0 last)
  HRQ_USED = 3,     // used length: 16 plus 16 per entry
  HRQ_DISP = 4,     // request disposition at the last addition
  HRQ_GROUP = 5,    // words 5-9: group (20 bytes)
  HRQ_SUBGRP = 10,  // words 10-14: subgroup (20 bytes)
  HRQ_ROWS = 15,    // model list row count at the last addition or search
};

// Word k (1-based) of the pick block at index block.
int32_t* hrq_word(int32_t block, int32_t k);
// Entries held by a block.
int32_t hrq_entries(int32_t block);

// Removes entry `entry` of the block (1: the whole block, its array released and unlinked);
// count is the block's entry count, next and previous its links.
void rpl_arbdel(const int32_t& entry, const int32_t& count, const int32_t& block,
                const int32_t& next, const int32_t& previous);
