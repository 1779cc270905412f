#include "progress_line.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tolvane::cli {

namespace {

bool standardOutputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

} // namespace

ProgressLine::ProgressLine()
    : m_terminal(standardOutputIsTerminal())
{
}

void ProgressLine::show(const QString &text)
{
    if (!m_terminal || text == m_shown)
        return;
    // Spaces over a longer text that was drawn before; no escape sequences, which an old
    // console would print.
    const qsizetype longer = m_shown.size() - text.size();
    write(u'\r' + text + (longer > 0 ? QString(longer, u' ') + u'\r' + text : QString()));
    m_shown = text;
}

void ProgressLine::clear()
{
    if (m_shown.isEmpty())
        return;
    write(u'\r' + QString(m_shown.size(), u' ') + u'\r');
    m_shown.clear();
}

void ProgressLine::write(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace tolvane::cli
