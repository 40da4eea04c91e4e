/* Grammar of the desk calculator's line language. The rule actions compute the values;
 * the error rules record the messages and, where the statement must end in recovery,
 * raise the error again so the statement's value becomes 0.
 *
 * Binding, loosest first: binary + and -, then * and /, then unary - and +, then the
 * postfix factorial, then the power (right to left). */

%code requires {
#include "calc/calcparse.h"
}

%code {
#include "calc/calc.h"
#include "tavrin.h"

/* The scanner and the error report keep their own names. */
#define calcyylex dlm_yylex
#define calcyyerror dlm_yyerror

/* Fixed stacks: an overflow ends the parse with "memory exhausted" (message 2). */
#define YYINITDEPTH CALC_MAXDEPTH
#define YYMAXDEPTH CALC_MAXDEPTH
}

%define api.prefix {calcyy}
%define api.token.prefix {CALCTOK_}
%define api.value.type {CALC_VALUE}

/* The precedences resolve every conflict of the grammar. */
%expect 0

%token EOLN HELP CONSTANT VAR_ID FN1 FN2 UPI FOOT INCH FRACT EXPON

%precedence '='
%left '+' '-'
%left '*' '/'
%precedence UNARY
%precedence '!'
%right EXPON

%%

statements
  : statement EOLN              { calc_chkrange($1.value); calc_ctx.closed = 0; }
  | statements statement EOLN   {
      calc_chkrange($2.value);
      calc_ctx.closed = 0;
      if (calc_ctx.status == CALC_NOSLOT) YYABORT;
    }
  ;

/* Tokens after a ")" too many are discarded up to the end of the statement; the parser
 * then takes the error alternative again, which keeps the value already found. */
statement
  : expression                  { $$.value = $1.value; }
  | error                       {
      $$.value = calc_ctx.closed ? calc_ctx.closedvalue : 0.0;
      calc_msg(CALC_MSYNTAX, nullptr);
    }
  | expression ')' error        {
      $$.value = $1.value;
      calc_ctx.closed = 1;
      calc_ctx.closedvalue = $1.value;
      calc_msg(CALC_MCLOSE, nullptr);
    }
  ;

expression
  : term                        { $$.value = $1.value; }
  | %empty                      { $$.value = 0.0; }
  | HELP                        { $$.value = 0.0; calc_msg(CALC_MHELP, nullptr); }
  ;

term
  : unit                        { $$.value = $1.value; }
  | term '+' term               { $$.value = $1.value + $3.value; }
  | term '-' term               { $$.value = $1.value - $3.value; }
  | '-' term %prec UNARY        { $$.value = -$2.value; }
  | '+' term %prec UNARY        { $$.value = $2.value; }
  | term '*' term               { $$.value = calc_func(CALC_MUL, $1.value, $3.value); }
  | term '/' term               { $$.value = calc_func(CALC_DIV, $1.value, $3.value); }
  | term EXPON term             { $$.value = calc_func(CALC_POWER, $1.value, $3.value); }
  | term '!'                    { $$.value = calc_func(CALC_FACT, $1.value, $1.value); }
  | funct                       { $$.value = $1.value; }
  | parentexp                   { $$.value = $1.value; }
  | VAR_ID '(' error            {
      $$.value = 0.0;
      calc_msg(CALC_MNOFUNC, $1.name);
      YYERROR;
    }
  | VAR_ID '=' term             { YYERROR; }
  ;

funct
  : FN1 '(' term ')'            { $$.value = calc_func($1.code, $3.value, $3.value); }
  | FN1 '(' term error          { $$.value = 0.0; calc_msg(CALC_MBADARGS, nullptr); YYERROR; }
  | FN1 '(' ')'                 { $$.value = 0.0; calc_msg(CALC_MNOARGS, nullptr); }
  | FN2 '(' term EOLN term ')'  { $$.value = calc_func($1.code, $3.value, $5.value); }
  | FN2 '(' term error          { $$.value = 0.0; calc_msg(CALC_MBADARGS, nullptr); YYERROR; }
  | FN2 '(' term EOLN term error {
      $$.value = 0.0;
      calc_msg(CALC_MBADARGS, nullptr);
      YYERROR;
    }
  | FN2 '(' ')'                 { $$.value = 0.0; calc_msg(CALC_MNOARGS, nullptr); }
  ;

parentexp
  : '(' term ')'                { $$.value = $2.value; }
  | '(' term error              { $$.value = 0.0; calc_msg(CALC_MOPEN, nullptr); YYERROR; }
  | '(' error                   { $$.value = 0.0; calc_msg(CALC_MOPEN, nullptr); YYERROR; }
  | '(' ')'                     { $$.value = 0.0; calc_msg(CALC_MEMPTYPAR, nullptr); }
  ;

unit
  : fif                         { $$.value = $1.value * curupi(); }
  | num                         { $$.value = $1.value; }
  ;

fif
  : foot inch                   { $$.value = $1.value + $2.value; }
  | foot num                    { $$.value = $1.value + $2.value; }
  | num FOOT                    { $$.value = $1.value * 12.0; }
  | inch                        { $$.value = $1.value; }
  ;

foot
  : num FOOT                    { $$.value = $1.value * 12.0; }
  | FOOT                        { $$.value = 0.0; }
  ;

inch
  : num INCH fraction           { $$.value = $1.value + $3.value; }
  | num INCH                    { $$.value = $1.value; }
  | num num '/' num INCH        { $$.value = $1.value + calc_func(CALC_DIV, $2.value, $4.value); }
  | INCH fraction               { $$.value = $2.value; }
  ;

fraction
  : num FRACT num               { $$.value = calc_func(CALC_DIV, $1.value, $3.value); }
  | num                         { $$.value = calc_func(CALC_DIV, $1.value, calc_state.fifden); }
  ;

num
  : CONSTANT                    { $$.value = $1.value; }
  | UPI                         { $$.value = curupi(); }
  | VAR_ID                      {
      int32_t st = 0;
      const double v = calc_vargetnm($1.name, st);
      if (st != 0) {
        calc_msg(CALC_MNOVAR, $1.name);
        YYERROR;
      }
      $$.value = v;
    }
  ;

%%
