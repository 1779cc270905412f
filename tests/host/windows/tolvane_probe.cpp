// A stand-in for tolvane.exe: the same subsystem (GUI), the same resources and the same start-up
// calls, without Qt. Attaches to its parent's console, writes the arguments it received to
// standard output, one per line as "<byte count>:<UTF-8 bytes>", and exits with 1 when it has a
// console, 0 when not.
#include "windows_host.h"

#include <cstdio>

int main()
{
    const bool attached = tolvane::attachParentConsole();
    for (const std::string &argument : tolvane::utf8Arguments())
        std::printf("%zu:%s\n", argument.size(), argument.c_str());
    std::fprintf(stderr, "probe done\n");
    return attached ? 1 : 0;
}
