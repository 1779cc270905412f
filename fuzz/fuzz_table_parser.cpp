// The console table parser on arbitrary output: whole, and cut into the pieces a run delivers
// (the size chooses the cut).
#include "winget/table_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const qsizetype piece = qsizetype(size % 61) + 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    tolvane::parseTable(text);
    tolvane::TableReader reader;
    for (qsizetype at = 0; at < text.size(); at += piece)
        reader.add(text.mid(at, piece));
    reader.finish();
    return 0;
}
