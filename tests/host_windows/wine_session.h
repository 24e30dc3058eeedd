#pragma once

#include "service_process.h"

#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// What the program is started with: its arguments, the monitor's DPI, the user's app theme
// ("AppsUseLightTheme" as a registry file writes its data: "dword:00000001", "\"0\"" for a string,
// "-" for absent), the stand-in engine's script (see stand_in_engine.cpp), and how it is started:
// directly, or without arguments by the launcher ("console", "debugger", "console-debugger", or
// "plain" for neither; see program_launcher.c).
struct ProgramStart
{
    QStringList arguments;
    int dpi = 96;
    QByteArray lightTheme = "dword:00000001";
    QString engineScript = QStringLiteral("then:close");
    QString launchedBy;
};

struct ProgramRun
{
    // -1 when the program did not end by itself. Started directly, only the low byte that Wine
    // hands on; started by the launcher, the whole code as Windows gives it.
    int exitCode = -1;
    // What the program and the stand-ins recorded, one line each, in order.
    QByteArrayList records;
    QString errors;

    qsizetype indexOf(const QByteArray &record, qsizetype from = 0) const { return records.indexOf(record, from); }
    QByteArrayList startingWith(const QByteArray &prefix) const;
};

// One Wine prefix in a temporary folder and a private X server large enough that no window is
// clamped, shared by the runs of one test program: a new prefix takes seconds, a run a fraction.
class WineSession
{
public:
    // testBinDir holds the launcher and the stand-ins for system libraries, which are installed
    // into the prefix's system folder: Wine's own copies there come before any folder on PATH,
    // and the program's folder must not hold them.
    explicit WineSession(QString testBinDir) : m_testBinDir(std::move(testBinDir)) {}

    // False, with the reason in error, when the X server or the prefix could not be set up. Making
    // the prefix has a deadline of minutes, apart from the seconds that each run has.
    bool start(QString &error);
    ~WineSession();

    ProgramRun run(const QString &program, const ProgramStart &start);

private:
    QProcessEnvironment environment() const;
    bool wine(const QStringList &arguments, int timeoutMs, QString &error);
    bool importRegistry(const QByteArray &entries, int timeoutMs, QString &error);
    bool installSystemStandIns(QString &error);

    QString m_testBinDir;
    ServiceProcess m_display;
    QTemporaryDir m_folder;
    bool m_started = false;
};
