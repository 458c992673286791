#pragma once

// Files written whole, and the reasons a file operation failed, in Portuguese.
//
// ReplaceFile writes the new contents into a temporary file in the same folder, checks every
// write, flushes it to the disk (fsync), gives it the permissions (and, for root, the owner)
// of the file it replaces, and only then renames it over that file. On any failure the
// temporary file is removed and the old file stays as it was. A path that is a symbolic
// link replaces the file the link points to, and the link stays.

#include <string>
#include <string_view>

// The system's reason for error number `error`, in Portuguese ("não há espaço no
// dispositivo", "permissão negada", …).
std::string SystemReason(int error);

// For a path that exists and is not a regular file (after following links): what it is
// ("uma pasta", "um fifo", "um dispositivo", "um socket"). nullptr when the path does not
// exist or is a regular file.
const char* NonRegularKind(const std::string& path);

// Writes `bytes` as the whole contents of `path`. False, with the reason in `why`
// (Portuguese), when any step failed; the file at `path` is then unchanged.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why);

// True when both names reach the same existing file.
bool SameExistingFile(const std::string& a, const std::string& b);
