// Our stand-in for the Windows calls the engine makes (kernel32 here; user32 beside it).
// The types and constants are the Windows ones; the calls do their work with Linux calls,
// taking paths in Win32 form ("C:\dir\file", "\dir\file" or relative "dir\file"; drive C
// is the Linux root) and reporting failures as Windows error codes through GetLastError.
#pragma once

#include <cstdint>

using DWORD = uint32_t;
using BOOL = int32_t;
using LPCSTR = const char*;
using LPVOID = void*;
using LPBOOL = BOOL*;
using UINT = uint32_t;
using LCID = uint32_t;
using LCTYPE = uint32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Progress routine of CopyFileExA: total size, bytes copied, stream size, stream bytes,
// stream number, reason, two handles, the caller's data. Result 0 continue, 1 cancel.
using LPPROGRESS_ROUTINE = DWORD (*)(int64_t, int64_t, int64_t, int64_t, DWORD, DWORD, void*, void*,
                                     LPVOID);

// MoveFileExA flags.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
// CopyFileExA flags.
constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x1;

// File attributes.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// Windows error codes the engine's callers test.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_REQUEST_ABORTED = 1235;

// kernel32 (kernel32.cpp).

// Moves or renames a file or directory. Without MOVEFILE_REPLACE_EXISTING an existing
// target fails with ERROR_ALREADY_EXISTS. Across file systems a file is copied (to a
// temporary name beside the target, then renamed into place) and the source removed,
// when MOVEFILE_COPY_ALLOWED is given; else ERROR_NOT_SAME_DEVICE.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

// Copies a regular file, replacing an existing target unless COPY_FILE_FAIL_IF_EXISTS.
// The copy is written to a temporary name beside the target and renamed into place, so
// the target is either the old file or the whole copy. The progress routine (may be null)
// is called after each block; a cancel flag that becomes non-zero stops the copy
// (ERROR_REQUEST_ABORTED), as does a progress result of 1.
BOOL CopyFileExA(LPCSTR from, LPCSTR to, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                 DWORD flags);

// Attributes of a file: FILE_ATTRIBUTE_DIRECTORY for a directory; for other files
// FILE_ATTRIBUTE_READONLY when the owner may not write, FILE_ATTRIBUTE_NORMAL when no
// other attribute applies. INVALID_FILE_ATTRIBUTES on failure.
DWORD GetFileAttributesA(LPCSTR path);

// The calling thread's last error code, and its setter.
DWORD GetLastError();
void SetLastError(DWORD code);

// The Windows error code for a Linux errno value (the table the calls above use; ENOENT
// gives ERROR_FILE_NOT_FOUND here: the calls themselves tell a missing directory apart).
DWORD win32_error_from_errno(int err);

// The Linux path for a path in Win32 form (forward slashes are accepted too). Result
// ERROR_SUCCESS, ERROR_PATH_NOT_FOUND for a drive other than C, ERROR_INVALID_NAME for
// a null path, or ERROR_FILENAME_EXCED_RANGE when the result would not fit `capacity`.
DWORD win32_linux_path(LPCSTR path, char* out, int capacity);

// Processes (process.cpp).

using HANDLE = void*;
using LPSTR = char*;
using WORD = uint16_t;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved, lpDesktop, lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow, cbReserved2;
  uint8_t* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD CREATE_NEW_CONSOLE = 0x10;
constexpr DWORD DETACHED_PROCESS = 0x8;
constexpr DWORD STARTF_USESHOWWINDOW = 0x1;

// Starts a program: the command line is split into arguments by the Windows rules
// (blanks and tabs separate; double quotes group; 2n backslashes before a quote give n
// and the quote groups, 2n + 1 give n and a literal quote; "" inside quotes is a quote;
// the first argument is the program, taken up to its closing quote or first blank) and
// the program (the application name, else the first argument) is started with
// posix_spawn: no shell, a session of its own, standard streams on /dev/null, in the
// current directory given (or the caller's), not waited for and left to no zombie. The
// console flags and the show code change nothing here. FALSE with ERROR_FILE_NOT_FOUND
// when the program cannot run, ERROR_INVALID_PARAMETER without a program or process
// information, ERROR_DIRECTORY when the directory cannot be entered.
BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attr,
                    LPSECURITY_ATTRIBUTES thread_attr, BOOL inherit, DWORD flags,
                    LPVOID environment, LPCSTR directory, LPSTARTUPINFOA startup,
                    LPPROCESS_INFORMATION info);
// Releases a handle that CreateProcessA gave; FALSE with ERROR_INVALID_HANDLE for any other.
BOOL CloseHandle(HANDLE handle);
// The arguments of a command line by the rules above (exposed for the tests).
void win32_split_cmdline(LPCSTR line, char*** argv, int* argc);
void win32_free_argv(char** argv, int argc);
constexpr DWORD ERROR_DIRECTORY = 267;

// Code page and locale (locale.cpp).

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;

// The ANSI code page of the machine.
UINT GetACP();
// Locale information: only LOCALE_SENGLANGUAGE (the language's English name) of the user
// or system default locale. Writes the name and its NUL into data (size bytes) and returns
// the bytes written; size 0 returns the bytes needed. 0 with ERROR_INSUFFICIENT_BUFFER when
// it does not fit, ERROR_INVALID_PARAMETER for another locale or type.
int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size);
// Sets the code page and language name that the two calls report; kernel32_reset_locale
// goes back to 1252 and "English".
void kernel32_set_locale(UINT codepage, const char* english_language);
void kernel32_reset_locale();
