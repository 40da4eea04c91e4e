// Text and output helpers of the protocol package: blank-padded fields, padded copies,
// trimming and tests on zero-terminated texts, and the two line writers. The copies that
// these helpers make are blocks of GetMem; the caller gives them back with FreeMem.
#pragma once

#include <cstdint>
#include <string>

// n blanks and a terminator at position n (field holds n + 1 bytes); n below 0 does nothing.
void KfsBlankFill(char* field, int32_t n);
// New copy of text padded with blanks to a multiple of 4 characters, one blank more when
// its length already is one; terminated. Null when memory is short or text is null.
char* KfsPadText(const char* text);
// New copy of n characters: at most n of text, then blanks; terminated. Null when memory
// is short or n is below 0.
char* KfsPadTo(const char* text, int32_t n);
// At most n characters of source, a terminator at position n (destination holds n + 1).
void KfsStrCopy(char* destination, const char* source, int32_t n);
// Removes trailing blanks in place; returns the text.
char* KfsTrimRight(char* text);
// First character that is not a blank.
const char* KfsSkipBlanks(const char* text);
// -1 when the text is null, empty or only blanks, else 0.
int32_t KfsIsBlank(const char* text);
// Upper-cases the letters a to z in place.
void KfsUpper(char* text);
// Every byte that is not a letter, digit, punctuation character or blank becomes '.'.
void KfsPrintable(char* bytes, int32_t n);
// 4 x level blanks, at most 120; a level below 1 gives "".
const char* KfsIndent(int32_t level);
// The text unchanged (never a format) on standard output, a newline unless it ends with
// one, flushed. A null text writes nothing.
void KfsPrint(const char* text);
// "KFS: " and the text on the error output, as KfsPrint.
void KfsTrace(const char* text);
// The current date and time in the ctime layout, ending with a newline.
const char* KfsTimeText();

// printf-style formatting of a fixed format into a string of any length.
std::string kfs_fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
