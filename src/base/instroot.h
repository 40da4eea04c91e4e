// Installation root and path services: the installation and local roots (runtime and
// Win32 forms), the root under which a file is taken, path form conversions, the split of
// a model file path, file-choice results, normalisation and the parent directory; and the
// one checked join through which every path built from an outside name is formed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tavrin.h"  // csqzel, pth2nm, expthnm, nutc_fnmatch, nutpathtonutc, nutpathtowin32

// Root status values.
constexpr int32_t ROOT_FOUND = 0;
constexpr int32_t ROOT_TOOLONG =
    27;                              // the value (or a path built on it) has 256 characters or more
constexpr int32_t ROOT_NOTDIR = 28;  // exists but is not a directory
constexpr int32_t ROOT_MISSING = 29;  // cannot be examined

// Size of a root text area (at most 255 characters and the terminator).
constexpr int32_t ROOT_AREA = 256;
// Size of the shared normalisation area (at most 271 characters and the terminator).
constexpr int32_t NORMPATH_AREA = 272;
// Size of the path area of expthnm and of the window library's expansion result.
constexpr int32_t EXPTHNM_AREA = 256;
// expthnm status: the path would not fit its 256-byte area (the path is left empty).
constexpr int32_t EXPTHNM_TOOLONG = 2;

// The root cache (all four values forgotten) and the compiled normalisation patterns.
void rootcache_start();
void normpath_start();

// Roots; text areas of ROOT_AREA bytes.
void sys_localroot(char* root, int32_t& length, int32_t& status);
int32_t sys_rootw32(char* root, int32_t& length, int32_t& status);
void sys_localw32(char* root, int32_t& length, int32_t& status);
void sys_findinst(int32_t form, const char* relpath, char* root, int32_t& length, int32_t& status);

// Normalisation. The result is the caller's text, the constant ".", or the shared area
// (overwritten by the next call); null when the patterns could not be compiled or the text
// has more than 271 characters (the layer's error number is then ENAMETOOLONG).
const char* sys_normpath(const char* text, int32_t normalise, int32_t length);
int32_t sys_normpathf(const char* text, int32_t normalise, char* output, int32_t textlen,
                      int32_t outlen);
int32_t sys_pathpat();
// Compiled pattern i (1-13: the kept group, the work group, the leading group "^\.\./",
// "^//", "^/[^/]", then the separator), or null before sys_pathpat succeeded.
const int32_t* sys_pathpattern(int32_t i);

// The directory part of a path; kind 4: the path names a directory. The output must hold
// strlen(path) + 7 bytes.
void sys_parent(const char* path, int32_t kind, char* output);
void sys_relpath(const char* path, int32_t kind, char* output);  // = sys_parent
std::string sys_parent(std::string_view path, int32_t kind);

// The checked join of a root and one name that came from outside (a file, the network, a
// host or a user). The name is refused (22, EINVAL) when it is empty, "." or "..", holds
// "/" or "\", a control character, or begins with a drive prefix ("X:"); a name of more
// than 255 bytes, or a result that does not fit `capacity` bytes with its terminator, gives
// 36 (ENAMETOOLONG). The result is root "/" name, so it always lies directly under the
// root. Every refusal is recorded in the error history; out is the empty text then.
int32_t sys_joinchecked(std::string_view root, std::string_view name, char* out, int32_t capacity);
int32_t sys_joinchecked(std::string_view root, std::string_view name, std::string& out);
