#include "state/list_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Reads every element of the array under `key` with `read`; elements that fail are described
// in `problems` and left out.
template<typename Record>
QList<std::shared_ptr<Record>> readRecords(const QJsonObject &data, const QString &key,
                                           QStringList &problems)
{
    QList<std::shared_ptr<Record>> records;
    const QJsonValue value = data.value(key);
    if (value.isUndefined() || value.isNull())
        return records;
    if (!value.isArray()) {
        problems.append(u'"' + key + u"\" is not an array"_s);
        return records;
    }
    const QJsonArray array = value.toArray();
    records.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        const auto where = [&]() -> QString {
            return u'"' + key + u"\" element "_s + QString::number(i + 1);
        };
        if (!element.isObject()) {
            problems.append(where() + u" is not an object"_s);
            continue;
        }
        try {
            records.append(std::make_shared<Record>(Record::fromJson(element.toObject())));
        } catch (const ListFormatError &error) {
            problems.append(where() + u": "_s + QString::fromUtf8(error.what()));
        }
    }
    return records;
}

std::optional<qint64> readCatalogVersion(const QJsonObject &data, QStringList &problems)
{
    const QJsonValue value = data.value(u"catalogVersion"_s);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::floor(number) != number || std::abs(number) > 9.0e15) {
        problems.append(u"\"catalogVersion\" is not an integer"_s);
        return std::nullopt;
    }
    return value.toInteger();
}

void appendIndent(QString &out, int level)
{
    static const QString spaces(16, u' ');
    out.append(QStringView(spaces).left(level * 2));
}

void appendObject(QString &out, const JsonMembers &members, int level)
{
    out.append(u"{\n"_s);
    for (qsizetype i = 0; i < members.size(); ++i) {
        appendIndent(out, level + 1);
        appendJsonString(out, members[i].first);
        out.append(u": "_s);
        if (const bool *flag = std::get_if<bool>(&members[i].second))
            out.append(*flag ? u"true"_s : u"false"_s);
        else
            appendJsonString(out, std::get<QString>(members[i].second));
        out.append(i + 1 < members.size() ? u",\n"_s : u"\n"_s);
    }
    appendIndent(out, level);
    out.append(u'}');
}

template<typename Record>
void appendArray(QString &out, const QList<std::shared_ptr<Record>> &records, int level)
{
    if (records.isEmpty()) {
        out.append(u"[]"_s);
        return;
    }
    out.append(u"[\n"_s);
    for (qsizetype i = 0; i < records.size(); ++i) {
        appendIndent(out, level + 1);
        appendObject(out, records[i]->toJson(), level + 1);
        out.append(i + 1 < records.size() ? u",\n"_s : u"\n"_s);
    }
    appendIndent(out, level);
    out.append(u']');
}

} // namespace

ListFileRead parseListFile(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(
        bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, parseError.errorString() + u" (offset "_s
                                  + QString::number(parseError.offset) + u')'};
    if (!document.isObject())
        return {std::nullopt, u"the list is not a JSON object"_s};

    const QJsonObject data = document.object();
    ListFileContent content;
    content.apps = readRecords<AppEntry>(data, u"apps"_s, content.problems);
    content.categories = readRecords<Category>(data, u"categories"_s, content.problems);
    content.catalogVersion = readCatalogVersion(data, content.problems);
    return {std::move(content), {}};
}

QByteArray listFileText(const QList<std::shared_ptr<Category>> &categories,
                        const QList<std::shared_ptr<AppEntry>> &apps)
{
    QString out;
    out.reserve(256 + apps.size() * 160 + categories.size() * 80);
    out.append(u"{\n  \"version\": 2,\n  \"catalogVersion\": 1,\n  \"categories\": "_s);
    appendArray(out, categories, 1);
    out.append(u",\n  \"apps\": "_s);
    appendArray(out, apps, 1);
    out.append(u"\n}"_s);
    // Lone surrogates were escaped above, so the text converts to UTF-8 without loss.
    return out.toUtf8();
}

void appendJsonString(QString &out, const QString &text)
{
    static constexpr char16_t hex[] = u"0123456789abcdef";
    out.append(u'"');
    const QChar *const data = text.constData();
    const qsizetype size = text.size();
    qsizetype plainFrom = 0; // start of the run of characters written unchanged
    const auto escape = [&](qsizetype at, QStringView replacement) {
        out.append(QStringView(data + plainFrom, at - plainFrom));
        out.append(replacement);
        plainFrom = at + 1;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = data[i].unicode();
        if (unit >= 0x20 && unit != u'"' && unit != u'\\' && !QChar::isSurrogate(unit))
            continue;
        switch (unit) {
        case u'"':
            escape(i, u"\\\"");
            continue;
        case u'\\':
            escape(i, u"\\\\");
            continue;
        case u'\b':
            escape(i, u"\\b");
            continue;
        case u'\t':
            escape(i, u"\\t");
            continue;
        case u'\n':
            escape(i, u"\\n");
            continue;
        case u'\f':
            escape(i, u"\\f");
            continue;
        case u'\r':
            escape(i, u"\\r");
            continue;
        default:
            break;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size
            && QChar::isLowSurrogate(data[i + 1].unicode())) {
            ++i; // a proper pair is written unchanged
            continue;
        }
        // Other controls and unpaired surrogates: \u and four lower-case hex digits.
        const char16_t escaped[6] = {u'\\',
                                     u'u',
                                     hex[(unit >> 12) & 0xF],
                                     hex[(unit >> 8) & 0xF],
                                     hex[(unit >> 4) & 0xF],
                                     hex[unit & 0xF]};
        escape(i, QStringView(escaped, 6));
    }
    out.append(QStringView(data + plainFrom, size - plainFrom));
    out.append(u'"');
}

} // namespace tolvane
