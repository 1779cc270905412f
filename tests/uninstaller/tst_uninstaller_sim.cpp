// The simulated msiexec.exe and registry uninstallers: the exit codes and switch rules of the
// real ones, which the uninstall chain's tests rely on.
#include "await_task.h"
#include "captured_run.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"
#include "platform/system_tools.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

// Equal to the MSI entry's key in machine(), so "/x" with this code names a known product.
const QString kCode = u"{11111111-2222-3333-4444-555555555555}"_s;

// One installed package with an MSI entry (key kCode) and an NSIS entry, both asking the user
// and cancelling when not told to be silent.
QJsonObject machine()
{
    // Each package's uninstaller entry tells the simulation how to behave: its technology, that it
    // cancels without a silent switch, and the exit code it returns. The 3010 and 2 that runs
    // expects come from these fields. The MSI entry registers an /I string, as the real one does.
    const QByteArray text = R"({"packages": [
        {"id": "Msi.App", "name": "Msi App", "source": "winget", "installed": {"version": "1"},
         "arp": [{"key": "{11111111-2222-3333-4444-555555555555}", "displayName": "Msi App",
                  "windowsInstaller": 1,
                  "uninstallString": "MsiExec.exe /I{11111111-2222-3333-4444-555555555555}",
                  "uninstaller": {"technology": "msi", "withoutSilent": "cancel",
                                  "exitCode": 3010}}]},
        {"id": "Nsis.App", "name": "Nsis App", "source": "winget", "installed": {"version": "1"},
         "files": ["C:\\Nsis\\uninst.exe"],
         "arp": [{"key": "Nsis", "displayName": "Nsis App",
                  "uninstallString": "C:\\Nsis\\uninst.exe",
                  "uninstaller": {"technology": "nsis", "withoutSilent": "cancel"}}]},
        {"id": "Inno.App", "name": "Inno App", "source": "winget", "installed": {"version": "1"},
         "files": ["C:\\Inno\\unins000.exe"],
         "arp": [{"key": "Inno_is1", "displayName": "Inno App", "innoAppPath": "C:\\Inno",
                  "uninstallString": "C:\\Inno\\unins000.exe",
                  "uninstaller": {"technology": "inno", "withoutSilent": "cancel",
                                  "cancelCode": 2}}]}]})";
    // QJsonDocument::fromJson yields a null document on malformed text, and object() of that is
    // empty, so a broken literal would show as a machine with no packages.
    return QJsonDocument::fromJson(text).object();
}

// A package stays in state after removal but loses its "installed" member. An id not found is
// reported as not installed.
bool installed(const test::SimMachine &sim, const QString &id)
{
    for (const QJsonValue &p : sim.state().value(u"packages").toArray()) {
        if (p[u"id"].toString() == id)
            return p.toObject().contains(u"installed");
    }
    return false;
}

} // namespace

class TestUninstallerSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts watching for simulated programs that outlive their run.
    void initTestCase() { test::watchForAbandonedProcesses(); }
    // Fails the whole test program if any child process is still running at the end.
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    // The removed column names the one package that must be gone after the run; empty means all
    // three stay.
    void runs_data()
    {
        QTest::addColumn<QString>("program"); // a drive path, or msiexec.exe
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("removed"); // the package that must be gone, or empty

        QTest::newRow("msiexec quiet removal, the product's own code")
            << u"msiexec.exe"_s << QStringList{u"/x"_s, kCode, u"/qn"_s, u"/norestart"_s}
            << qint64(3010) << u"Msi.App"_s;
        // msiexec takes a dash form, the code joined to -X and in lower case, and -quiet as its
        // quiet switch.
        QTest::newRow("msiexec code joined, lower case, -quiet")
            << u"msiexec.exe"_s << QStringList{u"-X"_s + kCode.toLower(), u"-quiet"_s}
            << qint64(3010) << u"Msi.App"_s;
        QTest::newRow("msiexec unknown product")
            << u"msiexec.exe"_s
            << QStringList{u"/x"_s, u"{00000000-0000-0000-0000-000000000000}"_s, u"/qn"_s}
            << qint64(1605) << QString();
        QTest::newRow("msiexec without a quiet switch: the user cancels")
            << u"msiexec.exe"_s << QStringList{u"/x"_s, kCode} << qint64(1602) << QString();
        // Even with /qn, /I does not uninstall; it ends as a cancel, just as a run without a quiet
        // switch does.
        QTest::newRow("msiexec install switch opens the maintenance dialog")
            << u"msiexec.exe"_s << QStringList{u"/I"_s + kCode, u"/qn"_s} << qint64(1602)
            << QString();
        QTest::newRow("msiexec without a product")
            << u"msiexec.exe"_s << QStringList{u"/x"_s} << qint64(1639) << QString();
        QTest::newRow("msiexec unknown switch")
            << u"msiexec.exe"_s << QStringList{u"/x"_s, kCode, u"/bogus"_s} << qint64(1639)
            << QString();
        // The NSIS uninstaller accepts only an upper-case /S; "/s" returns 1 and removes nothing.
        QTest::newRow("NSIS /S") << u"C:/Nsis/uninst.exe"_s << QStringList{u"/S"_s} << qint64(0)
                                 << u"Nsis.App"_s;
        QTest::newRow("NSIS /s is not its switch")
            << u"C:/Nsis/uninst.exe"_s << QStringList{u"/s"_s} << qint64(1) << QString();
        // Inno accepts /verysilent in lower case. /NORESTART alone is not silent, so it returns
        // the entry's cancelCode.
        QTest::newRow("Inno /verysilent in any case")
            << u"C:/Inno/unins000.exe"_s << QStringList{u"/verysilent"_s} << qint64(0)
            << u"Inno.App"_s;
        QTest::newRow("Inno without a switch: its cancel code")
            << u"C:/Inno/unins000.exe"_s << QStringList{u"/NORESTART"_s} << qint64(2) << QString();
    }
    // A fresh SimMachine per row keeps one row's removal from leaking into the next.
    void runs()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(qint64, code);
        QFETCH(QString, removed);
        test::SimMachine sim(machine());
        // The drive follows the machine file once a simulated program has read it.
        test::capturedRun(systemToolPath(SystemTool::WhoAmI), {u"/groups"_s});
        sim.clearCalls();
        // msiexec.exe as Tolvane starts it: by a bare name Windows would find its own first.
        const QString path = program == u"msiexec.exe"_s ? systemToolPath(SystemTool::Msiexec)
                             : program.startsWith(u"C:"_s)
                                 ? sim.driveRoot() + u"/C"_s + program.mid(2)
                                 : program;
        // A 10 second limit keeps a hung simulated program from stalling the test.
        const RunResult result = test::capturedRun(path, args, 10s);
        QCOMPARE(result.exitCode, code);
        // Each package is checked, so an uninstaller that removes the wrong package fails too.
        for (const QString &id : {u"Msi.App"_s, u"Nsis.App"_s, u"Inno.App"_s})
            QCOMPARE(installed(sim, id), id != removed);
        // msiexec lives outside the simulated drive and is not removed with a package, so it is
        // exempt from the file check.
        if (!removed.isEmpty()) // its registry entries and files went with it
            QVERIFY(!QFileInfo::exists(path) || program == u"msiexec.exe");
    }
};

QTEST_GUILESS_MAIN(TestUninstallerSim)
#include "tst_uninstaller_sim.moc"
