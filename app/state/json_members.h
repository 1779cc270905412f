#pragma once

#include <QJsonObject>
#include <QString>

#include <initializer_list>

#include <optional>
#include <stdexcept>

namespace tolvane {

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

// The value of `key` when it is a text; none when absent or null; ListFormatError otherwise (the
// message names the key; the record adds who it is).
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
// The same for a key that must be present.
QString requiredText(const QJsonObject &object, const QString &key);
std::optional<bool> optionalBoolean(const QJsonObject &object, const QString &key);
// The members of `object` whose keys are not among `known`.
QJsonObject unknownMembers(const QJsonObject &object, std::initializer_list<QString> known);

} // namespace json
} // namespace tolvane
