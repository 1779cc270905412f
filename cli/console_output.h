#pragma once

namespace tolvane::cli {

// tolvanectl writes UTF-8. A Windows console shows bytes in its output code page (862 or 437 on
// many machines), which turns Hebrew into noise: while this object lives, a console's output
// code page is UTF-8, and the previous one comes back at the end. Output into a file or a pipe
// is UTF-8 as it is and nothing is changed; elsewhere this does nothing.
class Utf8ConsoleOutput
{
public:
    Utf8ConsoleOutput();
    ~Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput &) = delete;
    Utf8ConsoleOutput &operator=(const Utf8ConsoleOutput &) = delete;

private:
    unsigned m_previousCodePage = 0; // 0: nothing to restore
};

} // namespace tolvane::cli
