/*
 * Reads and writes the user's list file. parseListFile drops a leading byte-order mark and parses
 * the JSON. Only unparsable text or a non-object refuses the file; each ill-typed record, array or
 * number is left out and noted in problems, so the rest of the list survives. Keys it does not
 * read are kept in unknownMembers, and listFileText writes them back after the known ones.
 */
#include "state/list_file.h"

#include "state/json_members.h"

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
    // An absent or null list is simply empty and adds no problem.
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
        // Built only when an element fails, to name it counting from 1.
        const auto where = [&]() -> QString {
            return u'"' + key + u"\" element "_s + QString::number(i + 1);
        };
        if (!element.isObject()) {
            problems.append(where() + u" is not an object"_s);
            continue;
        }
        try {
            // Unlike kit reading, an empty id is not refused here; each record gets its own
            // shared_ptr.
            records.append(std::make_shared<Record>(Record::fromJson(element.toObject())));
        } catch (const ListFormatError &error) {
            problems.append(where() + u": "_s + QString::fromUtf8(error.what()));
        }
    }
    return records;
}

std::optional<qint64> readInteger(const QJsonObject &data, const QString &key,
                                  QStringList &problems)
{
    const QJsonValue value = data.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble(std::nan(""));
    // 2 and 2.0 pass, while "2", true and 2.5 fail, as does any magnitude above 9.0e15. Each
    // failure adds one problem and gives none.
    if (!value.isDouble() || std::floor(number) != number || std::abs(number) > 9.0e15) {
        problems.append(u'"' + key + u"\" is not an integer"_s);
        return std::nullopt;
    }
    return value.toInteger();
}

} // namespace

ListFileRead parseListFile(const QByteArray &bytes)
{
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, parseError.errorString() + u" (offset "_s
                                  + QString::number(parseError.offset) + u')'};
    if (!document.isObject())
        return {std::nullopt, u"the list is not a JSON object"_s};

    const QJsonObject data = document.object();
    ListFileContent content;
    // Problems accumulate in this order: apps, categories, version, catalogVersion.
    content.apps = readRecords<AppEntry>(data, u"apps"_s, content.problems);
    content.categories = readRecords<Category>(data, u"categories"_s, content.problems);
    content.version = readInteger(data, u"version"_s, content.problems);
    content.catalogVersion = readInteger(data, u"catalogVersion"_s, content.problems);
    // Everything but these four keys is kept as it is for writing back.
    content.unknownMembers = json::unknownMembers(
        data, {u"version"_s, u"catalogVersion"_s, u"categories"_s, u"apps"_s});
    return {std::move(content), {}};
}

QByteArray listFileText(const QList<std::shared_ptr<Category>> &categories,
                        const QList<std::shared_ptr<AppEntry>> &apps,
                        const QJsonObject &unknownMembers)
{
    ListFileWriter out(128 + apps.size() * 256 + categories.size() * 96);
    out.beginObject();
    // The version written is this build's, whatever the file that was read held; catalogVersion is
    // always 1.
    out.member("version", int(kListFileVersion));
    out.member("catalogVersion", 1);
    out.key("categories");
    out.beginArray();
    for (const auto &category : categories)
        category->writeJson(out);
    out.endArray();
    out.key("apps");
    out.beginArray();
    for (const auto &entry : apps)
        entry->writeJson(out);
    out.endArray();
    // Kept members follow apps, so they come last in the written object.
    out.members(unknownMembers);
    out.endObject();
    return out.take();
}

} // namespace tolvane
