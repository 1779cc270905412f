#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <functional>

namespace tolvane {

// Turns the raw console output of a streamed winget run into cleaned lines and progress
// fractions. A read may end in the middle of a line or of a figure ("4" + "5%"), so the
// unfinished tail of each stream (after its last line feed or carriage return) waits for the
// next read of the same stream; finish() handles what is left when the run ends. Both streams
// share the memory of the last line passed on. Work is linear in the output: a tail is never
// scanned again.
class StreamHandler
{
public:
    enum class Stream { Out = 0, Err = 1 };

    StreamHandler(std::function<void(const QString &)> onLine,
                  std::function<void(double)> onProgress);

    void feed(Stream stream, QStringView chunk);
    // The end of the run: the unfinished tails are handled as complete pieces.
    void finish();

private:
    void handleComplete(QStringView text);
    void handlePiece(QStringView piece);

    std::function<void(const QString &)> m_onLine;
    std::function<void(double)> m_onProgress;
    std::array<QString, 2> m_tails;
    QString m_lastLine;
};

} // namespace tolvane
