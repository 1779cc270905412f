#include "platform/utf8_stream_decoder.h"

namespace tolvane {

namespace {

// How many bytes a sequence with this lead byte has; 0 for a byte that cannot lead one.
int sequenceLength(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Where an unfinished sequence at the end of `bytes` starts, or bytes.size() when there is none.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    const qsizetype end = bytes.size();
    for (qsizetype start = end - 1; start >= 0 && start >= end - 3; --start) {
        const uchar byte = uchar(bytes[start]);
        if (isContinuation(byte))
            continue;
        const int length = sequenceLength(byte);
        return length > end - start ? start : end;
    }
    return end;
}

} // namespace

QString Utf8StreamDecoder::decode(QByteArrayView bytes)
{
    QByteArray data = m_pending + bytes.toByteArray();
    const qsizetype cut = unfinishedTail(data);
    m_pending = data.mid(cut);
    data.truncate(cut);
    return QString::fromUtf8(data);
}

qsizetype Utf8StreamDecoder::wholeCharactersLength(QByteArrayView bytes)
{
    return unfinishedTail(bytes);
}

QString Utf8StreamDecoder::finish()
{
    const QString rest = QString::fromUtf8(m_pending);
    m_pending.clear();
    return rest;
}

} // namespace tolvane
