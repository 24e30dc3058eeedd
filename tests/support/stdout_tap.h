#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

// Sends the process's standard output to a file while it lives, so that a test can wait for a
// log line while the code under test keeps running (GoogleTest's capture can only be read once,
// at its end). The output is put back when the tap goes.
class StdoutTap
{
public:
    StdoutTap()
    {
        std::fflush(stdout);
        m_file.open();
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutTap()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    StdoutTap(const StdoutTap &) = delete;
    StdoutTap &operator=(const StdoutTap &) = delete;

    // Everything written so far.
    QByteArray text() const
    {
        std::fflush(stdout);
        QFile reader(m_file.fileName());
        return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
