#include "state/json_members.h"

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
    default:
        return "null";
    }
}

[[noreturn]] void wrongType(const QString &key, const QJsonValue &value, const char *expected)
{
    throw ListFormatError(u'"' + key + u"\" is "_s + QString::fromUtf8(typeName(value))
                          + u", not "_s + QString::fromUtf8(expected));
}

bool missing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

QString text(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    if (missing(value))
        return fallback;
    if (!value.isString())
        wrongType(key, value, "a text");
    return value.toString();
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    if (missing(object.value(key)))
        throw ListFormatError(u'"' + key + u"\" is missing"_s);
    return text(object, key, {});
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (missing(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, value, "a text");
    return value.toString();
}

bool boolean(const QJsonObject &object, const QString &key, bool fallback)
{
    const QJsonValue value = object.value(key);
    if (missing(value))
        return fallback;
    if (!value.isBool())
        wrongType(key, value, "a boolean");
    return value.toBool();
}

} // namespace tolvane::json
