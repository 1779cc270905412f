#pragma once

#include <QtGlobal>

namespace tolvane {

// What a queue run's exit code means, compared on its low 32 bits.

// Codes that count as success: done, done with a restart required, and (installing only) the
// two "already installed" codes.
inline bool isSuccessCode(qint64 code, bool removing)
{
    const auto low = quint32(code);
    if (low == 0x00000000u || low == 0x8A150109u)
        return true;
    return !removing && (low == 0x8A15002Bu || low == 0x8A150061u);
}

// Codes after which the computer must be restarted to finish: winget's 0x8A150109, and the
// Windows Installer codes 3010 (restart required) and 1641 (restart started) that installers
// and uninstallers run directly end with.
inline bool isRestartCode(qint64 code)
{
    const auto low = quint32(code);
    return low == 0x8A150109u || low == 3010u || low == 1641u;
}

// Another installation holds the Windows Installer (1618): winget's 0x8A150102, or 1618 itself
// from an installer run directly. Worth another try once the other one has ended.
inline bool isInstallInProgressCode(qint64 code)
{
    const auto low = quint32(code);
    return low == 0x8A150102u || low == 1618u;
}

} // namespace tolvane
