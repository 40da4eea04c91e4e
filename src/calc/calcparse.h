// Inside the desk calculator: the evaluation context of one calc_eval call, the parser's
// semantic value, the scanner, the parser and the helpers its rule actions call.
#pragma once

#include <cstdint>

constexpr int CALC_NAMEMAX = 103;   // characters of a name token (longer names are cut)
constexpr int CALC_MAXDEPTH = 150;  // entries of the parser's state and value stacks

constexpr double CALC_HUGE = 1.7e38;    // magnitude limit of constants and values
constexpr double CALC_TINY = 1.17e-38;  // smaller magnitudes become 0
constexpr double CALC_MINDIV = 1e-10;   // divisors of this magnitude or less are refused

// Function and operator codes of calc_func.
constexpr int32_t CALC_ABS = 289, CALC_ARCOS = 290, CALC_ARSIN = 291, CALC_ARTAN = 292,
                  CALC_ARTAN2 = 293, CALC_COS = 294, CALC_COSH = 295, CALC_EXP = 296,
                  CALC_LOG = 298, CALC_LOG10 = 299, CALC_MOD = 300, CALC_POWER = 301,
                  CALC_INT = 302, CALC_SIN = 303, CALC_SINH = 304, CALC_SQRT = 305, CALC_TAN = 306,
                  CALC_TANH = 307;
constexpr int32_t CALC_MUL = '*', CALC_DIV = '/', CALC_FACT = '!';

// Message codes of the evaluation.
constexpr int32_t CALC_MSYNTAX = 2, CALC_MCLOSE = 3, CALC_MOPEN = 4, CALC_MEMPTYPAR = 5,
                  CALC_MNOARGS = 6, CALC_MBADARGS = 7, CALC_MNOVAR = 8, CALC_MNOFUNC = 9,
                  CALC_MHIGH = 20, CALC_MLOW = 21, CALC_MSQRT = 22, CALC_MASIN = 23,
                  CALC_MACOS = 24, CALC_MATAN2 = 25, CALC_MLOGDOM = 26, CALC_MLOGRANGE = 29,
                  CALC_MEXP = 30, CALC_MDIV = 33, CALC_MFACT = 34, CALC_MCOS = 35, CALC_MSIN = 36,
                  CALC_MTAN = 37, CALC_MHELP = 40;

// Status values of calc_eval.
constexpr int32_t CALC_GAVEUP = 2, CALC_MATHERR = 4, CALC_NOSLOT = 8;

struct CALC_CTX {
  const char* line;  // the caller's characters, not terminated
  int32_t length;
  int32_t pos;    // next position to read
  int32_t limit;  // value slots (and message slots) of the caller
  int32_t count;  // values stored; also the message slot of the current statement
  double* values;
  int32_t width;  // characters of one message text field; 0 no messages
  int32_t* codes;
  char* texts;
  int32_t status;
  // The value of the current statement once a ")" too many has ended it: the error
  // recovery that discards the rest of the statement keeps it.
  int32_t closed;
  double closedvalue;
};
extern CALC_CTX calc_ctx;

// A token's or non-terminal's value: a number, a function code (FN1 and FN2 tokens) or a
// name (VAR_ID tokens).
union CALC_VALUE {
  double value;
  int32_t code;
  char name[CALC_NAMEMAX + 1];
};

// The parser over calc_ctx: 0 when the line was accepted, 1 when it gave up (stack
// overflow, an error at end of input, no free value slot).
int dlm_yyparse();
// The scanner: the next token; its value goes to the parser's current value.
int dlm_yylex();
// Starts the scanner at the beginning of calc_ctx's line.
void calc_lexstart();
// The parser's error report: message 2, except for an ordinary syntax error (the error
// rules of the grammar report those).
void dlm_yyerror(const char* text);

// Applies a function or operator to a (and b); a math error gives 0 and raises the status.
double calc_func(int32_t code, double a, double b);
// Records a message (and its text, when not null) for the current statement's slot.
void calc_msg(int32_t code, const char* text);
// Stores a statement's value in the next slot, or sets status 8 when none is free.
void calc_chkrange(double v);

// A reserved word of the calculator.
struct CALC_KEYWORD {
  const char* word;
  int32_t kind;  // CALC_KWFN1, CALC_KWFN2 or CALC_KWUPI
  int32_t code;  // function code (0 for "upi")
};
constexpr int32_t CALC_KWFN1 = 1, CALC_KWFN2 = 2, CALC_KWUPI = 3;
// The reserved word equal to the n characters at word (compared without regard to case),
// or null: a binary search of the 18 words.
const CALC_KEYWORD* calc_kwfind(const char* word, int32_t n);
