/*
 * Writes and reads Tolvane kit files. kitFileText lays out kitVersion, categories and apps through
 * ListFileWriter, with each program in the list file's record shape minus the tick. readKitFile
 * drops a leading byte-order mark, parses the JSON and picks a reader by its keys: a "kitVersion"
 * member means a Tolvane kit, and otherwise a winget export is tried. Reading is strict, so the
 * first ill-typed or id-less record refuses the whole kit. Every refusal arrives as a KitRead with
 * an error and no kit.
 */
#include "state/kit.h"

#include "state/list_file_writer.h"
#include "state/winget_kit_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kKitVersion = 1;

KitRead refused(const QString &error)
{
    // Every refusal made here reports the Tolvane format, whichever check refused.
    return {std::nullopt, KitFormat::tolvane, error};
}

// A program object as in the list file, without "selected": the kit carries no ticks.
void writeProgram(ListFileWriter &out, const AppEntry &entry)
{
    out.beginObject();
    out.member("id", entry.id);
    out.member("name", entry.name);
    out.member("source", entry.source);
    // Settings are written only when set, so an unset one stays absent rather than null.
    if (entry.override)
        out.member("override", *entry.override);
    if (entry.installArgs)
        out.member("installArgs", *entry.installArgs);
    if (entry.uninstallCommand)
        out.member("uninstallCommand", *entry.uninstallCommand);
    out.member("category", entry.category);
    out.endObject();
}

// The records of the array under `key`, each read by the list file's own `Record::fromJson`;
// the first one that breaks the types refuses the whole kit (`error` set).
template<typename Record>
QList<Record> readRecords(const QJsonObject &data, const QString &key, QString *error)
{
    QList<Record> records;
    const QJsonValue value = data.value(key);
    // A missing key counts as an error too: a kit must carry both lists, even when they are empty.
    if (!value.isArray()) {
        *error = u'"' + key + u"\" is missing or not a list"_s;
        return records;
    }
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Counted from 1 for the message, so the third element gives "apps" element 3.
        const QString where = u'"' + key + u"\" element "_s + QString::number(i + 1);
        if (!array.at(i).isObject()) {
            *error = where + u" is not an object"_s;
            return {};
        }
        try {
            Record record = Record::fromJson(array.at(i).toObject());
            // The id is trimmed first, so an id of only spaces is refused like an empty one.
            if (record.id.trimmed().isEmpty()) {
                *error = where + u" has an empty id"_s;
                return {};
            }
            records.append(std::move(record));
        } catch (const ListFormatError &formatError) {
            *error = where + u": "_s + QString::fromUtf8(formatError.what());
            return {};
        }
    }
    return records;
}

KitRead readTolvaneKit(const QJsonObject &data)
{
    const QJsonValue version = data.value(u"kitVersion");
    // A missing or non-number kitVersion fails isDouble, and 1.5 fails the floor test; both are
    // refused.
    const double number = version.toDouble(std::nan(""));
    if (!version.isDouble() || std::floor(number) != number)
        return refused(u"\"kitVersion\" is not a whole number"_s);
    // A kitVersion of 2 is refused, with the message naming 2 and 1.
    if (number > kKitVersion)
        return refused(u"the kit is of a newer version (%1) than this program reads (%2)"_s
                           .arg(version.toInteger())
                           .arg(kKitVersion));
    QString error;
    Kit kit;
    // One error string serves both reads. Each read is checked right after it, so a categories
    // error never reaches the apps read.
    kit.categories = readRecords<Category>(data, u"categories"_s, &error);
    if (!error.isEmpty())
        return refused(error);
    const QList<AppEntry> entries = readRecords<AppEntry>(data, u"apps"_s, &error);
    if (!error.isEmpty())
        return refused(error);
    for (const AppEntry &entry : entries)
        kit.programs.append({entry, std::nullopt});
    return {std::move(kit), KitFormat::tolvane, {}};
}

} // namespace

QByteArray kitFileText(const Kit &kit)
{
    ListFileWriter out(128 + kit.programs.size() * 200 + kit.categories.size() * 96);
    out.beginObject();
    out.member("kitVersion", kKitVersion);
    out.key("categories");
    out.beginArray();
    for (const Category &category : kit.categories)
        category.writeJson(out);
    out.endArray();
    out.key("apps");
    out.beginArray();
    for (const KitProgram &program : kit.programs)
        writeProgram(out, program.entry);
    out.endArray();
    out.endObject();
    return out.take();
}

KitRead readKitFile(const QByteArray &bytes)
{
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refused(u"the file is not valid JSON: "_s + parseError.errorString() + u" (offset "_s
                       + QString::number(parseError.offset) + u')');
    if (!document.isObject())
        return refused(u"the file is not a JSON object"_s);
    const QJsonObject data = document.object();
    // The presence of the key alone decides the format. A file with a malformed kitVersion is
    // refused by readTolvaneKit and is never read as a winget export.
    if (data.contains(u"kitVersion"))
        return readTolvaneKit(data);
    if (looksLikeWingetExport(data))
        return readWingetExportKit(data, text);
    return refused(u"the file is neither a Tolvane kit nor a winget export file"_s);
}

} // namespace tolvane
