#pragma once

#include <app_log.h>

#include <QString>
#include <QStringList>

// Collects the app's log lines for as long as it lives.
class LogCapture
{
public:
    LogCapture()
    {
        AppLog::setSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { AppLog::setSink({}); }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The index of the first line that starts with prefix, or -1.
    qsizetype indexOf(const QString &prefix) const
    {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return -1;
    }
    qsizetype count(const QString &prefix) const
    {
        qsizetype n = 0;
        for (const QString &line : lines)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QStringList lines;
};
