// The pseudo-console reader on arbitrary console output cut into random reads, on a small
// screen so that scrolling and wrapping are reached quickly.
#include "platform/pseudo_console_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int rows = input.ConsumeIntegralInRange(1, 8);
    const int columns = input.ConsumeIntegralInRange(2, 80);
    tolvane::PseudoConsoleReader reader(
        rows, columns, [](const QString &) {}, [](double) {});
    while (input.remaining_bytes() > 0) {
        const std::string read = input.ConsumeRandomLengthString(256);
        reader.feed(QByteArrayView(read.data(), qsizetype(read.size())));
    }
    reader.finish();
    return 0;
}
