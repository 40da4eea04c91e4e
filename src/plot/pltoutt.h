// The plot output table of the mainframe plot host ("ZELOUTTB" in the installation's PLOT
// directory: 80-byte EBCDIC cards in the layout of an object deck, the entries in the data
// columns of its TXT cards) and the job deck of the selected output.
#pragma once

#include <cstdint>

constexpr int32_t OUT_CARD = 80;   // bytes of a card image
constexpr int32_t OUT_DATA = 56;   // data bytes of a TXT card (columns 17-72)
constexpr int32_t OUT_CARDS = 11;  // cards of one entry
constexpr int32_t OUT_LINE = 72;   // bytes of a list line
constexpr int32_t OUT_MAXENTRIES = 999;

// One text and its group of 18 words.
struct OUT_GROUP {
  char text[40];      // EBCDIC; text 0 is the output's description
  int32_t words[18];  // as in the file
};
// An entry of the table: the data bytes of its 11 cards.
struct OUT_ENTRY {
  char id[4];       // output identifier, EBCDIC
  int32_t ints[8];  // big-endian in the file, machine order once loaded
  char name[20];    // output name, EBCDIC
  OUT_GROUP groups[5];
};
static_assert(sizeof(OUT_ENTRY) == 616);

// Reads a table image of size bytes from offset start. Operation 1 writes a list line for
// each entry from output offset `outoff` on, lines `width` apart, at most `maxlines` of
// them, and a zero byte after the last; operation 2 copies entry `number` (1-based) into
// output as an OUT_ENTRY. swap not 0 turns the big-endian integers into machine order.
// Status 0; -1 when the image holds no entry (an END card before any TXT card, no TXT card,
// or an entry count below 1).
void rpl_outparse(const int32_t& op, const unsigned char* image, const int32_t& size,
                  const int32_t& start, unsigned char* output, const int32_t& outoff,
                  const int32_t& width, const int32_t& number, const int32_t& maxlines,
                  const int32_t& swap, int32_t& status);

// Loads and classifies the job deck of the output named in the host request area's field 3
// (fields 2, 10 and 11 set); deck is its work-array index relative to field 1 (released by
// the caller), size its bytes. Status 0 or -1, or the pool's or file's status.
void rpl_jobdeck(int32_t& deck, int32_t& size, int32_t& status);

// The deck file name of 20 EBCDIC characters: the blank runs inside become "_", the outer
// blanks go; a zero byte after it (at most 21 bytes). Empty when the name holds anything but
// letters, digits and "_-$#@" besides its blanks.
void rpl_deckname(const char* name, char* path);

// Turns a text deck (first byte "/") into 80-byte EBCDIC cards, one a line (lines cut at 80
// characters, a last line without a newline dropped): a new work array replaces deck.
void rpl_txt2cards(int32_t& deck, int32_t& size, int32_t& status);
