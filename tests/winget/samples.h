#pragma once

#include <QFile>
#include <QString>
#include <QTest>

// The real winget captures of the shared folder (TOLVANE_SHARED, set by the test build).
// A missing folder is a failure, not a reason to skip.
inline QByteArray readSample(const QString &name)
{
    const QString folder = qEnvironmentVariable("TOLVANE_SHARED");
    if (folder.isEmpty())
        qFatal("TOLVANE_SHARED is not set");
    QFile file(folder + QStringLiteral("/samples/winget/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample %s", qPrintable(file.fileName()));
    return file.readAll();
}
