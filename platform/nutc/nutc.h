// Our stand-in for the extras of the UNIX-emulation runtime that the engine calls beyond
// the standard C and POSIX calls: the conversions between the runtime's path form
// ("/dir/file") and the Win32 form ("C:\dir\file"), and access to the runtime's error
// number. On this machine the Win32 drive C is the Linux root; there are no other drives.
#pragma once

// Size of the caller's output area for both conversions (Windows' MAX_PATH).
constexpr int NUT_MAX_PATH = 260;

// Flag bit of both conversions: make a relative path absolute first (against the
// working directory). Without it a relative path stays relative.
constexpr int NUT_PATH_ABSOLUTE = 1;

// Runtime path to Win32 form: "/" becomes "\", an absolute path gets the drive "C:".
// A path that already has a drive is only given backslashes. Result 0, or -1 with the
// error number set (ENAMETOOLONG when the result needs more than NUT_MAX_PATH bytes,
// EINVAL for a null path, or the error of the working-directory look-up); the output
// is then the empty text.
int _NutPathToWin32(const char* path, char* out, int flags);

// Win32 form to the runtime's form: the drive "C:" is dropped, "\" becomes "/". A path
// without a drive is only given forward slashes. Result 0, or -1 with the error number
// set (ENOENT for another drive, ENAMETOOLONG, EINVAL); the output is then empty.
int _NutPathToNutc(const char* path, char* out, int flags);

// The runtime's error number (errno), and its setter.
int NutQueryErrno();
void NutSetErrno(int err);
