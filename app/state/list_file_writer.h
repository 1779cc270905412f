#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

#include <string_view>

namespace tolvane {

// Writes JSON as UTF-8 in the list file's layout: two-space indent, one member or element per
// line, "key": value, empty containers as [] and {}, no final line feed. Strings use the short
// escapes, other controls and unpaired surrogates as lower-case \u00xx / \udxxx, and everything
// else unchanged. The text goes straight into one growing buffer.
class ListFileWriter
{
public:
    // `expectedSize`: a guess of the text's size, reserved up front.
    explicit ListFileWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key (ASCII that needs no escape) in the open object; its value follows.
    void key(std::string_view name);
    void value(QStringView text);
    void value(bool flag);
    void value(int number);
    // Any JSON value in the same layout (members kept from a file of a later version).
    void jsonValue(const QJsonValue &json);
    // Every member of `object` in the open object, after those written so far.
    void members(const QJsonObject &object);

    void member(std::string_view name, QStringView text)
    {
        key(name);
        value(text);
    }
    void member(std::string_view name, bool flag)
    {
        key(name);
        value(flag);
    }
    void member(std::string_view name, int number)
    {
        key(name);
        value(number);
    }

    // The text written so far; the writer is empty afterwards. A lone value (a string, say) is
    // a text of its own.
    QByteArray take();

private:
    // QJsonDocument reads at most 1024 levels; the list's own records need three.
    static constexpr int kMaxDepth = 1024;

    char *room(qsizetype bytes); // at least `bytes` writable at the returned position
    void append(std::string_view bytes);
    void beforeValue(); // separator and indent when the value is an array element
    void open(char bracket);
    void close(char bracket);
    void writeString(QStringView text);
    void writeKey(QStringView name); // any text, escaped

    QByteArray m_text;
    qsizetype m_size = 0;
    int m_depth = 0;
    int m_count[kMaxDepth] = {}; // members or elements written at each open level
    bool m_inArray[kMaxDepth] = {};
    bool m_afterKey = false;
};

} // namespace tolvane
