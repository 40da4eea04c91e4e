// Desk calculator settings (feet-inch-fraction notation, angle mode), the 22 named
// variables and the 6 stored equation texts.
#include <cstring>
#include <iterator>
#include <string>

#include "base/packword.h"
#include "base/regex.h"
#include "calc/calc.h"
#include "calc/calcparse.h"

// Keeps the calculator's settings, variables and equation texts in three globals and guards access
// to them. calc_start gives all three their start values and has to run first, since lookups by
// name depend on the names it fills in. A name is turned into an index by calc_varfind, and
// reading or writing by name then runs through the same index check as access by number. Callers
// count variables and equations from 1, the arrays from 0. Refused changes leave the stored data
// as it was.
CALC_STATE calc_state;
CALC_VARS calc_vars;
CALC_EQNS calc_eqns;

namespace {

constexpr const char* kVarNames[CALC_NVARS] = {"A", "B", "C", "D", "E",  "F",     "G", "H",
                                               "J", "K", "L", "M", "N",  "O",     "P", "Q",
                                               "R", "S", "T", "U", "pi", "radian"};

// Clears the whole field first, so that a short name leaves no tail of a longer one. The zero left
// after the n characters ends the name, so n must stay below the field size.
void set_varname(CALC_VAR& v, const char* name, std::size_t n) {
  std::memset(v.name, 0, sizeof v.name);
  std::memcpy(v.name, name, n);
  v.namelen = static_cast<int32_t>(n);
}

bool var_index_ok(int32_t index) {
  return index >= 1 && index <= CALC_NVARS;
}

// The name pattern, compiled by the first check after the start values (and by every
// later check until a compilation succeeds). It is compiled with its
// letters folded to upper case and matched against the upper-cased name.
constexpr const char kNamePattern[] = "^[a-zA-Z][a-zA-Z0-9]*";
int32_t name_rx[rx_words_for(sizeof kNamePattern - 1)];
bool name_rx_ready = false;

}  // namespace

void calc_start() {
  CALC_STATE& s = calc_state;
  // The first factor is pi/180, which turns degrees into radians; the second leaves a value
  // unchanged.
  s.anglefac[0] = 0.017453292519943295;
  s.anglefac[1] = 1.0;
  s.fif = 0;
  s.footsym[0] = '\'';
  s.inchsym[0] = '"';
  s.fractsym[0] = '\\';
  s.footsym[1] = s.inchsym[1] = s.fractsym[1] = '\0';
  s.fifden = 16.0;
  s.anglemode = 0;
  for (int k = 0; k < CALC_NVARS; ++k) {
    set_varname(calc_vars.slot[k], kVarNames[k], std::strlen(kVarNames[k]));
    calc_vars.slot[k].value = 0.0;
  }
  // Slots 20 and 21 are "pi" and "radian" in kVarNames, the latter 180/pi; reordering the names
  // means changing these two lines.
  calc_vars.slot[20].value = 3.141592653589793;
  calc_vars.slot[21].value = 57.29577951308232;
  for (CALC_EQN& e : calc_eqns.slot) {
    std::memset(e.text, ' ', sizeof e.text);
    // A fresh slot reads back as a single blank, not as an empty text.
    e.length = 1;
  }
  name_rx_ready = false;
}

extern "C" TAVRIN_API void setfif(int32_t* flag, double* denominator) {
  if (flag == nullptr || denominator == nullptr) return;
  calc_state.fif = *flag;
  calc_state.fifden = *denominator;
}

extern "C" TAVRIN_API void getfif(int32_t* flag, double* denominator) {
  if (flag != nullptr) *flag = calc_state.fif;
  if (denominator != nullptr) *denominator = calc_state.fifden;
}

void calc_setfifsym(const char& foot, const char& inch, const char& fract) {
  calc_state.footsym[0] = foot;
  calc_state.inchsym[0] = inch;
  calc_state.fractsym[0] = fract;
  calc_state.footsym[1] = calc_state.inchsym[1] = calc_state.fractsym[1] = '\0';
}

void calc_getfifsym(char& foot, char& inch, char& fract) {
  foot = calc_state.footsym[0];
  inch = calc_state.inchsym[0];
  fract = calc_state.fractsym[0];
}

void calc_setangle(const int32_t& mode) {
  calc_state.anglemode = mode;
}

int32_t calc_getangle() {
  return calc_state.anglemode;
}

int32_t calc_varfind(const char* name) {
  if (name == nullptr) return CALC_NVARS;
  for (int32_t k = 0; k < CALC_NVARS; ++k)
    if (ut_strcasecmp(calc_vars.slot[k].name, name) == 0) return k;
  return CALC_NVARS;
}

double calc_varget(const int32_t& index, int32_t& status) {
  if (!var_index_ok(index)) {
    status = CALC_NOVAR;
    return 0.0;
  }
  status = 0;
  return calc_vars.slot[index - 1].value;
}

void calc_varset(const int32_t& index, const double& value, int32_t& status) {
  if (!var_index_ok(index)) {
    status = CALC_NOVAR;
    return;
  }
  calc_vars.slot[index - 1].value = value;
  status = 0;
}

// A name not found gives 22 + 1 = 23, which the index check refuses with CALC_NOVAR.
double calc_vargetnm(const char* name, int32_t& status) {
  return calc_varget(calc_varfind(name) + 1, status);
}

void calc_varsetnm(const char* name, const double& value, int32_t& status) {
  calc_varset(calc_varfind(name) + 1, value, status);
}

void calc_varlist(const int32_t& first, const int32_t& count, char* names, int32_t* lengths,
                  double* values, int32_t& status) {
  status = 0;
  int32_t out = 0;
  // Counted in 64 bits so that first + count cannot overflow. With first 21 and count 4, variables
  // 21 and 22 land in output places 0 and 1, while 23 and 24 only set the status.
  for (int64_t i = first; i < static_cast<int64_t>(first) + count; ++i) {
    if (i < 1 || i > CALC_NVARS) {
      status = CALC_BADINDEX;
      continue;
    }
    const CALC_VAR& v = calc_vars.slot[i - 1];
    // Names are packed CALC_VARNAME bytes apart, so the reader goes by lengths, not by a
    // terminator.
    std::memcpy(names + static_cast<std::size_t>(out) * CALC_VARNAME, v.name, CALC_VARNAME);
    lengths[out] = v.namelen;
    values[out] = v.value;
    ++out;
  }
}

void calc_vardef(const char* old, const char* name, const int32_t& length, int32_t& status) {
  const int32_t k = calc_varfind(old);
  if (k == CALC_NVARS) {
    status = CALC_NOVAR;
    return;
  }
  if (length < 1 || length > CALC_VARNAME || name == nullptr) {
    status = CALC_BADNAME;
    return;
  }
  char nm[CALC_VARNAME + 1] = {};
  std::memcpy(nm, name, static_cast<std::size_t>(length));
  // A zero byte inside the given length makes strlen come out shorter, and the name is refused.
  if (std::strlen(nm) != static_cast<std::size_t>(length) || calc_nameok(nm) != 0) {
    status = CALC_BADNAME;
    return;
  }
  if (calc_varfind(nm) != CALC_NVARS) {
    status = CALC_NAMEUSED;
    return;
  }
  set_varname(calc_vars.slot[k], nm, static_cast<std::size_t>(length));
  status = 0;
}

int32_t calc_nameok(const char* name) {
  if (name == nullptr) return CALC_BADNAME;
  if (!name_rx_ready)
    name_rx_ready =
        rx_compile(kNamePattern, 0, 1, name_rx, static_cast<int32_t>(std::size(name_rx))) == 0;
  if (!name_rx_ready) return CALC_BADNAME;
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (rx_match(upper.c_str(), name_rx) != 0) return CALC_BADNAME;
  // Reserved words such as "upi" are refused in any mix of case, because the search itself ignores
  // case.
  if (calc_kwfind(name, static_cast<int32_t>(std::strlen(name))) != nullptr) return CALC_BADNAME;
  return 0;
}

void calc_eqput(const int32_t& slot, const char* text, const int32_t& length, int32_t& status) {
  if (slot < 1 || slot > CALC_NEQNS) {
    status = CALC_BADSLOT;
    return;
  }
  // A null text is accepted with length 0, which stores an empty equation.
  if (length < 0 || length > CALC_EQNLEN || (text == nullptr && length > 0)) {
    status = CALC_EQLONG;
    return;
  }
  CALC_EQN& e = calc_eqns.slot[slot - 1];
  std::memset(e.text, ' ', sizeof e.text);
  if (length > 0) std::memcpy(e.text, text, static_cast<std::size_t>(length));
  e.length = length;
  status = 0;
}

// Copies exactly length characters and adds no terminator, so text needs room for up to
// CALC_EQNLEN characters.
void calc_eqget(const int32_t& slot, char* text, int32_t& length, int32_t& status) {
  if (slot < 1 || slot > CALC_NEQNS) {
    status = CALC_BADSLOT;
    return;
  }
  const CALC_EQN& e = calc_eqns.slot[slot - 1];
  length = e.length;
  std::memcpy(text, e.text, static_cast<std::size_t>(e.length));
  status = 0;
}
