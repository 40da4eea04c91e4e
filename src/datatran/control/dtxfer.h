// Transfer files in their two local layouts: card images of 80 bytes, as the host link
// delivers and takes them, and the stream layout that the translation reads and writes.
// Words are 32-bit big-endian, texts EBCDIC; a member's data word count lies at bytes
// 28-31 of its 108-byte member header.
#pragma once

#include <cstdint>

constexpr int32_t DT_CARD = 80;
constexpr int32_t DT_STREAMHDR = 20;
constexpr int32_t DT_MEMBERHDR = 108;
// The largest data word count of a member.
constexpr int32_t DT_MAXWORDS = 59999;

// Cards to stream: members out = members copied. Status 0; -1 disk full or the cards end
// right after a member's data; -2 malformed cards (a short card, a bad word count, a
// short last piece).
void dt_rcvcopy(int in, int out, int32_t& members, int32_t& status);
// One member's data of n words from its cards to the stream. Status 0, -1, -2.
void dt_filecopy(int in, int out, int32_t n, int32_t& status);
// Stream to cards (cardlen is 80). Status 0, or 1 when the stream is malformed or a read
// or write failed.
void dt_xmitcopy(int in, int out, int32_t cardlen, int32_t& status);
// Writes at most 160 bytes as one or two cards, the last filled up with EBCDIC blanks.
// Status 0, 1 for a length of 0 (or above 160), or the write's error number.
void dt_bufwrite(int out, const unsigned char* bytes, int32_t length, int32_t& status);
// Reads n words and writes them as cards. Status 0 or 1.
void dt_bufcopy(int in, int out, int32_t n, int32_t& status);

// The exported routines of the transfer files (bdtrcv, nrxmit, filechk, ...) are declared
// in tavrin.h.
