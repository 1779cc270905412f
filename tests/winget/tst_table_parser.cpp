/*
 * Checks the parser that turns winget's column-aligned text output into a Table of rows of cells.
 * Hand-written outputs and real captures go through parseTable. sliceByCells is compared with a
 * reference built on QTextBoundaryFinder, and a TableReader fed the same text in pieces must end
 * with parseTable's rows. Most checks run each text twice, as is and through crlf, and expect the
 * same table both times. Random inputs come from generators with fixed seeds, so a failing case
 * repeats on every run.
 */
#include "samples.h"

#include "winget/table_parser.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;
using namespace tolvane;

// Lets Table travel through QTest::addColumn and QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(Table)

namespace {

// Pastes end in LF; a pipe gets CRLF. Both must read the same.
QString crlf(const QString &text)
{
    // replace works in place, so it runs on a copy. A text that already holds "\r\n" gets
    // "\r\r\n", and the tests still expect it to read alike.
    QString out = text;
    return out.replace(u"\n"_s, u"\r\n"_s);
}

// A plain reading of the cutting rule: grapheme clusters from the boundary finder, each of
// two cells when its first code point is wide, each in the column whose start it has reached.
QStringList referenceSlice(const QString &line, const QList<int> &starts)
{
    // One cell per start, all empty at first, so starts the line never reaches stay empty strings.
    QStringList cells(starts.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype begin = 0;
    int position = 0;
    // toNextBoundary returns -1 once past the last boundary, which ends the loop; an empty line
    // ends it at once.
    for (qsizetype end = finder.toNextBoundary(); end > begin; end = finder.toNextBoundary()) {
        const QString cluster = line.sliced(begin, end - begin);
        qsizetype column = 0;
        // The column is the last start not beyond the cluster's first cell. With starts {0, 4}, a
        // cluster at cell 3 goes to column 0 even when its two cells reach 4, and a cluster at
        // cell 4 goes to column 1.
        while (column + 1 < starts.size() && starts.at(column + 1) <= position)
            ++column;
        cells[column] += cluster;
        // Only the first code point sets the width, so marks that join a cluster add no cells.
        position += clusterCells(cluster.toUcs4().value(0));
        begin = end;
    }
    // Trimming drops the padding blanks on both sides of each cell.
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

} // namespace

class TestTableParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsTables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Table>("expected");

        // Titles begin at cells 0, 9 and 20, and the aligned row's values begin at the same three
        // cells.
        const QString header = u"Name     Id         Version\n--------------------\n"_s;
        QTest::newRow("aligned row") << header + u"7-Zip    7zip.7zip  23.01\n"_s
                                     << Table{{u"7-Zip"_s, u"7zip.7zip"_s, u"23.01"_s}};
        // Id begins at cell 6, which falls on the "r" of "Bar", so the starts would break a word.
        // The expected cells are the pieces between runs of two or more blanks.
        QTest::newRow("misaligned row falls back to runs of blanks")
            << u"Name  Id  Version\n------------------\nFoo Bar  Baz.Qux  1.0\n"_s
            << Table{{u"Foo Bar"_s, u"Baz.Qux"_s, u"1.0"_s}};
        // Every separator these tests accept has at least eight hyphens. Seven leave the header
        // with no separator, and there is no table.
        QTest::newRow("seven hyphens are no separator")
            << u"Name  Id  Version\n-------\nFoo  Bar  1.0\n"_s << Table{};
        // A separator needs a header line above it.
        QTest::newRow("separator on the first line is ignored")
            << u"--------------------\nFoo  Bar  1.0\n"_s << Table{};
        // A single column is not a table.
        QTest::newRow("one title gives no table")
            << u"Name\n--------------------\nFoo\n"_s << Table{};
        // With the "- " in front, titles begin at cells 2, 8 and 12. "X.Y" at 8 and "1.0" at 12
        // sit under Id and Version, while "Abc" begins before the first title.
        QTest::newRow("spinner in front of the header")
            << u"- Name  Id  Version\n------------------\nAbc     X.Y 1.0\n"_s
            << Table{{u"Abc"_s, u"X.Y"_s, u"1.0"_s}};
        // "Abcdef" covers cells 0 to 5, past Name's start at 2 but short of Id at 8, and it stays
        // whole in the first column.
        QTest::newRow("characters before the first start go to the first column")
            << u"- Name  Id  Version\n------------------\nAbcdef  X.Y 1.0\n"_s
            << Table{{u"Abcdef"_s, u"X.Y"_s, u"1.0"_s}};
        // Two wide characters take four cells, and three blanks bring the id to cell 7, where "Id"
        // begins after "Name" and its three blanks.
        QTest::newRow("wide characters take two cells")
            << u"Name   Id     Version\n--------------------\n中文   A.B    1.0\n"_s
            << Table{{u"中文"_s, u"A.B"_s, u"1.0"_s}};
        // The vowel points and the shin dot join their letters' clusters and take no cells of
        // their own.
        QTest::newRow("hebrew points count nothing")
            << u"Name    Id     Version\n--------------------\nשָׁלוֹם   A.B    1.0\n"_s
            << Table{{u"שָׁלוֹם"_s, u"A.B"_s, u"1.0"_s}};
        // A spinner drawn with bare carriage returns, and a run of 120 blanks, come before the
        // header on the same line; the expected table shows they do not stop the header from being
        // found.
        QTest::newRow("spinner redraw before the header")
            << u"   - \r   \\ \r"_s + QString(120, u' ') + u"\rName  Id   Version\r\n"_s
                   + u"-----------------\r\nAbc   X.Y  1.0\r\n"_s
            << Table{{u"Abc"_s, u"X.Y"_s, u"1.0"_s}};
        // The hyphen line between A and B yields no row. C, after the blank line, is not part of
        // the table.
        QTest::newRow("rows end at the first blank line; hyphen lines are skipped")
            << header + u"A        a.a        1\n--------------------\nB        b.b        2\n\n"_s
                   + u"C        c.c        3\n"_s
            << Table{{u"A"_s, u"a.a"_s, u"1"_s}, {u"B"_s, u"b.b"_s, u"2"_s}};
        // A missing trailing value is an empty cell, so every row has one cell per title.
        QTest::newRow("short row gives empty cells")
            << header + u"A        a.a\n"_s << Table{{u"A"_s, u"a.a"_s, QString()}};
        // A message line with no separator under it gives no table.
        QTest::newRow("messages are no table")
            << u"No installed package found matching input criteria.\r\n"_s << Table{};
        QTest::newRow("empty output") << QString() << Table{};

        // An id with a blank after a name that fills its column: one blank between them,
        // the cut is right and must stay.
        QTest::newRow("full name before an id with a blank")
            << u"Name          Id               Version\n--------------------------------\n"_s
                   + u"Winaero Tweak Winaero Tweaker_is1 1.60\n"_s
            << Table{{u"Winaero Tweak"_s, u"Winaero Tweaker_is1"_s, u"1.60"_s}};
        // winget gives the maqaf and a direction mark one cell each: the id stays whole.
        QTest::newRow("maqaf counts one cell")
            << u"Name       Id      Version\n--------------------\nתל־אביב    T.A     1.0\n"_s
            << Table{{u"תל־אביב"_s, u"T.A"_s, u"1.0"_s}};
        // With the mark as one cell, the mark, four letters and six blanks put "S.L" at cell 11,
        // where "Id" begins. Counted as zero cells, the id would begin one cell early.
        QTest::newRow("direction mark counts one cell")
            << u"Name       Id      Version\n--------------------\n\u200Fשלום      S.L     1.0\n"_s
            << Table{{u"\u200Fשלום"_s, u"S.L"_s, u"1.0"_s}};
        // Combining marks outside U+0300–U+036F join their base cluster: no cell of their own.
        QTest::newRow("combining marks outside the diacritics block")
            << u"Nm  Id       Version\n--------------------\n\u0628\u0651\u064E\u0628  K.IIIIII 1.0\n"_s
            << Table{{u"\u0628\u0651\u064E\u0628"_s, u"K.IIIIII"_s, u"1.0"_s}};
        // The row has a single run of blanks but three titles, so runs of blanks do not fit. The
        // expected cells are its words, kept whole, one per title.
        QTest::newRow("misaligned row keeps words whole when runs of blanks do not fit")
            << u"Name                       Id             Version\n"_s
                   + u"-------------------------------------------------\n"_s
                   + u"**Messenger               9WZDNCRF0083 Unknown**\n"_s
            << Table{{u"**Messenger"_s, u"9WZDNCRF0083"_s, u"Unknown**"_s}};
        // A word that begins the line stays in the first column: moved to its start, the
        // second column began at 0 and the cut read the cell before the line.
        QTest::newRow("misaligned word at the line start")
            << u"d  e\n--------\n------ N"_s << Table{{u"------"_s, u"N"_s}};
    }
    // Titles that hold a blank (Korean "장치 ID", "사용 가능") against titles that follow a
    // single blank because they fill their column ("사용 가능 원본", "Name Id").
    void titlesAfterOneBlank_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Table>("expected");
        // Each Hangul syllable takes two cells. "장치 ID" and "사용 가능" each hold one blank yet stay
        // single titles, while "원본" after a single blank is a column of its own. The name "7-Zip
        // 23.01" keeps its inner blank, and rows without an available version get an empty cell
        // there.
        QTest::newRow("korean list")
            << u"이름         장치 ID          버전     사용 가능 원본\n"_s
               u"--------------------------------------------------------\n"_s
               u"Git          Git.Git          2.43.0   2.44.0    winget\n"_s
               u"카카오톡     Kakao.KakaoTalk  3.9.2               winget\n"_s
               u"7-Zip 23.01  7zip.7zip        23.01               winget\n"_s
            << Table{{u"Git"_s, u"Git.Git"_s, u"2.43.0"_s, u"2.44.0"_s, u"winget"_s},
                     {u"카카오톡"_s, u"Kakao.KakaoTalk"_s, u"3.9.2"_s, QString(), u"winget"_s},
                     {u"7-Zip 23.01"_s, u"7zip.7zip"_s, u"23.01"_s, QString(), u"winget"_s}};
        // No value reaches the second word of "사용 가능", and none begins there either.
        QTest::newRow("korean search, short values under a two-word title")
            << u"이름   장치 ID       버전  사용 가능 원본\n"_s
               u"----------------------------------------\n"_s
               u"Vim    vim.vim       9.1   9.2       winget\n"_s
            << Table{{u"Vim"_s, u"vim.vim"_s, u"9.1"_s, u"9.2"_s, u"winget"_s}};
        // One row that lost a blank runs across "Id"; the others begin their ids there.
        QTest::newRow("a full column title stays a column")
            << u"Name Id        Version\n--------------------\n"_s
               u"7zip 7zip.7zip 23.01\nVim  vim.vim   9.1\n**Git Git.Git 2.4**\n"_s
            << Table{{u"7zip"_s, u"7zip.7zip"_s, u"23.01"_s},
                     {u"Vim"_s, u"vim.vim"_s, u"9.1"_s},
                     {u"**Git"_s, u"Git.Git"_s, u"2.4**"_s}};
        // The only second title follows a single blank and every row runs across it: one
        // column is no table.
        QTest::newRow("a second title that no row begins")
            << u"Name Id\n--------\nFoo Bar baz\nQux Quux\n"_s << Table{};
    }
    void titlesAfterOneBlank()
    {
        QFETCH(QString, text);
        QFETCH(Table, expected);
        QCOMPARE(parseTable(text), expected);
        // The CRLF copy must give the very same table.
        QCOMPARE(parseTable(crlf(text)), expected);
    }

    void cutsTables()
    {
        QFETCH(QString, text);
        QFETCH(Table, expected);
        QCOMPARE(parseTable(text), expected);
        QCOMPARE(parseTable(crlf(text)), expected);
    }

    // Each cell is a string of its own: it outlives the text and the table, changes without
    // touching its neighbours and ends in a zero.
    void cellsAreStringsOfTheirOwn()
    {
        // Declared outside the inner block, so the copies taken there must live on after text and
        // table are gone.
        QString id;
        QString name;
        {
            QString text = u"Name            Id                 Version\n"_s
                           u"------------------------------------------\n"_s
                           u"Visual Studio   Microsoft.VS       17.9\n"_s;
            Table table = parseTable(text);
            // Overwriting the source text after parsing shows that the cells do not read from its
            // buffer.
            text.fill(u'x');
            QCOMPARE(table, (Table{{u"Visual Studio"_s, u"Microsoft.VS"_s, u"17.9"_s}}));
            // Changing the first two cells must leave the version cell as it was.
            table[0][0].append(u" Code"_s);
            table[0][1].replace(u'.', u'_');
            QCOMPARE(table.at(0).at(2), u"17.9"_s);
            name = table.at(0).at(0);
            id = table.at(0).at(1);
        }
        QCOMPARE(name, u"Visual Studio Code"_s);
        QCOMPARE(id, u"Microsoft_VS"_s);
        // The table here is a temporary that dies at the end of the statement, leaving only this
        // copy of its cell.
        const QString version = parseTable(u"A  B\n--------\nx  1.0\n"_s).at(0).at(1);
        // Reads the element just past the last character; the cell's data is expected to end in a
        // zero there.
        QCOMPARE(version.utf16()[version.size()], u'\0');
        QString grown = version;
        grown.append(QString(5000, u'0'));
        // "1.0" has three characters, and 5000 zeros make 5003.
        QCOMPARE(grown.size(), 5003);
    }

    // Many rows, and a cell of thousands of characters.
    void largeTables()
    {
        // "Id" begins at cell 10. Each name, "Program00" to "Program99", has nine characters, so
        // one blank brings every id to cell 10.
        QString text = u"Name      Id\n--------------\n"_s;
        Table expected;
        const QString longId = QString(9000, u'i');
        for (int i = 0; i < 3000; ++i) {
            const QString name = u"Program"_s + QString::number(i % 100).rightJustified(2, u'0');
            // Row 1500 carries the 9000-character id.
            const QString id = i == 1500 ? longId : u"Vendor.P"_s + QString::number(i);
            // Rows end in CRLF while the header lines end in LF, so one text mixes both endings.
            text += name + u' ' + id + u"\r\n"_s;
            expected.append({name, id});
        }
        QCOMPARE(parseTable(text), expected);
    }

    // Lines of every kind of character, cut as clusters of the boundary finder dictate. Most
    // lines take only characters whose clusters are simple to tell, some take any.
    void slicesAsTheBoundaryFinder()
    {
        // Nearly all characters come from this pool; the complex pool below is used only in lines
        // picked by anyKind.
        const QStringList simple
            = {u"a"_s,      u"Z"_s,      u"7"_s,      u"."_s,      u" "_s,      u" "_s,
               u" "_s,      u"\t"_s,     u"\u00AD"_s, u"®"_s,      u"א"_s,      u"ש"_s,
               u"\u05B8"_s, u"\u05BC"_s, u"\u05C1"_s, u"־"_s,      u"\u05C3"_s, u"\u200E"_s,
               u"\u200F"_s, u"\u200B"_s, u"中"_s,     u"카"_s,     u"\u0301"_s, u"\u0308"_s,
               u"\u0483"_s, u"ب"_s,      u"\u064E"_s, u"\u0651"_s, u"\u0670"_s, u"ก"_s,
               u"क"_s,      u"…"_s,      u"█"_s};
        const QStringList complex
            = {u"\u200D"_s, u"\uFE0F"_s,     u"\u1100"_s,     u"\u1161"_s,     u"\u11A8"_s,
               u"\u0600"_s, u"\u0E33"_s,     u"\u0E34"_s,     u"\u094D"_s,     u"\u093E"_s,
               u"ﾞ"_s,      u"\U0001F600"_s, u"\U0001F3FB"_s, u"\U0001F1EE"_s, u"\U00020001"_s};
        // A fixed seed gives the same 5000 lines on every run.
        QRandomGenerator random(4);
        for (int n = 0; n < 5000; ++n) {
            // About one line in five may take complex characters, and in such a line about one
            // character in four comes from that pool.
            const bool anyKind = random.bounded(5) == 0;
            QString line;
            // bounded(1, 24) excludes 24, so lines hold 1 to 23 pool entries.
            const int length = random.bounded(1, 24);
            for (int i = 0; i < length; ++i) {
                const QStringList &pool = anyKind && random.bounded(4) == 0 ? complex : simple;
                line += pool.at(random.bounded(int(pool.size())));
            }
            // Four starts beginning at 0, each 1 to 7 cells past the previous one, such as 0, 3,
            // 10, 11.
            QList<int> starts = {0};
            while (starts.size() < 4)
                starts.append(starts.last() + random.bounded(1, 8));
            QCOMPARE(sliceByCells(line, starts), referenceSlice(line, starts));
        }
    }

    void sliceGivesOneCellPerStart()
    {
        // "ab" ends before cell 5, so the last two cells are empty. In "abc中de" with starts {0,
        // 4}, 中 covers cells 3 and 4 but begins before 4, so it stays in the first cell; d and e
        // follow at cells 5 and 6.
        QCOMPARE(sliceByCells(u"ab", {0, 5, 9}), (QStringList{u"ab"_s, QString(), QString()}));
        // A wide character that starts one cell before a column stays on the left.
        QCOMPARE(sliceByCells(u"abc中de", {0, 4}), (QStringList{u"abc中"_s, u"de"_s}));
    }

    // Output read as it arrives, in pieces of any size, gives the rows of the whole output. The
    // rows so far are the first rows of the table, unless finish says they were cut anew.
    void readerMatchesParseTable()
    {
        // cutAnew marks a text whose rows finish is expected to report as cut anew, by returning
        // false.
        struct Case
        {
            QString text;
            bool cutAnew = false;
        };
        // Hand-made texts: output that goes on after a blank line; a spinner drawn with bare
        // carriage returns and a last row with no line end; the Korean and English cases of a
        // title after one blank; a header with no separator; a separator before the header; a
        // header and separator with no rows; and empty output.
        QList<Case> cases = {
            {u"Name     Id         Version\n--------------------\n7-Zip    7zip.7zip  23.01\n"_s
             u"\nAfter the blank line  x  y\n"_s},
            {u"\r-\r\\\rName  Id\n--------------\nGit   Git.Git\nVim   vim.vim"_s},
            // "ID" follows a single blank and begins no column: the rows are cut anew.
            {u"이름         장치 ID          버전\n---------------------------------\n"_s
             u"Git          Git.Git          2.43.0\n7-Zip 23.01  7zip.7zip        23.01\n"_s,
             true},
            // "Id" follows a single blank and begins a column.
            {u"Name Id        Version\n--------------------\n"_s
             u"7zip 7zip.7zip 23.01\nVim  vim.vim   9.1\n**Git Git.Git 2.4**\n"_s},
            {u"Name Id\n"_s},
            {u"--------\nName Id\n"_s},
            {u"Name  Id\n--------"_s},
            {QString()},
        };
        // Real captures join the cases with cutAnew false.
        for (const QString &sample :
             {u"list-01.txt"_s, u"list-02.txt"_s, u"list-03.txt"_s, u"list-05.txt"_s,
              u"list-08.txt"_s, u"list-10.txt"_s, u"list-12.txt"_s, u"search-01.txt"_s,
              u"search-02.txt"_s, u"search-05.txt"_s, u"install-07.txt"_s})
            cases.append({QString::fromUtf8(readSample(sample))});
        // Seeded for the random piece sizes, so they repeat on every run.
        QRandomGenerator random(7);
        for (const Case &c : std::as_const(cases)) {
            for (const QString &text : {c.text, crlf(c.text)}) {
                const Table expected = parseTable(text);
                // Piece sizes are 1, 2, 5 and 64, plus 0, which means a fresh random size from 1
                // to 199 for every piece.
                for (const qsizetype piece :
                     {qsizetype(1), qsizetype(2), qsizetype(5), qsizetype(64), qsizetype(0)}) {
                    TableReader reader;
                    QList<Table> sofar;
                    for (qsizetype at = 0; at < text.size();) {
                        const qsizetype size = piece > 0 ? piece : random.bounded(1, 200);
                        // The last piece is shortened to what remains; at may then pass
                        // text.size(), which ends the loop.
                        reader.add(text.sliced(at, std::min(size, text.size() - at)));
                        at += size;
                        // A snapshot of the rows after every piece, checked once the whole text is
                        // in.
                        sofar.append(reader.rows());
                    }
                    // finish returns true for every case except the one marked cutAnew.
                    QCOMPARE(reader.finish(), !c.cutAnew);
                    QCOMPARE(reader.rows(), expected);
                    // When rows are cut anew, earlier snapshots may hold rows cut the old way, so
                    // only the final table is checked.
                    if (c.cutAnew)
                        continue;
                    // Rows once given never change: each snapshot is the first rows of the full
                    // table.
                    for (const Table &rows : std::as_const(sofar))
                        QCOMPARE(rows, expected.first(rows.size()));
                }
            }
        }
    }

    // Real captures, read as a person reads them: (sample, row count, a row index, its cells).
    void readsRealCaptures_data()
    {
        // A row index of -1 means only the row count is checked.
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("list-01 first") << u"list-01.txt"_s << 7 << 0
                                       << QStringList{u"Microsoft Support and Recovery Assistant"_s,
                                                      u"339020b868450372"_s, u"17.0.4840.8"_s};
        // The id "Adobe AIR" holds a blank yet is read as one cell.
        QTest::newRow("list-01 id with a blank")
            << u"list-01.txt"_s << 7 << 3
            << QStringList{u"Adobe AIR"_s, u"Adobe AIR"_s, u"32.0.0.125"_s};
        QTest::newRow("list-01 full name")
            << u"list-01.txt"_s << 7 << 5
            << QStringList{u"CanonicalGroupLimited.Ubuntu20.04onWindows"_s,
                           u"CanonicalGroupLimited.Ubuntu20.04onWindows_79rhkp1fndgsc"_s,
                           u"2004.2021.222.0"_s};
        QTest::newRow("list-01 full name before an id with blanks")
            << u"list-01.txt"_s << 7 << 6
            << QStringList{u"Cisco AnyConnect Secure Mobility Client"_s,
                           u"Cisco AnyConnect Secure Mobility Client"_s, u"4.6.02074"_s};
        QTest::newRow("list-02 cjk")
            << u"list-02.txt"_s << 10 << 0
            << QStringList{u"阿里云盘"_s, u"Alibaba.aDrive"_s, u"2.2.8"_s, u"winget"_s};
        QTest::newRow("list-02 cjk and ®")
            << u"list-02.txt"_s << 10 << 3
            << QStringList{u"英特尔® 显卡控制中心"_s,
                           u"AppUp.IntelGraphicsExperience_8j3eq9eme6ctt"_s, u"1.100.3370.0"_s,
                           QString()};
        // The id ends in "…" and is kept as printed, ellipsis included.
        QTest::newRow("list-02 truncated id")
            << u"list-02.txt"_s << 10 << 7
            << QStringList{u"Ubuntu"_s, u"CanonicalGroupLimited.UbuntuonWindows_79rhkp…"_s,
                           u"2004.2021.825.0"_s, QString()};
        QTest::newRow("list-03 truncated id")
            << u"list-03.txt"_s << 8 << 1
            << QStringList{u"AppInstallerCaller"_s, u"8b5526fe-0870-42b7-bde0-da8c4c7ea1aa_kw…"_s,
                           u"1.0.7.0"_s, QString(), QString()};
        QTest::newRow("list-03 available")
            << u"list-03.txt"_s << 8 << 4
            << QStringList{u"Git"_s, u"Git.Git"_s, u"2.31.0.0.1"_s, u"2.33.0.2"_s, u"winget"_s};
        QTest::newRow("list-03 id with blanks")
            << u"list-03.txt"_s << 8 << 7
            << QStringList{u"Microsoft Edge Update"_s, u"Microsoft Edge Update"_s, u"1.3.151.27"_s,
                           QString(), QString()};
        QTest::newRow("list-05 msix id")
            << u"list-05.txt"_s << 3 << 2
            << QStringList{
                   u"Windows Subsystem for Linux"_s,
                   u"MSIX\\MicrosoftCorporationII.WindowsSubsystemForLinux_2.4.13.0_x64__8wekyb3d8bbwe"_s,
                   u"2.4.13.0"_s, QString()};
        // Only the five rows before the first blank line count.
        QTest::newRow("list-08 stops at the blank line")
            << u"list-08.txt"_s << 5 << 4
            << QStringList{u"Creative Sound Blaster USB Audio Drivers Installer"_s,
                           u"CtKsUSBDrvInst_is1"_s, u"1.0.03.02"_s, QString()};
        QTest::newRow("list-08 japanese header")
            << u"list-08.txt"_s << 5 << 0
            << QStringList{u"7-Zip"_s, u"7zip.7zip"_s, u"21.07"_s, u"winget"_s};
        QTest::newRow("list-10 spanish")
            << u"list-10.txt"_s << 1 << 0
            << QStringList{u"PowerShell Preview"_s, u"9P95ZZKTNRN4"_s, u"7.6.4.0"_s, u"msstore"_s};
        QTest::newRow("list-12 cjk in a full name")
            << u"list-12.txt"_s << 1 << 0
            << QStringList{u"FFmpeg (GPL 静态编译版, 7.1 发布分支)"_s, u"BtbN.FFmpeg.GPL.7.1"_s,
                           u"7.1-20250131"_s, u"7.1-20250228"_s, u"winget"_s};
        QTest::newRow("search-01 match cell")
            << u"search-01.txt"_s << 2 << 1
            << QStringList{u"Vivaldi Snapshot"_s, u"VivaldiTechnologies.Vivaldi.Snapshot"_s,
                           u"5.2.2617.2"_s, u"Command: vivaldi"_s, u"winget"_s};
        QTest::newRow("search-01 empty match")
            << u"search-01.txt"_s << 2 << 0
            << QStringList{u"Vivaldi"_s, u"VivaldiTechnologies.Vivaldi"_s, u"5.2.2623.39"_s,
                           QString(), u"winget"_s};
        // The row that misses its columns still yields its three cells.
        QTest::newRow("search-02 misaligned paste")
            << u"search-02.txt"_s << 10 << 0
            << QStringList{u"**Messenger"_s, u"9WZDNCRF0083"_s, u"Unknown**"_s};
        QTest::newRow("search-02 store ids")
            << u"search-02.txt"_s << 10 << 2
            << QStringList{u"Chipper Messenger"_s, u"XPFFTX5NCMM73C"_s, u"Unknown"_s};
        // Neither capture is a table, and a row index of -1 skips the cell check.
        QTest::newRow("search-05 nothing found") << u"search-05.txt"_s << 0 << -1 << QStringList{};
        QTest::newRow("install-07 is no table") << u"install-07.txt"_s << 0 << -1 << QStringList{};
    }
    void readsRealCaptures()
    {
        QFETCH(QString, sample);
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        const QString text = QString::fromUtf8(readSample(sample));
        // Every capture must read the same with CRLF line endings.
        for (const QString &variant : {text, crlf(text)}) {
            const Table table = parseTable(variant);
            QCOMPARE(table.size(), rows);
            if (row >= 0)
                QCOMPARE(table.at(row), cells);
        }
    }

    // Every id of an aligned real table lands whole: no row of these falls back.
    void realIdsAreWhole_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("list-02") << u"list-02.txt"_s
                                 << QStringList{u"Alibaba.aDrive"_s,
                                                u"715AleksandrMaslov.MagicPods_vk1h99z2mpttm"_s,
                                                u"AD2F1837.HPPrinterControl_v10z8vjag6ke6"_s,
                                                u"AppUp.IntelGraphicsExperience_8j3eq9eme6ctt"_s,
                                                u"AppUp.ThunderboltControlCenter_8j3eq9eme6ctt"_s,
                                                u"B9ECED6F.ASUSPCAssistant_qmba6cd70vzyy"_s,
                                                u"Bandisoft.Bandizip"_s,
                                                u"CanonicalGroupLimited.UbuntuonWindows_79rhkp…"_s,
                                                u"DTSInc.DTSAudioProcessing_t5j2fzbtdg37r"_s,
                                                u"Docker.DockerDesktop"_s};
        QTest::newRow("list-01")
            << u"list-01.txt"_s
            << QStringList{u"339020b868450372"_s,
                           u"79d4859593898a7c"_s,
                           u"ActiveTouchMeetingClient"_s,
                           u"Adobe AIR"_s,
                           u"Adobe Flash Player NPAPI"_s,
                           u"CanonicalGroupLimited.Ubuntu20.04onWindows_79rhkp1fndgsc"_s,
                           u"Cisco AnyConnect Secure Mobility Client"_s};
        QTest::newRow("search-02")
            << u"search-02.txt"_s
            << QStringList{u"9WZDNCRF0083"_s, u"9NBLGGH5PBWT"_s, u"XPFFTX5NCMM73C"_s,
                           u"9P28KPMR8L2Z"_s, u"9N738K5MLZCP"_s, u"XPFFZBJC8C4HJK"_s,
                           u"9WZDNCRDCMQH"_s, u"9P5G8NMJ365L"_s, u"9NZ8CCCJ798N"_s,
                           u"9N6J4MJPGTZB"_s};
    }
    void realIdsAreWhole()
    {
        QFETCH(QString, sample);
        QFETCH(QStringList, ids);
        QStringList found;
        // value(1) gives an empty string for a row with fewer than two cells, instead of failing
        // an index check.
        for (const QStringList &row : parseTable(QString::fromUtf8(readSample(sample))))
            found << row.value(1);
        // The ids must match in count and order as well as in text.
        QCOMPARE(found, ids);
    }
};

QTEST_GUILESS_MAIN(TestTableParser)
#include "tst_table_parser.moc"
