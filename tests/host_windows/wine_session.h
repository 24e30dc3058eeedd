#pragma once

#include "service_process.h"

#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// What the program is started with: its arguments, the monitor's DPI, the user's app theme
// ("AppsUseLightTheme", none for absent) and the stand-in engine's script (see stand_in_engine.cpp).
struct ProgramStart
{
    QStringList arguments;
    int dpi = 96;
    std::optional<int> lightTheme = 1;
    QString engineScript = QStringLiteral("then:close");
};

struct ProgramRun
{
    // -1 when the program did not end by itself.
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
    // False, with the reason in error, when the X server or the prefix could not be set up.
    bool start(QString &error);
    ~WineSession();

    ProgramRun run(const QString &program, const ProgramStart &start);

private:
    QProcessEnvironment environment() const;
    bool wine(const QStringList &arguments, QString &error);
    bool importRegistry(const QByteArray &entries, QString &error);

    ServiceProcess m_display;
    QTemporaryDir m_folder;
    bool m_started = false;
};
