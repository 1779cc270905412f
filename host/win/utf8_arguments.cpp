/*
 * Turns the process's wide command line into UTF-8 strings, one per argument after the program
 * path.
 */
#include "utf8_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

namespace tolvane {

std::string toUtf8(std::wstring_view text)
{
    const int units = static_cast<int>(std::min(text.size(), kMaxConvertedUnits));
    if (units == 0)
        return {};
    // The first call, without a buffer, only measures the UTF-8 length; the second fills exactly
    // that many bytes, and any other count counts as failure.
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units,
                                          nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string result(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, result.data(), bytes,
                            nullptr, nullptr)
        != bytes)
        return {};
    return result;
}

std::vector<std::string> utf8Arguments()
{
    int count = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(argv[i]));
    // CommandLineToArgvW returns one block that LocalFree releases, after every argument has been
    // copied.
    LocalFree(argv);
    return arguments;
}

} // namespace tolvane
