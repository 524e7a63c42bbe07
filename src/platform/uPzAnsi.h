#pragma once

#include <string>
#include <string_view>

// Stored texts are 8-bit characters in the Windows-1252 code page. These convert them
// at the boundary to UTF-8 (the tool, Qt, file names) and back.

/// Windows-1252 bytes to UTF-8.
std::string AnsiToUtf8(std::string_view ansi);
/// UTF-8 to Windows-1252; characters the code page lacks become "?", as do bytes that
/// are not valid UTF-8.
std::string Utf8ToAnsi(std::string_view utf8);
