// The export-file reader on arbitrary files.
#include "winget/export_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tolvane::readExportDocument(bytes);
    return 0;
}
