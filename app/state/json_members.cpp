/*
 * Reads typed members of list-file JSON objects. Each reader treats an absent key and an explicit
 * null alike as missing, and turns any other type mismatch into a ListFormatError whose message
 * names the key and both types. requiredText builds on optionalText, and unknownMembers collects
 * what a record's known keys leave over.
 */
#include "state/json_members.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane::json {

namespace {

const char *typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return "a boolean";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::String:
        return "a text";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "an object";
    // Reached for both Null and Undefined, so either reads as "null" in messages.
    default:
        return "null";
    }
}

[[noreturn]] void wrongType(const QString &key, const QJsonValue &value, const char *expected)
{
    // For key "selected" holding "yes" the message is: "selected" is a text, not a boolean.
    throw ListFormatError(u'"' + key + u"\" is "_s + QString::fromUtf8(typeName(value))
                          + u", not "_s + QString::fromUtf8(expected));
}

bool missing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (missing(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, value, "a text");
    return value.toString();
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    std::optional<QString> value = optionalText(object, key);
    // An explicit null fails here too: {"id": null} gives "id" is missing.
    if (!value)
        throw ListFormatError(u'"' + key + u"\" is missing"_s);
    return std::move(*value);
}

std::optional<bool> optionalBoolean(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (missing(value))
        return std::nullopt;
    if (!value.isBool())
        wrongType(key, value, "a boolean");
    return value.toBool();
}

QJsonObject unknownMembers(const QJsonObject &object, std::initializer_list<QString> known)
{
    QJsonObject unknown;
    // Keys match exactly, case included, and the values of the others are copied over as they are.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            unknown.insert(it.key(), it.value());
    }
    return unknown;
}

} // namespace tolvane::json
