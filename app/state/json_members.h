#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace tolvane {

// A JSON object as an ordered list of members with text or boolean values. QJsonObject sorts its
// keys; the list file keeps the order in which records write them.
using JsonScalar = std::variant<QString, bool>;
using JsonMembers = QList<std::pair<QString, JsonScalar>>;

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
// otherwise (the message names the key; the record adds who it is).
QString text(const QJsonObject &object, const QString &key, const QString &fallback);
// The same for a key that must be present.
QString requiredText(const QJsonObject &object, const QString &key);
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
bool boolean(const QJsonObject &object, const QString &key, bool fallback);

} // namespace json
} // namespace tolvane
