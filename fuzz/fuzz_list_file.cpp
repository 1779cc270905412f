// The list-file reader on arbitrary files; what it reads is written and must read again.
#include "state/list_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tolvane::ListFileRead read = tolvane::parseListFile(bytes);
    if (!read.content)
        return 0;
    const QByteArray written = tolvane::listFileText(read.content->categories, read.content->apps,
                                                     read.content->unknownMembers);
    const tolvane::ListFileRead again = tolvane::parseListFile(written);
    if (!again.content || !again.content->problems.isEmpty()
        || again.content->apps.size() != read.content->apps.size()
        || again.content->categories.size() != read.content->categories.size())
        std::abort(); // a list we wrote must read back whole
    return 0;
}
