// The macro scanner: splits macro-language source read from the current input stream into
// tokens (longest match, earlier rule on equal length), and while the listing is on copies
// the source with line numbers to the standard stream "stdout".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Token numbers.
constexpr int32_t MC_TIDENT = 257;
constexpr int32_t MC_TNUMBER = 258;
constexpr int32_t MC_TSTRING = 277;
constexpr int32_t MC_TCOMMENT = 311;
constexpr int32_t MC_TOPENCOMMENT = 312;  // the input ended inside the comment
constexpr int32_t MC_NKEYWORDS = 18;

struct MC_LEXSTATE {
  int32_t input;              // the current input stream
  int32_t line;               // line counter (from 1)
  int32_t list;               // listing switch: 0 off, 1 on
  int32_t col;                // listing column
  int32_t prev;               // previous listed character
  std::string text;           // the text of the last token, whole
  std::vector<int32_t> back;  // characters pushed back, the next one last
};
extern MC_LEXSTATE mc_lexstate;

// Start values of the scanner state (mc_start calls it).
void mc_lexstart();

int32_t MC_lex();
int32_t mc_keyword(const char* word);
void mc_setinput(const int32_t& stream);
int32_t mc_getinput();
void mc_setlist(const int32_t& on);
int32_t mc_getcol();
int32_t mc_setline(const int32_t& line);
int32_t MC_input();
void MC_unput(const int32_t& c);
void MC_output(const int32_t& c);
int32_t MC_wrap();
void mc_echo(const int32_t& c);
void mc_echotok();
int32_t mc_comment();
void mc_skipline();
// The matcher: reads the longest text that a rule accepts (pushing back what it read
// beyond it), leaves it in the token text and returns the rule's number in the rule table;
// -1 at the end of input.
int32_t MC_look();
