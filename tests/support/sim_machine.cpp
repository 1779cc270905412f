#include "sim_machine.h"

#include "platform/system_tools.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace tolvane::test {

using namespace Qt::StringLiterals;

SimMachine::SimMachine(const QJsonObject &machine)
{
    QDir(m_dir.path()).mkpath(u"exit-codes"_s);
    QDir(m_dir.path()).mkpath(u"drive"_s);
    setState(machine);
    setEnv("PATH", simBin() + QDir::listSeparator() + qEnvironmentVariable("PATH"));
    setEnv("TOLVANE_SIM_STATE", stateFile());
    setEnv("TOLVANE_EXIT_CODES", m_dir.filePath(u"exit-codes"_s));
    // The system tools are the simulator's too, also where Windows' own would be found first.
    setSystemToolFolder(simBin());
}

SimMachine SimMachine::fromFile(const QString &path)
{
    const QString full = QDir::isAbsolutePath(path)
                             ? path
                             : QStringLiteral(TOLVANE_SOURCE_DIR "/sim/machines/") + path;
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read machine file %s", qPrintable(full));
    return SimMachine(QJsonDocument::fromJson(file.readAll()).object());
}

SimMachine::~SimMachine()
{
    setSystemToolFolder(QString());
    for (const auto &[name, value] : m_savedEnv) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString SimMachine::stateFile() const
{
    return m_dir.filePath(u"machine.json"_s);
}
QString SimMachine::driveRoot() const
{
    return m_dir.filePath(u"drive"_s);
}
QString SimMachine::simBin() const
{
    return qEnvironmentVariable("WINSIM_BIN");
}

QJsonObject SimMachine::state() const
{
    QFile file(stateFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void SimMachine::setState(const QJsonObject &machine)
{
    QSaveFile file(stateFile());
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the machine file");
    file.write(QJsonDocument(machine).toJson());
    file.commit();
}

QJsonArray SimMachine::calls() const
{
    return state().value(u"calls").toArray();
}

void SimMachine::clearCalls()
{
    QJsonObject machine = state();
    machine.remove(u"calls"_s);
    setState(machine);
}

void SimMachine::findProgramsOnlyIn(const QString &folder)
{
    setEnv("PATH", folder);
    setSystemToolFolder(folder);
}

void SimMachine::setEnv(const char *name, const std::optional<QString> &value)
{
    if (!m_savedEnv.contains(name)) {
        m_savedEnv[name] = qEnvironmentVariableIsSet(name)
                               ? std::optional<QByteArray>(qgetenv(name))
                               : std::nullopt;
    }
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

} // namespace tolvane::test
