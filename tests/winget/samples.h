#pragma once

#include <QFile>
#include <QString>
#include <QTest>

// The real winget captures in samples/ (their sources in samples/README.md), compiled into the
// test program. A missing one is a failure, not a reason to skip.
inline QByteArray readSample(const QString &name)
{
    QFile file(QStringLiteral(":/samples/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample %s", qPrintable(file.fileName()));
    return file.readAll();
}
