#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace tolvane {

// A JSON object as an ordered list of members. QJsonObject sorts its keys; the list file keeps
// the order in which records write them.
using JsonMembers = QList<std::pair<QString, QJsonValue>>;

// A list-file record whose JSON breaks the expected types (a program without a text "id", a
// "selected" that is a string, …). what() is UTF-8.
class ListFormatError : public std::runtime_error
{
public:
    explicit ListFormatError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

namespace json {

// The value of `key` when it is a text; `fallback` when absent or null; ListFormatError
// otherwise. `what` names the record in the message.
QString text(const QJsonObject &object, const QString &key, const QString &fallback,
             const QString &what);
// The same for a key that must be present.
QString requiredText(const QJsonObject &object, const QString &key, const QString &what);
std::optional<QString> optionalText(const QJsonObject &object, const QString &key,
                                    const QString &what);
bool boolean(const QJsonObject &object, const QString &key, bool fallback, const QString &what);

} // namespace json
} // namespace tolvane
