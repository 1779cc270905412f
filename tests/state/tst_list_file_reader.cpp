// The list-file reader on a table of forms and on every damaged copy of a small file: what it
// reads, and that what it reads is mended so that the saved text reads back whole.
#include "state/list_file.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// The three kinds of result a row of forms_data expects; outcomeOf sorts each read into one of
// them so rows can name their expectation.
enum class Outcome {
    read,     // a list, every record kept
    problems, // a list without the records that break the types, each described
    error,    // no list: the text is no JSON object
};

// An absent content means error whatever the error text says; readsSoundly checks that text
// separately. Content with an empty problems list is a clean read, and any problem at all makes it
// problems.
Outcome outcomeOf(const ListFileRead &read)
{
    if (!read.content)
        return Outcome::error;
    return read.content->problems.isEmpty() ? Outcome::read : Outcome::problems;
}

// unknownMembers is passed along, so members the reader kept without knowing them are part of
// every round trip these tests compare.
QByteArray savedText(const ListFileContent &content)
{
    return listFileText(content.categories, content.apps, content.unknownMembers);
}

// Everything loading takes from a read: the text it would save (with the members it keeps),
// the format and catalog versions, the problems, or the error.
QString describe(const ListFileRead &read)
{
    // An error read is described only by its reason, so two error reads compare equal through
    // describe only when their reasons match.
    if (!read.content)
        return u"error: "_s + read.error;
    const ListFileContent &content = *read.content;
    // Absent values print as "none", so a missing catalogVersion and a catalogVersion of 0
    // describe differently.
    const auto number = [](const std::optional<qint64> &value) {
        return value ? QString::number(*value) : u"none"_s;
    };
    // Problems are joined with " | " so that their order and count are both part of the comparison
    // in byteOrderMark.
    return QString::fromUtf8(savedText(content)) + u"\nversion: "_s + number(content.version)
           + u"\ncatalogVersion: "_s + number(content.catalogVersion) + u"\nproblems: "_s
           + content.problems.join(u" | "_s);
}

// The read of `text` is an error that gives its reason, or a list whose saved text reads back
// with every record kept and saves again unchanged.
bool readsSoundly(const QByteArray &text, QString *difference)
{
    // Sound means one of two things. Either the text gives no content and has a non-empty reason,
    // or the text is saved, parsed again and saved again. The second read must have no problems
    // and catalogVersion 1, and its text must be byte for byte the first save. A second save that
    // differs means the first save did not read back as it was written.
    const ListFileRead read = parseListFile(text);
    // Stays empty on the error path, so the failure message shows a second read only when one was
    // made.
    QString readAgain;
    if (!read.content) {
        // An error with an empty reason counts as unsound and falls through to the message below.
        if (!read.error.isEmpty())
            return true;
    } else {
        const QByteArray saved = savedText(*read.content);
        const ListFileRead again = parseListFile(saved);
        // The second read must be 1 whatever the input held, since every text listFileText writes
        // carries catalogVersion 1 (see fileTextLayout). For example, "catalogVersion":0 first
        // reads as 0 and then reads back as 1.
        if (outcomeOf(again) == Outcome::read && again.content->catalogVersion == 1
            && savedText(*again.content) == saved)
            return true;
        // Only reached when the second read had problems, lost the version or saved differently,
        // so the message shows both reads.
        readAgain = u"\nread again: "_s + describe(again);
    }
    *difference = u"text: "_s + QString::fromLatin1(text.toPercentEncoding(" {}[]\":,"))
                  + u"\nread: "_s + describe(read) + readAgain;
    // Both branches fall here on failure, with difference filled for QVERIFY2.
    return false;
}

// Gives levels opening brackets then as many closing ones; nested(2) is "[[]]". Wrapped in
// {"x":...} the depth is one more, for the object.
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

Q_DECLARE_METATYPE(Outcome)

class TestListFileReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a text with the outcome its first read must have. forms also requires every
    // row, whatever its outcome, to read soundly.
    void forms_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Outcome>("outcome");

        // kSample must read with no problem, since damagedCopies starts from it.
        QTest::newRow("sample") << kSample << Outcome::read;
        QTest::newRow("empty object") << QByteArray("{}") << Outcome::read;
        // JSON whitespace around the object and between tokens changes nothing.
        QTest::newRow("spacing") << QByteArray(" \t\r\n{ \"apps\" : [ { \"id\" : \"a\" } ] ,\r\n"
                                               "\t\"catalogVersion\" :1 }\r\n ")
                                 << Outcome::read;
        // Keys are compared after unescaping, so escaped spellings of known members still fill the
        // record.
        QTest::newRow("escaped keys")
            << QByteArray(R"({"\u0061pps":[{"\u0069d":"a","n\u0061me":"b"}]})") << Outcome::read;
        QTest::newRow("upper-case hex")
            << QByteArray(R"({"apps":[{"id":"\u05D0\uD83D\uDE00\u00E9"}]})") << Outcome::read;
        // Unpaired surrogate escapes are taken as they stand, and saving must write them in a form
        // that reads back the same.
        QTest::newRow("lone surrogate escapes")
            << QByteArray(R"({"apps":[{"id":"\udc00\ud800x\ud83d"}]})") << Outcome::read;
        // A null in any optional member is read as absent, not as a problem, and the same holds
        // for catalogVersion.
        QTest::newRow("nulls") << QByteArray(
            R"({"apps":[{"id":"a","name":null,"source":null,"selected":null,"override":null,)"
            R"("installOverride":null,"installArgs":null,"uninstallCommand":null,)"
            R"("category":null}],"categories":[{"id":"c","name":null,"icon":null}],)"
            R"("catalogVersion":null})")
                               << Outcome::read;
        QTest::newRow("null arrays")
            << QByteArray(R"({"apps":null,"categories":null})") << Outcome::read;
        QTest::newRow("empty arrays")
            << QByteArray(R"({"apps":[],"categories":[ ]})") << Outcome::read;
        // Both the older and newer override keys may appear together. Whether override is a text,
        // null or empty, the row must read without problems.
        QTest::newRow("older override key")
            << QByteArray(R"({"apps":[{"id":"a","override":"1","installOverride":"2"},)"
                          R"({"id":"b","override":null,"installOverride":"2"},)"
                          R"({"id":"c","override":"","installOverride":"2"}]})")
            << Outcome::read;
        // 0 and -0 are whole numbers and read cleanly, though the saved text then carries 1.
        QTest::newRow("catalogVersion 0") << QByteArray(R"({"catalogVersion":0})") << Outcome::read;
        QTest::newRow("catalogVersion -0")
            << QByteArray(R"({"catalogVersion":-0})") << Outcome::read;
        // A negative 15-digit value is still a whole number that fits a qint64.
        QTest::newRow("catalogVersion 15 digits")
            << QByteArray(R"({"catalogVersion":-999999999999999})") << Outcome::read;
        // Valid multi-byte sequences, each of which must be accepted in a value and kept when
        // saved.
        QTest::newRow("utf-8 boundaries")
            << QByteArray("{\"apps\":[{\"id\":\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80"
                          "\x80\xEF\xBF\xBD\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF"
                          "\xBF\x7F\"}]}")
            << Outcome::read;
        // Members this version does not know are kept.
        QTest::newRow("unknown members")
            << QByteArray(R"({"x":{"y":[[],{},-0,123456789012345,"s\u0000"]},)"
                          R"("apps":[{"id":"a","extra":[true,false,null],"":1}],)"
                          R"("categories":[{"id":"c","more":{"a":{"b":[]}}}]})")
            << Outcome::read;
        // Non-ASCII keys of members the reader does not know are kept as well.
        QTest::newRow("non-ASCII unknown keys")
            << QByteArray("{\"\xD7\x9E\":1,\"apps\":[{\"id\":\"a\",\"\xD7\xA9\xD7\x9D\":\"b\"}]}")
            << Outcome::read;
        // 250 levels read, and so do 300 below, while 1100 is an error; the depth limit lies
        // between 300 and 1100.
        QTest::newRow("nesting 250") << "{\"x\":" + nested(250) + "}" << Outcome::read;
        // An ill-typed version is a problem, yet a larger version number than the one written is
        // read without one.
        QTest::newRow("version not a number")
            << QByteArray(R"({"version":"two","apps":[]})") << Outcome::problems;
        QTest::newRow("later version") << QByteArray(R"({"version":3,"apps":[]})") << Outcome::read;
        // The text is valid JSON, so this is no error, but the value does not fit a qint64 and
        // becomes a problem.
        QTest::newRow("integer beyond 64 bits")
            << QByteArray(R"({"catalogVersion":1333333333333333333333333333})")
            << Outcome::problems;

        // Not JSON objects, or malformed.
        QTest::newRow("empty") << QByteArray() << Outcome::error;
        // Whitespace alone holds no object, so it is an error like the empty text.
        QTest::newRow("spaces") << QByteArray(" \n") << Outcome::error;
        // Arrays, strings and null at the top level are errors: only an object gives content.
        QTest::newRow("array") << QByteArray("[{\"id\":\"a\"}]") << Outcome::error;
        QTest::newRow("text") << QByteArray("\"x\"") << Outcome::error;
        QTest::newRow("null") << QByteArray("null") << Outcome::error;
        QTest::newRow("truncated") << QByteArray(R"({"apps":[{"id":"a"})") << Outcome::error;
        QTest::newRow("trailing garbage") << QByteArray("{} x") << Outcome::error;
        QTest::newRow("two objects") << QByteArray("{}{}") << Outcome::error;
        // The explicit length 3 keeps the trailing NUL; the one-argument constructor would stop at
        // it and leave a valid "{}".
        QTest::newRow("NUL after") << QByteArray("{}\0", 3) << Outcome::error;
        // The length 20 takes in the NUL inside the id string and the rest of the text after it.
        QTest::newRow("NUL inside")
            << QByteArray("{\"apps\":[{\"id\":\"a\0\"}]}", 20) << Outcome::error;
        // A vertical tab is not JSON whitespace, so it counts as trailing garbage.
        QTest::newRow("vertical tab") << QByteArray("{}\v") << Outcome::error;
        QTest::newRow("comma before brace") << QByteArray(R"({"apps":[],})") << Outcome::error;
        QTest::newRow("comma before bracket")
            << QByteArray(R"({"apps":[{"id":"a"},]})") << Outcome::error;
        QTest::newRow("missing comma")
            << QByteArray(R"({"apps":[] "categories":[]})") << Outcome::error;
        QTest::newRow("missing colon") << QByteArray(R"({"apps" []})") << Outcome::error;
        QTest::newRow("single quotes") << QByteArray("{'apps':[]}") << Outcome::error;
        QTest::newRow("bare key") << QByteArray("{apps:[]}") << Outcome::error;
        QTest::newRow("bare word") << QByteArray(R"({"x":True})") << Outcome::error;
        QTest::newRow("short \\u") << QByteArray(R"({"apps":[{"id":"\u12"}]})") << Outcome::error;
        QTest::newRow("bad hex") << QByteArray(R"({"apps":[{"id":"\u12G4"}]})") << Outcome::error;
        // 1100 levels go past the depth the reader accepts.
        QTest::newRow("nesting 1100") << "{\"x\":" + nested(1100) + "}" << Outcome::error;
        // Each sequence is placed once in a value and once in a key, and both placements must be
        // errors.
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
            // The hex form keeps row names printable and different for each sequence.
            QTest::addRow("bad utf-8 %s in a value", sequence.toHex().constData())
                << "{\"apps\":[{\"id\":\"a" + sequence + "\"}]}" << Outcome::error;
            QTest::addRow("bad utf-8 %s in a key", sequence.toHex().constData())
                << "{\"" + sequence + "\":1}" << Outcome::error;
        }

        // Forms that QJsonDocument takes beyond the letter of JSON, and keys given twice (the
        // last one counts).
        QTest::newRow("raw tab in a text")
            << QByteArray("{\"apps\":[{\"id\":\"a\tb\"}]}") << Outcome::read;
        // A raw line feed inside a string is taken just like a raw tab.
        QTest::newRow("raw line feed in a text")
            << QByteArray("{\"apps\":[{\"id\":\"a\nb\"}]}") << Outcome::read;
        // An escape JSON does not define is accepted, and what it reads as must still save and
        // read back the same.
        QTest::newRow("undefined escape")
            << QByteArray(R"({"apps":[{"id":"\x"}]})") << Outcome::read;
        QTest::newRow("nesting 300") << "{\"x\":" + nested(300) + "}" << Outcome::read;
        // Only the later of two equal keys is used, so the result is one record whose id is "b".
        // An escaped spelling counts as the same key.
        QTest::newRow("id twice") << QByteArray(R"({"apps":[{"id":"a","id":"b"}]})")
                                  << Outcome::read;
        QTest::newRow("id twice, escaped")
            << QByteArray(R"({"apps":[{"id":"a","\u0069d":"b"}]})") << Outcome::read;
        // The later true replaces the ill-typed "no", so no problem is reported.
        QTest::newRow("selected twice")
            << QByteArray(R"({"apps":[{"id":"a","selected":"no","selected":true}]})")
            << Outcome::read;
        // The later empty array wins, so the read has no apps.
        QTest::newRow("apps twice")
            << QByteArray(R"({"apps":[{"id":"a"}],"apps":[]})") << Outcome::read;
        QTest::newRow("catalogVersion twice")
            << QByteArray(R"({"catalogVersion":1,"catalogVersion":0})") << Outcome::read;
        QTest::newRow("icon twice")
            << QByteArray(R"({"categories":[{"id":"c","icon":"a","icon":"b"}]})") << Outcome::read;

        // Numbers as "catalogVersion", and as the value of a member this version does not know.
        const struct
        {
            // The same number tested in two places: as catalogVersion, where it must be a whole
            // qint64, and inside an unknown member, where it is only kept.
            const char *number;
            Outcome asCatalogVersion;
            Outcome asUnknownMember;
        } numbers[] = {
            {"1.0", Outcome::read, Outcome::read},
            {"1e0", Outcome::read, Outcome::read},
            {"1E0", Outcome::read, Outcome::read},
            {"1.5", Outcome::problems, Outcome::read},
            {"1234567890123456", Outcome::read, Outcome::read},
            {"1.", Outcome::read, Outcome::read}, // QJsonDocument takes a bare point too
            {".5", Outcome::problems, Outcome::read},
            {"01", Outcome::error, Outcome::error},
            {"-", Outcome::error, Outcome::error},
            {"+1", Outcome::error, Outcome::error},
            {"-01", Outcome::error, Outcome::error},
            {"1e400", Outcome::error, Outcome::error},
            {"--1", Outcome::error, Outcome::error},
            {"0x10", Outcome::error, Outcome::error},
            {"1e", Outcome::error, Outcome::error},
        };
        // Two rows per number. For example, "1.5" as catalogVersion gives problems because it is
        // not whole, while inside the unknown member's array it reads and is kept as it was.
        for (const auto &[number, asCatalogVersion, asUnknownMember] : numbers) {
            QTest::addRow("catalogVersion %s", number)
                << "{\"catalogVersion\":" + QByteArray(number) + "}" << asCatalogVersion;
            // catalogVersion 1 sits beside the unknown member, so the outcome depends only on
            // whether the number parses.
            QTest::addRow("unknown member %s", number)
                << "{\"x\":[" + QByteArray(number) + "],\"catalogVersion\":1}" << asUnknownMember;
        }

        // Ill-typed: the good records are kept.
        QTest::newRow("selected as text")
            << QByteArray(R"({"apps":[{"id":"a"},{"id":"b","selected":"true"}]})")
            << Outcome::problems;
        QTest::newRow("numeric id") << QByteArray(R"({"apps":[{"id":5}]})") << Outcome::problems;
        QTest::newRow("no id") << QByteArray(R"({"apps":[{"name":"n"},{"id":"a"}]})")
                               << Outcome::problems;
        QTest::newRow("name as object")
            << QByteArray(R"({"apps":[{"id":"a","name":{}}]})") << Outcome::problems;
        QTest::newRow("override as bool")
            << QByteArray(R"({"apps":[{"id":"a","override":true}]})") << Outcome::problems;
        // When override is a text, an ill-typed older key beside it does not count as a problem.
        QTest::newRow("ill-typed older key beside override")
            << QByteArray(R"({"apps":[{"id":"a","override":"o","installOverride":1}]})")
            << Outcome::read;
        // An apps member that is not an array drops all apps, with one problem (see
        // parseKeepsGoodRecords).
        QTest::newRow("apps as object")
            << QByteArray(R"({"apps":{"id":"a"}})") << Outcome::problems;
        QTest::newRow("apps as text") << QByteArray(R"({"apps":"a"})") << Outcome::problems;
        QTest::newRow("element not an object")
            << QByteArray(R"({"apps":[3,{"id":"a"}]})") << Outcome::problems;
        QTest::newRow("catalogVersion as text")
            << QByteArray(R"({"catalogVersion":"1"})") << Outcome::problems;
        QTest::newRow("catalogVersion as bool")
            << QByteArray(R"({"catalogVersion":true})") << Outcome::problems;
        QTest::newRow("category without id")
            << QByteArray(R"({"categories":[{"name":"n"},{"id":"c"}]})") << Outcome::problems;
        QTest::newRow("icon as number")
            << QByteArray(R"({"categories":[{"id":"c","icon":7}]})") << Outcome::problems;
    }
    // Two checks per row: the first read has the expected outcome, and the text reads soundly.
    void forms()
    {
        QFETCH(QByteArray, text);
        QFETCH(Outcome, outcome);

        QCOMPARE(outcomeOf(parseListFile(text)), outcome);
        QString difference;
        QVERIFY2(readsSoundly(text, &difference), qPrintable(difference));
    }

    // No proper prefix of a list file is a list. The file with any one byte removed or replaced
    // reads soundly.
    void damagedCopies()
    {
        // JSON structure characters, plain characters, control bytes and high bytes. Each one is
        // put at every position of the sample.
        static const char replacements[]
            = {'"', '\\', '{', '}', '[',    ']',  ',',    ':',    ' ',    'x',
               '0', '-',  'u', 'n', '\x01', '\t', '\x80', '\xC3', '\xED', '\xF4'};
        QString difference;
        // i runs from 0 up to one less than the size, so the prefixes go from empty up to all but
        // the last byte, and the full file is never taken as a prefix.
        for (qsizetype i = 0; i < kSample.size(); ++i) {
            const QByteArray prefix = kSample.left(i);
            // kSample's last byte is its closing brace, so every proper prefix leaves the object
            // unclosed.
            QVERIFY2(outcomeOf(parseListFile(prefix)) == Outcome::error, prefix.constData());
            QVERIFY2(readsSoundly(prefix, &difference), qPrintable(difference));
            QVERIFY2(readsSoundly(QByteArray(kSample).remove(i, 1), &difference),
                     qPrintable(difference));
            for (const char replacement : replacements) {
                QByteArray changed = kSample;
                // Where the replacement equals the byte already there, the copy is kSample itself,
                // which must also read soundly.
                changed[i] = replacement;
                QVERIFY2(readsSoundly(changed, &difference), qPrintable(difference));
            }
        }
    }

    void byteOrderMark()
    {
        const QByteArray bom("\xEF\xBB\xBF");
        // One mark in front changes nothing: the content, versions and problems match the unmarked
        // read.
        QCOMPARE(describe(parseListFile(bom + kSample)), describe(parseListFile(kSample)));
        // The mark is taken off once, and QJsonDocument passes over one more.
        QCOMPARE(describe(parseListFile(bom + bom + kSample)), describe(parseListFile(kSample)));
        // A third mark is one more than the reader and QJsonDocument pass over together, so the
        // text is an error.
        QCOMPARE(outcomeOf(parseListFile(bom + bom + bom + kSample)), Outcome::error);
    }
};

QTEST_GUILESS_MAIN(TestListFileReader)
#include "tst_list_file_reader.moc"
