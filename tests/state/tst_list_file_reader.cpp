// The direct list-file reader against the general one (QJsonDocument): what the direct reader
// accepts reads exactly as the general reader reads it, everything else is left to the general
// reader, and so parseListFile never differs from it, errors and problems included.
#include "state/list_file.h"
#include "state/list_file_reader.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Everything loading takes from a read: the text it would save (with the members it keeps),
// the format and catalog versions, the problems, or the error.
QString describe(const ListFileRead &read)
{
    if (!read.content)
        return u"error: "_s + read.error;
    const ListFileContent &content = *read.content;
    const auto number = [](const std::optional<qint64> &value) {
        return value ? QString::number(*value) : u"none"_s;
    };
    return QString::fromUtf8(listFileText(content.categories, content.apps, content.unknownMembers))
           + u"\nversion: "_s + number(content.version) + u"\ncatalogVersion: "_s
           + number(content.catalogVersion) + u"\nproblems: "_s + content.problems.join(u" | "_s);
}

bool readsAsGeneralReader(const QByteArray &text, QString *difference)
{
    const QString combined = describe(parseListFile(text));
    const QString general = describe(readListFileDocument(text));
    if (combined == general)
        return true;
    *difference = u"text: "_s + QString::fromLatin1(text.toPercentEncoding(" {}[]\":,"))
                  + u"\nread: "_s + combined + u"\ngeneral reader: "_s + general;
    return false;
}

QByteArray nested(int levels)
{
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// A small list file with every kind of member, escape and value the reader handles.
const QByteArray kSample = R"({"version":2,"catalogVersion":1,"categories":[{"id":"a",)"
                           R"("name":"\u05d0ב","icon":"x"},{"id":"general"}],)"
                           "\n"
                           " \"apps\":[{\"id\":\"P.Q\",\"name\":\"n\\\"\\\\\\/"
                           "\\b\\f\\n\\r\\t\\u0001\\ud83d\\ude00\\ud800 😀 ש\","
                           R"("source":"msstore","selected":true,"override":"",)"
                           R"("installArgs":"-a","uninstallCommand":"u /S","category":"a"},)"
                           "\r\n"
                           R"(  {"id":"x","installOverride":"/S","name":null,"selected":false}]})";

} // namespace

class TestListFileReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("direct"); // read by the direct reader

        // Read directly.
        QTest::newRow("sample") << kSample << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("spacing") << QByteArray(" \t\r\n{ \"apps\" : [ { \"id\" : \"a\" } ] ,\r\n"
                                               "\t\"catalogVersion\" :1 }\r\n ")
                                 << true;
        QTest::newRow("escaped keys")
            << QByteArray(R"({"\u0061pps":[{"\u0069d":"a","n\u0061me":"b"}]})") << true;
        QTest::newRow("upper-case hex")
            << QByteArray(R"({"apps":[{"id":"\u05D0\uD83D\uDE00\u00E9"}]})") << true;
        QTest::newRow("lone surrogate escapes")
            << QByteArray(R"({"apps":[{"id":"\udc00\ud800x\ud83d"}]})") << true;
        QTest::newRow("nulls") << QByteArray(
            R"({"apps":[{"id":"a","name":null,"source":null,"selected":null,"override":null,)"
            R"("installOverride":null,"installArgs":null,"uninstallCommand":null,)"
            R"("category":null}],"categories":[{"id":"c","name":null,"icon":null}],)"
            R"("catalogVersion":null})")
                               << true;
        QTest::newRow("null arrays") << QByteArray(R"({"apps":null,"categories":null})") << true;
        QTest::newRow("empty arrays") << QByteArray(R"({"apps":[],"categories":[ ]})") << true;
        QTest::newRow("older override key")
            << QByteArray(R"({"apps":[{"id":"a","override":"1","installOverride":"2"},)"
                          R"({"id":"b","override":null,"installOverride":"2"},)"
                          R"({"id":"c","override":"","installOverride":"2"}]})")
            << true;
        QTest::newRow("catalogVersion 0") << QByteArray(R"({"catalogVersion":0})") << true;
        QTest::newRow("catalogVersion -0") << QByteArray(R"({"catalogVersion":-0})") << true;
        QTest::newRow("catalogVersion 15 digits")
            << QByteArray(R"({"catalogVersion":-999999999999999})") << true;
        QTest::newRow("utf-8 boundaries")
            << QByteArray("{\"apps\":[{\"id\":\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80"
                          "\x80\xEF\xBF\xBD\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF"
                          "\xBF\x7F\"}]}")
            << true;

        // Members this version does not know are kept: the general reader collects them.
        QTest::newRow("unknown members")
            << QByteArray(R"({"x":{"y":[[],{},-0,123456789012345,"s\u0000"]},)"
                          R"("apps":[{"id":"a","extra":[true,false,null],"":1}],)"
                          R"("categories":[{"id":"c","more":{"a":{"b":[]}}}]})")
            << false;
        QTest::newRow("non-ASCII unknown keys")
            << QByteArray("{\"\xD7\x9E\":1,\"apps\":[{\"id\":\"a\",\"\xD7\xA9\xD7\x9D\":\"b\"}]}")
            << false;
        QTest::newRow("nesting 250") << "{\"x\":" + nested(250) + "}" << false;
        QTest::newRow("version not a number")
            << QByteArray(R"({"version":"two","apps":[]})") << false;
        QTest::newRow("later version") << QByteArray(R"({"version":3,"apps":[]})") << true;
        QTest::newRow("integer beyond 64 bits")
            << QByteArray(R"({"catalogVersion":1333333333333333333333333333})") << false;

        // Not JSON objects, or malformed.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("spaces") << QByteArray(" \n") << false;
        QTest::newRow("array") << QByteArray("[{\"id\":\"a\"}]") << false;
        QTest::newRow("text") << QByteArray("\"x\"") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("truncated") << QByteArray(R"({"apps":[{"id":"a"})") << false;
        QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
        QTest::newRow("two objects") << QByteArray("{}{}") << false;
        QTest::newRow("NUL after") << QByteArray("{}\0", 3) << false;
        QTest::newRow("NUL inside") << QByteArray("{\"apps\":[{\"id\":\"a\0\"}]}", 20) << false;
        QTest::newRow("vertical tab") << QByteArray("{}\v") << false;
        QTest::newRow("comma before brace") << QByteArray(R"({"apps":[],})") << false;
        QTest::newRow("comma before bracket") << QByteArray(R"({"apps":[{"id":"a"},]})") << false;
        QTest::newRow("missing comma") << QByteArray(R"({"apps":[] "categories":[]})") << false;
        QTest::newRow("missing colon") << QByteArray(R"({"apps" []})") << false;
        QTest::newRow("single quotes") << QByteArray("{'apps':[]}") << false;
        QTest::newRow("bare key") << QByteArray("{apps:[]}") << false;
        QTest::newRow("bare word") << QByteArray(R"({"x":True})") << false;
        QTest::newRow("short \\u") << QByteArray(R"({"apps":[{"id":"\u12"}]})") << false;
        QTest::newRow("bad hex") << QByteArray(R"({"apps":[{"id":"\u12G4"}]})") << false;
        QTest::newRow("nesting 1100") << "{\"x\":" + nested(1100) + "}" << false;
        const char *const badUtf8[] = {"\xC0\xAF",
                                       "\xC1\xBF",
                                       "\xE0\x9F\xBF",
                                       "\xED\xA0\x80",
                                       "\xF0\x8F\xBF\xBF",
                                       "\xF4\x90\x80\x80",
                                       "\xF5\x80\x80\x80",
                                       "\xFF",
                                       "\x80",
                                       "\xC3",
                                       "\xE2\x82",
                                       "\xF0\x9F\x98"};
        for (const char *bytes : badUtf8) {
            const QByteArray sequence(bytes);
            QTest::addRow("bad utf-8 %s in a value", sequence.toHex().constData())
                << "{\"apps\":[{\"id\":\"a" + sequence + "\"}]}" << false;
            QTest::addRow("bad utf-8 %s in a key", sequence.toHex().constData())
                << "{\"" + sequence + "\":1}" << false;
        }

        // Valid JSON that the general reader reads on its own.
        QTest::newRow("raw tab in a text") << QByteArray("{\"apps\":[{\"id\":\"a\tb\"}]}") << false;
        QTest::newRow("raw line feed in a text")
            << QByteArray("{\"apps\":[{\"id\":\"a\nb\"}]}") << false;
        QTest::newRow("undefined escape") << QByteArray(R"({"apps":[{"id":"\x"}]})") << false;
        QTest::newRow("nesting 300") << "{\"x\":" + nested(300) + "}" << false;
        QTest::newRow("id twice") << QByteArray(R"({"apps":[{"id":"a","id":"b"}]})") << false;
        QTest::newRow("id twice, escaped")
            << QByteArray(R"({"apps":[{"id":"a","\u0069d":"b"}]})") << false;
        QTest::newRow("selected twice")
            << QByteArray(R"({"apps":[{"id":"a","selected":"no","selected":true}]})") << false;
        QTest::newRow("apps twice") << QByteArray(R"({"apps":[{"id":"a"}],"apps":[]})") << false;
        QTest::newRow("catalogVersion twice")
            << QByteArray(R"({"catalogVersion":1,"catalogVersion":0})") << false;
        QTest::newRow("icon twice")
            << QByteArray(R"({"categories":[{"id":"c","icon":"a","icon":"b"}]})") << false;
        const char *const numbers[]
            = {"1.0",   "1e0", "1E0", "1.5",  "01", "-", "+1", "1.", "-01", "1234567890123456",
               "1e400", ".5",  "--1", "0x10", "1e"};
        for (const char *number : numbers) {
            QTest::addRow("catalogVersion %s", number)
                << "{\"catalogVersion\":" + QByteArray(number) + "}" << false;
            QTest::addRow("unknown member %s", number)
                << "{\"x\":[" + QByteArray(number) + "],\"catalogVersion\":1}" << false;
        }

        // Ill-typed: left to the general reader, which keeps the good records.
        QTest::newRow("selected as text")
            << QByteArray(R"({"apps":[{"id":"a"},{"id":"b","selected":"true"}]})") << false;
        QTest::newRow("numeric id") << QByteArray(R"({"apps":[{"id":5}]})") << false;
        QTest::newRow("no id") << QByteArray(R"({"apps":[{"name":"n"},{"id":"a"}]})") << false;
        QTest::newRow("name as object")
            << QByteArray(R"({"apps":[{"id":"a","name":{}}]})") << false;
        QTest::newRow("override as bool")
            << QByteArray(R"({"apps":[{"id":"a","override":true}]})") << false;
        QTest::newRow("ill-typed older key beside override")
            << QByteArray(R"({"apps":[{"id":"a","override":"o","installOverride":1}]})") << false;
        QTest::newRow("apps as object") << QByteArray(R"({"apps":{"id":"a"}})") << false;
        QTest::newRow("apps as text") << QByteArray(R"({"apps":"a"})") << false;
        QTest::newRow("element not an object") << QByteArray(R"({"apps":[3,{"id":"a"}]})") << false;
        QTest::newRow("catalogVersion as text") << QByteArray(R"({"catalogVersion":"1"})") << false;
        QTest::newRow("catalogVersion as bool")
            << QByteArray(R"({"catalogVersion":true})") << false;
        QTest::newRow("category without id")
            << QByteArray(R"({"categories":[{"name":"n"},{"id":"c"}]})") << false;
        QTest::newRow("icon as number")
            << QByteArray(R"({"categories":[{"id":"c","icon":7}]})") << false;
    }
    void sameAsGeneralReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, direct);
        QCOMPARE(readWellFormedListFile(text).has_value(), direct);
        QCOMPARE(describe(parseListFile(text)), describe(readListFileDocument(text)));
    }

    // Every proper prefix of a list file, and the file with any one byte removed or replaced,
    // reads as the general reader reads it.
    void damagedCopiesReadAsGeneralReader()
    {
        static const char replacements[]
            = {'"', '\\', '{', '}', '[',    ']',  ',',    ':',    ' ',    'x',
               '0', '-',  'u', 'n', '\x01', '\t', '\x80', '\xC3', '\xED', '\xF4'};
        QString difference;
        for (qsizetype i = 0; i < kSample.size(); ++i) {
            const QByteArray prefix = kSample.left(i);
            QVERIFY2(!readWellFormedListFile(prefix), prefix.constData());
            QVERIFY2(readsAsGeneralReader(prefix, &difference), qPrintable(difference));
            QVERIFY2(readsAsGeneralReader(QByteArray(kSample).remove(i, 1), &difference),
                     qPrintable(difference));
            for (const char replacement : replacements) {
                QByteArray changed = kSample;
                changed[i] = replacement;
                QVERIFY2(readsAsGeneralReader(changed, &difference), qPrintable(difference));
            }
        }
    }

    void byteOrderMark()
    {
        const QByteArray bom("\xEF\xBB\xBF");
        QCOMPARE(describe(parseListFile(bom + kSample)), describe(readListFileDocument(kSample)));
        // The mark is taken off once; what follows is read as the general reader reads it.
        QCOMPARE(describe(parseListFile(bom + bom + kSample)),
                 describe(readListFileDocument(bom + kSample)));
    }
};

QTEST_GUILESS_MAIN(TestListFileReader)
#include "tst_list_file_reader.moc"
