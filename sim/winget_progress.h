#pragma once

#include <QString>

namespace winsim {

// winget's console widgets. Before 1.29 (`classic`) a spinner and progress bars are drawn
// with carriage-return redraws, as they reach a pipe (no VT). From 1.29 on they exist only
// when standard output is a console, and are drawn in VT mode there: the cursor hidden, the
// bar in 1/8-block glyphs in 24-bit colour, the amount, the taskbar sequence OSC 9;4 with its
// states, redraws with "\r" and erase-line. Into a pipe these calls then only take their time.
class WingetConsole
{
public:
    explicit WingetConsole(bool classic);
    bool classic() const { return m_classic; }
    // This console with its widgets or without (a package whose flow draws none).
    WingetConsole withProgress(bool shown) const;

    // An indefinite step of `milliseconds`: after 100 ms a frame "\r   c " every 250 ms
    // (c cycling - \ | /), then ClearLine. `milliseconds` < 0: the step never ends.
    void spin(int milliseconds) const;
    // A download of `bytes` over `milliseconds`: "\r  " + 30 cells + "  X / Y", then a line end.
    void downloadBar(qint64 bytes, int milliseconds) const;
    // A step shown in percent (Store packages): "\r  " + 30 cells + "  N%", then a line end.
    void percentBar(int milliseconds) const;

private:
    enum class Drawing { None, Plain, Vt };
    void clearLine() const;
    void bar(double fraction, const QString &amount) const;
    void endBar() const;
    bool m_classic;
    Drawing m_drawing;
};

// OutputBytes: the largest unit of TB GB MB KB B that the amount exceeds; 2 decimals below
// 10, 1 below 100, a leading blank and none below 1000 ("0.00 B", "16.8 MB", " 305 MB").
QString formatBytes(qint64 bytes);

} // namespace winsim
