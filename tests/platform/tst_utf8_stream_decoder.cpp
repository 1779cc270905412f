/*
 * Tests Utf8StreamDecoder, which decodes UTF-8 that arrives in arbitrary pieces. decode returns
 * the text of complete sequences and holds a partial one for the next call, and finish flushes
 * whatever is still held. One test cuts each sample at every position into two reads; the other
 * feeds the bytes one at a time.
 */
#include "platform/utf8_stream_decoder.h"

#include <QTest>

using namespace Qt::StringLiterals;
using tolvane::Utf8StreamDecoder;

class TestUtf8StreamDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every way of cutting the bytes into two reads gives the text that decoding them whole gives.
    void anyCutDecodesLikeTheWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("hebrew") << "שלום"_ba << u"שלום"_s;
        QTest::newRow("four-byte") << "a\xF0\x9F\x98\x80z"_ba << u"a\U0001F600z"_s;
        QTest::newRow("block characters") << "\xE2\x96\x88\xE2\x96\x92"_ba << u"█▒"_s;
        // Malformed rows: each bad byte becomes U+FFFD, and a byte that breaks a sequence is still
        // decoded on its own, like "(" here.
        QTest::newRow("lead byte then plain") << "A\xC3(B"_ba << u"A\uFFFD(B"_s;
        QTest::newRow("stray continuation") << "A\x80\x80Z"_ba << u"A\uFFFD\uFFFDZ"_s;
        QTest::newRow("invalid byte") << "\xFF\xFEok"_ba << u"\uFFFD\uFFFDok"_s;
        // The two leftover bytes of the truncated sequence come out of finish as two replacements.
        QTest::newRow("truncated at the end") << "ok\xE2\x96"_ba << u"ok\uFFFD\uFFFD"_s;
    }
    void anyCutDecodesLikeTheWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The cut runs from 0 to size inclusive, so an empty first read and an empty second read
        // are both covered, each with a fresh decoder.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            Utf8StreamDecoder decoder;
            QString decoded = decoder.decode(bytes.left(cut));
            decoded += decoder.decode(bytes.mid(cut));
            decoded += decoder.finish();
            QCOMPARE(decoded, text);
        }
    }

    void byteByByte()
    {
        const QByteArray bytes = "מתקין \xE2\x96\x88 45%"_ba;
        Utf8StreamDecoder decoder;
        QString decoded;
        // Every multi-byte character is held until its last byte arrives.
        for (char byte : bytes)
            decoded += decoder.decode(QByteArrayView(&byte, 1));
        QCOMPARE(decoded + decoder.finish(), u"מתקין █ 45%"_s);
    }
};

QTEST_GUILESS_MAIN(TestUtf8StreamDecoder)
#include "tst_utf8_stream_decoder.moc"
