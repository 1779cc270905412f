// Checks of the Windows-only host code, run under wine: the strict UTF-16 → UTF-8 conversion,
// the command line as tolvane receives it, the console attach with redirected output, the
// theme-change messages, and the resources of the executable (checked on tolvane_probe.exe,
// which links tolvane.rc). Prints each failure; exits with 1 when any check failed.
#include "windows_host.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Count of failed checks across all groups; main turns any nonzero count into exit code 1.
int g_failures = 0;

// Renders bytes for failure messages. Printable ASCII other than backslash passes through, and
// every other byte becomes a \xNN escape, so a tab prints as \x09 and a backslash as \x5c.
std::string printable(std::string_view bytes)
{
    std::string out;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    // Caps the rendered text at 200 characters plus "..." so that a long value, such as the
    // 32767-character result of the long UTF-16 case, cannot flood the log.
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

// A failed check is counted and printed but never stops the run, so later checks and groups still
// report.
void check(bool ok, const std::string &what)
{
    if (ok)
        return;
    ++g_failures;
    std::printf("FAIL: %s\n", what.c_str());
}

// Compares by full length, so embedded NULs count. Both sides are escaped in the message so that
// control bytes stay visible.
void checkEqual(const std::string &actual, const std::string &expected, const std::string &what)
{
    check(actual == expected,
          what + ": got \"" + printable(actual) + "\", expected \"" + printable(expected) + "\"");
}

// With a null module, GetModuleFileNameW gives this executable's path. Cutting after the last
// backslash keeps the folder with its trailing separator: C:\tests\tst.exe gives C:\tests\.
std::wstring folderOfThisProgram()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

const std::wstring &probePath()
{
    // Built once on first use. The probe is looked for beside this test executable.
    static const std::wstring path = folderOfThisProgram() + L"tolvane_probe.exe";
    return path;
}

// ---- UTF-16 → UTF-8 ----------------------------------------------------------------------

void checkToUtf8()
{
    struct Case
    {
        const char *name;
        std::wstring text;
        std::string expected;
    };
    const std::wstring longText(40000, L'a');
    // A surrogate pair cut by the 32767-unit limit leaves its high half alone at the end.
    std::wstring pairAtLimit(32766, L'a');
    pairAtLimit += L"\U0001F600";
    // Each case names its input and the exact UTF-8 it must give. The empty results for the
    // malformed inputs require toUtf8 to reject the whole string rather than replace the bad unit.
    // The long cases require it to keep only the first 32767 units.
    const std::vector<Case> cases = {
        {"empty", L"", ""},
        {"ascii", L"--page=2", "--page=2"},
        {"hebrew", L"מתקין תוכנות", "מתקין תוכנות"},
        {"surrogate pair", L"a\U0001F600b",
         "a\xf0\x9f\x98\x80"
         "b"},
        {"unpaired high surrogate at end", std::wstring(L"ab") + wchar_t(0xD83D), ""},
        {"unpaired low surrogate inside", std::wstring(L"a") + wchar_t(0xDE00) + L"b", ""},
        {"pair in reverse order", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, ""},
        {"embedded NUL kept", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {"longer than the limit", longText, std::string(32767, 'a')},
        {"pair split by the limit", pairAtLimit, ""},
    };
    for (const Case &c : cases)
        checkEqual(tolvane::toUtf8(c.text), c.expected, std::string("toUtf8 ") + c.name);
}

// ---- the command line ---------------------------------------------------------------------

// Quotes one argument by the rules CommandLineToArgvW and the C runtime read back: blanks and
// quotes need quoting; backslashes are doubled only before a quote, including the closing one.
std::wstring quoted(std::wstring_view argument)
{
    // An argument is left bare only when it is non-empty and holds no blank, tab, newline,
    // vertical tab or quote. An empty argument is still written as "" so that it does not vanish
    // from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring out = L"\"";
    // Each round consumes a run of backslashes and then either ends the argument or copies one
    // character. Trace for a\"b: the single backslash before the quote becomes three, two that
    // read back as one backslash and one that escapes the quote, giving "a\\\"b".
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        for (; i < argument.size() && argument[i] == L'\\'; ++i)
            ++backslashes;
        if (i == argument.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        out += argument[i];
    }
    return out + L"\"";
}

// Result of one probe run. started stays false when the pipes or the process cannot be created,
// and the other fields then keep their empty defaults.
struct ProbeRun
{
    bool started = false;
    DWORD exitCode = 0;
    std::string out;
    std::string err;
};

// ReadFile fails once every write end of the pipe is closed, which ends the loop. That is why
// runProbe closes its own copies of the write ends before reading.
std::string readAll(HANDLE pipe)
{
    std::string data;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0)
        data.append(buffer, count);
    return data;
}

// Runs tolvane_probe.exe with `arguments` appended to its quoted path, standard output and error
// to pipes.
ProbeRun runProbe(const std::wstring &arguments)
{
    // The pipes are created inheritable so that the child can receive their write ends.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    ProbeRun run;
    if (!CreatePipe(&outRead, &outWrite, &inheritable, 0)
        || !CreatePipe(&errRead, &errWrite, &inheritable, 0))
        return run;
    // Only the write ends should pass to the probe, so the read ends are taken out of inheritance.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // STARTF_USESTDHANDLES makes the child use the three handles set below. Standard input stays
    // this process's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // The probe's own path is quoted as the first argument. Each tail from the callers starts with
    // its own blank, as in L" kept".
    std::wstring commandLine = quoted(probePath()) + arguments;
    // The TRUE argument lets the inheritable pipe write ends reach the child.
    run.started = CreateProcessW(probePath().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, nullptr, &startup, &process);
    // Closed whether or not the process started. As long as the parent held these, readAll would
    // never reach the end of the pipe.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (run.started) {
        // Standard output is read to its end first, then standard error.
        run.out = readAll(outRead);
        run.err = readAll(errRead);
        // Waits up to 30 seconds for the probe to exit before reading its exit code.
        WaitForSingleObject(process.hProcess, 30000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

// Reads the probe's "<byte count>:<bytes>" lines. The count, not a delimiter, bounds each
// argument, so one holding ':' or a newline still parses. For example, "4:kept\r\n" gives "kept".
std::vector<std::string> parseProbeArguments(const std::string &out)
{
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t colon = out.find(':', at);
        if (colon == std::string::npos)
            break;
        const std::size_t length = std::stoul(out.substr(at, colon - at));
        arguments.push_back(out.substr(colon + 1, length));
        // Skipping to just past the next newline also steps over the '\r' before it. When no
        // newline is left, at becomes npos and the loop ends.
        at = out.find('\n', colon + 1 + length); // standard output is in text mode: "\r\n"
        if (at != std::string::npos)
            ++at;
    }
    return arguments;
}

// Runs the probe with a raw command-line tail and compares each argument that arrives with the
// expected UTF-8.
void checkArgumentsArrive(const char *name, const std::wstring &commandLineTail,
                          const std::vector<std::string> &expected)
{
    const ProbeRun run = runProbe(commandLineTail);
    check(run.started, std::string("arguments ") + name + ": tolvane_probe.exe started");
    if (!run.started)
        return;
    const std::vector<std::string> received = parseProbeArguments(run.out);
    // A count mismatch is one failure. The arguments up to the shorter length are still compared
    // pair by pair.
    check(received.size() == expected.size(), std::string("arguments ") + name + ": count "
                                                  + std::to_string(received.size()) + ", expected "
                                                  + std::to_string(expected.size()) + " in \""
                                                  + printable(run.out) + "\"");
    for (std::size_t i = 0; i < received.size() && i < expected.size(); ++i)
        checkEqual(received[i], expected[i],
                   std::string("arguments ") + name + " #" + std::to_string(i));
}

// The table cases go through quoted(), so they test that this quoting and the probe's splitting
// agree. The typed lines after the loop bypass quoted() and test how hand-written command lines
// split.
void checkCommandLine()
{
    struct Case
    {
        const char *name;
        std::vector<std::wstring> arguments;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"plain", {L"--page=2", L"x"}, {"--page=2", "x"}},
        {"blanks and empty",
         {L"with blank", L"", L"tab\there", L"  "},
         {"with blank", "", "tab\there", "  "}},
        {"quotes",
         {L"say \"hi\"", L"\"", L"--search=\"a b\"", L"a\\\"b"},
         {"say \"hi\"", "\"", "--search=\"a b\"", "a\\\"b"}},
        {"trailing backslash",
         {L"C:\\Program Files\\", L"dir\\", L"\\\\server\\share\\\\"},
         {"C:\\Program Files\\", "dir\\", "\\\\server\\share\\\\"}},
        {"hebrew",
         {L"--search=מתקין תוכנות", L"שלום", L"C:\\תיקייה עם רווח\\"},
         {"--search=מתקין תוכנות", "שלום", "C:\\תיקייה עם רווח\\"}},
        {"outside the basic plane", {L"\U0001F600 smile"}, {"\xf0\x9f\x98\x80 smile"}},
        // An argument that is not valid UTF-16 arrives empty, the others in their places.
        {"unpaired surrogate",
         {L"before", std::wstring(L"x") + wchar_t(0xD800) + L"y", L"after"},
         {"before", "", "after"}},
    };
    for (const Case &c : cases) {
        std::wstring tail;
        for (const std::wstring &argument : c.arguments)
            tail += L" " + quoted(argument);
        checkArgumentsArrive(c.name, tail, c.expected);
    }
    // Command lines as a console user types them, split by the Windows rules.
    checkArgumentsArrive("typed quotes inside a word", L" a\"b c\"d e", {"ab cd", "e"});
    checkArgumentsArrive("typed trailing backslash before quote", L" \"C:\\dir\\\\\" next",
                         {"C:\\dir\\", "next"});
    checkArgumentsArrive("extra blanks between", L"    one   two  ", {"one", "two"});
}

// ---- console ------------------------------------------------------------------------------

void checkConsoleKeepsRedirection()
{
    // The probe's output goes to pipes set by this process: attaching to a console must not take
    // it away from them. (wine hands a GUI child its parent's console at once, so there the
    // attach itself reports false; on Windows it attaches.)
    const ProbeRun run = runProbe(L" kept");
    check(run.started, "console: tolvane_probe.exe started");
    // "4:kept\r\n" is the probe's line for its single argument, with \n turned into \r\n by
    // text-mode output.
    checkEqual(run.out, "4:kept\r\n", "console: redirected standard output after the attach");
    checkEqual(run.err, "probe done\r\n", "console: redirected standard error after the attach");
}

// ---- theme-change messages ---------------------------------------------------------------

void checkThemeChangeMessages()
{
    struct Case
    {
        const char *name;
        UINT message;
        const wchar_t *setting;
        bool expected;
    };
    // Only WM_DWMCOLORIZATIONCOLORCHANGED, or WM_SETTINGCHANGE naming ImmersiveColorSet, may count
    // as a theme change. A null name must be handled without a match.
    const std::vector<Case> cases = {
        {"colourisation changed", WM_DWMCOLORIZATIONCOLORCHANGED, nullptr, true},
        {"app theme switched", WM_SETTINGCHANGE, L"ImmersiveColorSet", true},
        {"another setting", WM_SETTINGCHANGE, L"intl", false},
        {"setting change without a name", WM_SETTINGCHANGE, nullptr, false},
        {"name on another message", WM_PAINT, L"ImmersiveColorSet", false},
    };
    for (const Case &c : cases) {
        MSG msg{};
        msg.message = c.message;
        // The setting name travels in lParam as a wide-string pointer; nullptr stands for a
        // message without one.
        msg.lParam = reinterpret_cast<LPARAM>(c.setting);
        check(tolvane::isThemeChangeMessage(&msg) == c.expected,
              std::string("theme change message: ") + c.name);
    }
}

// ---- resources of the executable ----------------------------------------------------------

std::string resourceText(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    // Returns the raw resource bytes, or an empty string when the resource is missing or cannot be
    // locked. The length comes from SizeofResource, so NULs inside are kept.
    HRSRC resource = FindResourceW(module, name, type);
    if (resource == nullptr)
        return {};
    const auto *bytes = static_cast<const char *>(LockResource(LoadResource(module, resource)));
    return bytes ? std::string(bytes, SizeofResource(module, resource)) : std::string();
}

// The manifest is checked by substring only, so each expected piece must appear exactly as
// written, quotes and angle brackets included.
void checkManifest(HMODULE module)
{
    const std::string manifest
        = resourceText(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    check(!manifest.empty(), "manifest: resource 1 of type RT_MANIFEST");
    for (const char *expected :
         {"level=\"requireAdministrator\"", "uiAccess=\"false\"", ">PerMonitorV2<",
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"})
        check(manifest.find(expected) != std::string::npos,
              std::string("manifest: holds ") + expected);
}

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON resource. Packing to 2 bytes makes it 14 bytes, with id directly
// after the DWORD, as the resource stores it.
struct IconDirectoryEntry
{
    BYTE width; // 0 means 256
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
// Group header followed by its entries. entries[1] only marks where the array starts; count holds
// the real number of entries.
struct IconDirectory
{
    WORD reserved;
    WORD type;
    WORD count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

// Width of the icon's colour bitmap, or 0 when GetIconInfo fails. GetIconInfo hands back bitmaps
// that the caller must delete, which is done here.
int iconWidth(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

void checkIconGroup(HMODULE module)
{
    const std::string group = resourceText(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    // The group must hold at least the header and one entry before it is read as an IconDirectory.
    check(group.size() >= sizeof(IconDirectory), "icon: group 101");
    if (group.size() < sizeof(IconDirectory))
        return;
    const auto *directory = reinterpret_cast<const IconDirectory *>(group.data());
    std::vector<int> sizes;
    for (WORD i = 0; i < directory->count; ++i) {
        const IconDirectoryEntry &entry = directory->entries[i];
        const int size = entry.width == 0 ? 256 : entry.width;
        sizes.push_back(size);
        check(entry.bitCount == 32, "icon: " + std::to_string(size) + " has 32-bit colour");
        // Each image must decode into an icon of its size.
        std::string image = resourceText(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
        // Each image is found in RT_ICON by the entry's id and decoded at its nominal size. The
        // TRUE argument asks for an icon, not a cursor.
        HICON icon = image.empty()
                         ? nullptr
                         : CreateIconFromResourceEx(reinterpret_cast<BYTE *>(image.data()),
                                                    static_cast<DWORD>(image.size()), TRUE,
                                                    0x00030000, size, size, LR_DEFAULTCOLOR);
        check(icon != nullptr, "icon: image " + std::to_string(size) + " decodes");
        if (icon != nullptr) {
            check(iconWidth(icon) == size, "icon: image " + std::to_string(size) + " has its size");
            DestroyIcon(icon);
        }
    }
    // The sizes are compared in the group's stored order, so reordering the entries in the
    // resource fails this check.
    check(sizes == std::vector<int>{16, 20, 24, 32, 40, 48, 256},
          "icon: group 101 has the sizes 16, 20, 24, 32, 40, 48, 256");
    // As the main window gets it: the image nearest each size, at that size.
    for (const int size : {16, 24, 32, 48, 64, 256}) {
        // Sizes both with and without an exact image are requested: 64 is not in the group, yet
        // the result must still be 64 wide.
        auto icon = static_cast<HICON>(tolvane::loadProgramIcon(module, size));
        check(icon != nullptr && iconWidth(icon) == size,
              "icon: loadProgramIcon " + std::to_string(size));
        if (icon != nullptr)
            DestroyIcon(icon);
    }
    // The null module stands for one without group 101, and the result must then be null.
    check(tolvane::loadProgramIcon(nullptr, 32) == nullptr,
          "icon: loadProgramIcon null for a module without group 101");
}

// Reads one string from the 040904B0 string table. Returning "(missing)" lets an absent value be
// told apart from an empty one.
std::string versionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length)
        || value == nullptr)
        return "(missing)";
    // The length that VerQueryValueW reports counts the terminating NUL, which is dropped here; a
    // length of zero gives an empty string.
    return tolvane::toUtf8(std::wstring_view(value, length > 0 ? length - 1 : 0));
}

// Tolvane's version (TOLVANE_VERSION, from project()) as the resources must hold it: its four
// numbers (a missing one is 0) and the text "major.minor.patch+tweak".
struct Version
{
    // Numbers absent from TOLVANE_VERSION stay 0: "1.2.3" gives 1, 2, 3, 0 and the text "1.2.3+0".
    unsigned numbers[4] = {0, 0, 0, 0};
    std::string text;
};

Version expectedVersion()
{
    Version version;
    // sscanf stops at the first number it cannot read, leaving the rest at their zero start.
    std::sscanf(TOLVANE_VERSION, "%u.%u.%u.%u", &version.numbers[0], &version.numbers[1],
                &version.numbers[2], &version.numbers[3]);
    version.text = std::to_string(version.numbers[0]) + '.' + std::to_string(version.numbers[1])
                   + '.' + std::to_string(version.numbers[2]) + '+'
                   + std::to_string(version.numbers[3]);
    return version;
}

void checkVersionInformation()
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(probePath().c_str(), &ignored);
    check(size > 0, "version: VS_VERSION_INFO present");
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    GetFileVersionInfoW(probePath().c_str(), 0, size, block.data());

    const Version version = expectedVersion();
    const DWORD versionMS = version.numbers[0] << 16 | version.numbers[1];
    const DWORD versionLS = version.numbers[2] << 16 | version.numbers[3];
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    check(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length)
              && fixed != nullptr,
          "version: fixed file information");
    if (fixed != nullptr) {
        check(fixed->dwFileVersionMS == versionMS && fixed->dwFileVersionLS == versionLS,
              "version: file version " TOLVANE_VERSION);
        check(fixed->dwProductVersionMS == versionMS && fixed->dwProductVersionLS == versionLS,
              "version: product version " TOLVANE_VERSION);
    }
    struct Expected
    {
        const wchar_t *name;
        const char *value;
    };
    // The string values must match exactly. The version strings use the "+" form, such as 1.2.3+0,
    // not the dotted form of the fixed numbers.
    for (const Expected &e :
         {Expected{L"FileVersion", version.text.c_str()},
          Expected{L"ProductVersion", version.text.c_str()},
          Expected{L"FileDescription", "tolvane"}, Expected{L"InternalName", "tolvane"},
          Expected{L"ProductName", "tolvane"}, Expected{L"OriginalFilename", "tolvane.exe"}})
        checkEqual(versionString(block, e.name), e.value, "version: " + tolvane::toUtf8(e.name));
    // CompanyName and LegalCopyright only need to hold some non-empty value.
    for (const wchar_t *name : {L"CompanyName", L"LegalCopyright"}) {
        const std::string value = versionString(block, name);
        check(!value.empty() && value != "(missing)", "version: " + tolvane::toUtf8(name) + " set");
    }
}

void checkResources()
{
    // Loaded as a data and image-resource file, so no code of the probe runs and only its
    // resources are read.
    HMODULE module = LoadLibraryExW(probePath().c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    check(module != nullptr, "resources: tolvane_probe.exe loads as a resource file");
    if (module != nullptr) {
        checkManifest(module);
        checkIconGroup(module);
        FreeLibrary(module);
    }
    // Version information is read through the file path by GetFileVersionInfoW, so it does not
    // need the module loaded above.
    checkVersionInformation();
}

} // namespace

// Runs every group in order, even after failures, and prints a total. An exit code of 1 means at
// least one check failed.
int main()
{
    checkToUtf8();
    checkCommandLine();
    checkConsoleKeepsRedirection();
    checkThemeChangeMessages();
    checkResources();
    if (g_failures > 0) {
        std::printf("%d checks failed\n", g_failures);
        return 1;
    }
    std::printf("all checks passed\n");
    return 0;
}
