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
        const QString where = u'"' + key + u"\" element "_s + QString::number(i + 1);
        if (!element.isObject()) {
            problems.append(where + u" is not an object"_s);
            continue;
        }
        try {
            records.append(std::make_shared<Record>(Record::fromJson(element.toObject())));
        } catch (const ListFormatError &error) {
            problems.append(where + u": "_s + QString::fromUtf8(error.what()));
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
    out.append(QString(level * 2, u' '));
}

void appendObject(QString &out, const JsonMembers &members, int level)
{
    out.append(u"{\n"_s);
    for (qsizetype i = 0; i < members.size(); ++i) {
        appendIndent(out, level + 1);
        appendJsonString(out, members[i].first);
        out.append(u": "_s);
        const QJsonValue &value = members[i].second;
        if (value.isBool())
            out.append(value.toBool() ? u"true"_s : u"false"_s);
        else
            appendJsonString(out, value.toString());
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
    const auto appendUnicodeEscape = [&out](char16_t unit) {
        out.append(u"\\u"_s);
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(QChar(hex[(unit >> shift) & 0xF]));
    };
    out.append(u'"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'"':
            out.append(u"\\\""_s);
            continue;
        case u'\\':
            out.append(u"\\\\"_s);
            continue;
        case u'\b':
            out.append(u"\\b"_s);
            continue;
        case u'\t':
            out.append(u"\\t"_s);
            continue;
        case u'\n':
            out.append(u"\\n"_s);
            continue;
        case u'\f':
            out.append(u"\\f"_s);
            continue;
        case u'\r':
            out.append(u"\\r"_s);
            continue;
        default:
            break;
        }
        if (unit < 0x20) {
            appendUnicodeEscape(unit);
        } else if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[++i]);
            } else {
                appendUnicodeEscape(unit);
            }
        } else if (QChar::isLowSurrogate(unit)) {
            appendUnicodeEscape(unit);
        } else {
            out.append(QChar(unit));
        }
    }
    out.append(u'"');
}

} // namespace tolvane
