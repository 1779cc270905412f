#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The longest text toUtf8 reads: the longest command line Windows accepts, in UTF-16 code units.
inline constexpr std::size_t kMaxConvertedUnits = 32767;

// Converts UTF-16 to UTF-8 strictly (WC_ERR_INVALID_CHARS), reading at most kMaxConvertedUnits
// code units. Invalid UTF-16 — an unpaired surrogate anywhere — gives an empty result rather than
// a text with a replacement character, as does an empty text.
std::string toUtf8(std::wstring_view text);

// The process command line split by the Windows rules (CommandLineToArgvW on GetCommandLineW),
// without the first argument (the program path), each converted with toUtf8. An argument holding
// invalid UTF-16 therefore arrives as an empty text in its place, so the positions of the others
// do not shift. An empty list when the command line cannot be split.
// On Windows this replaces main()'s argv, which holds the arguments in the ANSI code page.
std::vector<std::string> utf8Arguments();

} // namespace tolvane
