#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A service the test starts for itself (an X server, a session bus) that prints one line, its
// address, once it accepts connections. Stopped when this object goes.
class ServiceProcess
{
public:
    ServiceProcess() = default;
    ~ServiceProcess();

    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // False, with the reason in error, when the service did not start or printed no line.
    bool start(const QString &program, const QStringList &arguments, QString &error);
    const QString &address() const { return m_address; }

    static QStringList xvfbArguments();
    static QStringList sessionBusArguments();

private:
    QProcess m_process;
    QString m_address;
};
