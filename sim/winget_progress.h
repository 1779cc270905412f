#pragma once

#include <QString>

namespace winsim {

// winget's console widgets as they reach a pipe (no VT). Before 1.29 (`classic`) a spinner
// and progress bars are drawn with carriage-return redraws; from 1.29 on, with no console
// attached, neither widget exists and these calls only take their time.
class WingetConsole
{
public:
    explicit WingetConsole(bool classic)
        : m_classic(classic)
    {
    }
    bool classic() const { return m_classic; }

    // An indefinite step of `milliseconds`: after 100 ms a frame "\r   c " every 250 ms
    // (c cycling - \ | /), then ClearLine. `milliseconds` < 0: the step never ends.
    void spin(int milliseconds) const;
    // A download of `bytes` over `milliseconds`: "\r  " + 30 cells + "  X / Y", then a line end.
    void downloadBar(qint64 bytes, int milliseconds) const;
    // A step shown in percent (Store packages): "\r  " + 30 cells + "  N%", then a line end.
    void percentBar(int milliseconds) const;

private:
    void clearLine() const;
    bool m_classic;
};

// OutputBytes: the largest unit of TB GB MB KB B that the amount exceeds; 2 decimals below
// 10, 1 below 100, a leading blank and none below 1000 ("0.00 B", "16.8 MB", " 305 MB").
QString formatBytes(qint64 bytes);

} // namespace winsim
