#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tolvane {

// Decodes a byte stream that arrives in pieces as UTF-8. The bytes of a character that a
// read cut in two are kept until the next piece; malformed sequences become U+FFFD.
// (Qt 6.4's stateful QStringDecoder drops the byte after a lead byte that ended a piece
// when that byte turns out not to continue it, so the carrying is done here.)
class Utf8StreamDecoder
{
public:
    QString decode(QByteArrayView bytes);
    // The end of the stream: a character left unfinished becomes U+FFFD.
    QString finish();
    // How many bytes at the start of `bytes` hold whole characters: all but a sequence that the
    // end of `bytes` cut short.
    static qsizetype wholeCharactersLength(QByteArrayView bytes);

private:
    QByteArray m_pending;
};

} // namespace tolvane
