// The streamed-run handler on arbitrary output cut into random reads of both streams.
#include "platform/stream_handler.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Both callbacks discard what they get, so only the handler's own reading of the text is
    // exercised.
    tolvane::StreamHandler handler([](const QString &) {}, [](double) {});
    while (input.remaining_bytes() > 0) {
        // One byte picks each read's stream, so output and error pieces arrive interleaved in any
        // order, each at most 256 bytes.
        const auto stream = input.ConsumeBool() ? tolvane::StreamHandler::Stream::Err
                                                : tolvane::StreamHandler::Stream::Out;
        const std::string read = input.ConsumeRandomLengthString(256);
        handler.feed(stream, QString::fromUtf8(read.data(), qsizetype(read.size())));
    }
    handler.finish();
    return 0;
}
