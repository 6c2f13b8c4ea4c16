#pragma once

// Account passwords are kept as salted slow hashes, never in clear:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of the UTF-8 password.

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

constexpr int kPasswordHashIterations = 100000;

// A new hash with a fresh random salt; empty when the random source fails.
CString HashPassword(const wchar_t* password);
// TRUE when text is a hash that HashPassword could have made.
BOOL IsPasswordHash(const wchar_t* text);
// TRUE when password matches the hash (compared in constant time).
BOOL VerifyPasswordHash(const wchar_t* hash, const wchar_t* password);
