// The export-file readers (the direct one and the general one) on arbitrary files.
#include "winget/export_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tolvane::readWellFormedExport(bytes);
    tolvane::readExportDocument(bytes);
    return 0;
}
