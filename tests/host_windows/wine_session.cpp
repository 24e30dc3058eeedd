#include "wine_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// One start of the program, or one step of it, such as importing its registry settings: past this
// it hangs.
constexpr int kRunTimeoutMs = 30000;
// Making the prefix: a first start of Wine writes its whole system folder and registry, which on a
// loaded machine takes minutes without hanging. The test as a whole still has a limit of its own.
constexpr int kSessionStartTimeoutMs = 5 * 60 * 1000;

bool finish(QProcess &process, int timeoutMs, const QString &what, QString &error)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        error = what + QStringLiteral(" did not end");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = what + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

// A Windows path for a file of this machine, through the drive Wine maps to the root.
QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

} // namespace

QByteArrayList ProgramRun::startingWith(const QByteArray &prefix) const
{
    QByteArrayList found;
    for (const QByteArray &record : records) {
        if (record.startsWith(prefix))
            found.append(record);
    }
    return found;
}

bool WineSession::start(QString &error)
{
    const QStringList displayArguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                       QStringLiteral("3840x2160x24")};
    if (!m_display.start(QStringLiteral("Xvfb"), displayArguments, error))
        return false;
    if (!m_folder.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!QDir(m_folder.path()).mkpath(QStringLiteral("prefix"))) {
        error = QStringLiteral("cannot make the Wine prefix folder");
        return false;
    }
    m_started = true;
    // A server that outlives its last program by a few seconds: kept warm between runs, and gone
    // soon even if this test is killed.
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-p5")});
    if (!finish(server, kSessionStartTimeoutMs, QStringLiteral("wineserver"), error))
        return false;
    if (!wine({QStringLiteral("wineboot"), QStringLiteral("--init")}, kSessionStartTimeoutMs, error)
        || !installSystemStandIns(error))
        return false;
    // Without a window manager, an unmanaged window closes at once instead of after a stall; a
    // crash ends the program instead of opening a dialog that nobody closes.
    return importRegistry("[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"
                          "\"Managed\"=\"N\"\n\n"
                          "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"
                          "\"ShowCrashDialog\"=dword:00000000\n",
                          kSessionStartTimeoutMs, error);
}

WineSession::~WineSession()
{
    if (!m_started)
        return;
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    server.waitForFinished(kRunTimeoutMs);
}

QProcessEnvironment WineSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QStringLiteral("WINE")) || key.startsWith(QStringLiteral("BREVANTO_")))
            environment.remove(key);
    }
    environment.insert(QStringLiteral("WINEPREFIX"), m_folder.filePath(QStringLiteral("prefix")));
    environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,err+module"));
    // The stand-in dwmapi that records the title bar's attributes, installed in the system folder.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                       QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d;dwmapi=n,b"));
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + m_display.address());
    return environment;
}

bool WineSession::wine(const QStringList &arguments, int timeoutMs, QString &error)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(m_folder.path());
    process.start(QStringLiteral(BREVANTO_WINE), arguments);
    return finish(process, timeoutMs, arguments.join(QLatin1Char(' ')), error);
}

bool WineSession::installSystemStandIns(QString &error)
{
    const QDir standIns(m_testBinDir);
    const QString systemFolder = m_folder.filePath(QStringLiteral("prefix/drive_c/windows/system32"));
    const QStringList libraries = standIns.entryList({QStringLiteral("*.dll")}, QDir::Files);
    if (libraries.isEmpty()) {
        error = QStringLiteral("no stand-in libraries in ") + m_testBinDir;
        return false;
    }
    for (const QString &library : libraries) {
        const QString target = systemFolder + QLatin1Char('/') + library;
        QFile::remove(target);
        if (!QFile::copy(standIns.filePath(library), target)) {
            error = QStringLiteral("cannot install ") + library + QStringLiteral(" in ") + systemFolder;
            return false;
        }
    }
    return true;
}

bool WineSession::importRegistry(const QByteArray &entries, int timeoutMs, QString &error)
{
    QFile file(m_folder.filePath(QStringLiteral("settings.reg")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write("REGEDIT4\n\n" + entries + "\n") < 0) {
        error = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    file.close();
    return wine({QStringLiteral("regedit"), QStringLiteral("/S"), QStringLiteral("settings.reg")}, timeoutMs, error);
}

ProgramRun WineSession::run(const QString &program, const ProgramStart &start)
{
    ProgramRun result;
    QByteArray settings = "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"LogPixels\"=dword:"
                          + QByteArray::number(start.dpi, 16).rightJustified(8, '0') + "\n\n"
                          + "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                          + "\"AppsUseLightTheme\"=" + start.lightTheme + "\n";
    if (!importRegistry(settings, kRunTimeoutMs, result.errors))
        return result;

    QProcess process;
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("BREVANTO_STAND_IN_ENGINE"), start.engineScript);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_folder.path());
    if (start.launchedBy.isEmpty())
        process.start(QStringLiteral(BREVANTO_WINE), QStringList{program} + start.arguments);
    else
        process.start(QStringLiteral(BREVANTO_WINE), {m_testBinDir + QStringLiteral("/program_launcher.exe"),
                                                      start.launchedBy, windowsPath(program)});
    if (!process.waitForFinished(kRunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.records = process.readAllStandardOutput().split('\n');
    if (!result.records.isEmpty() && result.records.constLast().isEmpty())
        result.records.removeLast();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    // Of a code above 255 Wine hands on only the low byte; the launcher reports all of it.
    const QByteArray reportPrefix = "program exit code=";
    const QByteArrayList reported = result.startingWith(reportPrefix);
    if (!start.launchedBy.isEmpty() && result.exitCode != -1 && !reported.isEmpty())
        result.exitCode = static_cast<int>(reported.constLast().mid(reportPrefix.size()).toUInt());
    return result;
}
