#pragma once

// Disks that fail as real ones do, for the tests of what a failure must not destroy. POSIX
// only (file-size limits, effective users): on Windows the tests that need them skip.
#include <QFile>
#include <QString>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace tolvane::test {

// From here to the end of the scope no file of this process grows beyond `bytes`: a write past
// it fails as on a full disk (EFBIG instead of ENOSPC; the signal that would end the process is
// ignored). Worker threads share the limit.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // For a child process (QProcess::setChildProcessModifier): the same limit, for its life.
    static void applyInChild(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

// From here to the end of the scope `file` cannot be read by this process, while its folder
// stays open to it: mode 0 on the file, and, when the process runs as root (whom no mode stops),
// the effective user "nobody" with the folder open to all.
class UnreadableFile
{
public:
    UnreadableFile(const QString &file, const QString &folder)
        : m_file(file)
        , m_folder(folder)
    {
        m_folderPermissions = QFile::permissions(folder);
        QFile::setPermissions(file, QFileDevice::Permissions());
        if (::geteuid() == 0) {
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
            m_asNobody = ::seteuid(kNobody) == 0;
        }
    }
    ~UnreadableFile()
    {
        if (m_asNobody && ::seteuid(0) != 0)
            qFatal("cannot become root again");
        QFile::setPermissions(m_folder, m_folderPermissions);
        QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    QString m_file;
    QString m_folder;
    QFileDevice::Permissions m_folderPermissions;
    bool m_asNobody = false;
};

} // namespace tolvane::test

#endif
