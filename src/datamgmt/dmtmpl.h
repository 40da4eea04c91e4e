// Path templates: the chain of loaded pattern tables, expanding a named template with the
// caller's variables (or the environment), matching a file name against a template read
// as an expression, and wildcard name matching.
#pragma once

#include <cstdint>

constexpr int32_t PAT_NAMELEN = 12;
constexpr int32_t PAT_TEXTLEN = 80;
constexpr int32_t PAT_RESULT = 133;  // bytes of an expansion result
constexpr int32_t PAT_REBUF = 396;   // bytes of a template's expression text
constexpr int32_t PAT_MAXCAPS = 9;

// Statuses of the path templates.
enum : int32_t {
  PAT_NOMEM = -5000,
  PAT_DAMAGED = -5001,
  PAT_NOVAR = -5002,
  PAT_NOTMPL = -5003,
  PAT_TOOLONG = -5004,
  PAT_TOOMANY = -5005,
  PAT_NOMATCH = -5006,
  PAT_CUT = -5007
};

// One template as the table file holds it (96 bytes). Bytes 92-95 stay 0: the compiled
// expression of a template is kept in a side table of its chain link.
struct PAT_REC {
  char name[PAT_NAMELEN];
  uint8_t text[PAT_TEXTLEN];
  uint8_t spare[4];
};
static_assert(sizeof(PAT_REC) == 96);

// Loads a pattern table file and appends it to the chain. Status 0; the system error
// number when the file cannot be opened or its header read; -5000 no memory; -5001 a
// damaged table (the chain is unchanged).
void dm_patrd(const char* path, int32_t& status);

// Expands the template name (at most 12 characters) with the caller's variables: names
// holds count 12-byte names, the value of variable i is the zero-terminated text at
// values + i * stride. convert 1: "/" of a converted value becomes ",". result holds
// PAT_RESULT bytes. Status 0; -5002 a variable has no value; -5003 no template and no
// environment variable of the name; -5004 more than 131 characters (the first 131 kept).
void dm_tmplexp(const char* name, const int32_t& convert, const int32_t& count, const char* names,
                const char* values, const int32_t& stride, char* result, int32_t& status);

// The environment value of name into result (PAT_RESULT bytes): 0; -5003 none; -5004
// longer than 132 characters (the first 132 kept).
int32_t dm_getenv(const char* name, char* result);

// Matches text against the template read as an expression. count receives the number of
// variables, names (room for PAT_MAXCAPS 12-byte names) their names, values (count fields
// of width bytes) their values, each zero-terminated within its field. Status 0; -5003 no
// template; -5004 the expression does not fit; -5005 more than nine placeholders; -5006 no
// match; -5007 a value was cut to fit its field.
void dm_tmpl2re(const char* name, const char* text, const int32_t& convert, const int32_t& width,
                int32_t& count, char* names, char* values, int32_t& status);

// The 0-based index of the table's variable number varno (1-based) in the caller's count
// names, appended when absent.
int32_t dm_tmplvar(const int32_t& varno, const char* tablenames, int32_t& count, char* names);

// 1 when name matches the wildcard pattern ("*" any run, "?" one character; blanks at the
// end of the name are passed over), else 0.
int32_t dm_wildmat(const char* pattern, const char* name);

// The expression text of a template once dm_tmpl2re has read it as one, else null (tests).
const char* dm_patexpr(const char* name);
// Forgets every loaded table (tests).
void dm_patreset();
// Loaded tables in the chain.
int32_t dm_patcount();
// The number of templates of link k (0-based) of the chain (0 for no such link); the name
// of its template i (0-based) into name (12 bytes) when there is one.
int32_t dm_patname(int32_t link, int32_t i, char* name);
