/*
 * Runs a helper service as a child process and takes the first line it prints on standard output
 * as its address. The destructor stops the service, asking first and killing it after five
 * seconds.
 */
#include "service_process.h"

ServiceProcess::~ServiceProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool ServiceProcess::start(const QString &program, const QStringList &arguments, QString &error)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000)) {
        error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
        return false;
    }
    QByteArray output;
    // Output may arrive in pieces, so reading continues until a newline is seen. Ten seconds of
    // silence fails, reporting what the service wrote to its error output.
    while (!output.contains('\n')) {
        if (!m_process.waitForReadyRead(10000)) {
            error = QStringLiteral("%1 printed no address: %2").arg(program, QString::fromLocal8Bit(m_process.readAllStandardError()));
            return false;
        }
        output += m_process.readAllStandardOutput();
    }
    // Only the first line is kept, trimmed: the bus address, or a display number such as 5 that
    // callers turn into a display name.
    m_address = QString::fromUtf8(output.left(output.indexOf('\n')).trimmed());
    return true;
}

QStringList ServiceProcess::xvfbArguments()
{
    // -displayfd: Xvfb picks a free display itself and prints its number when it is ready.
    return {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24")};
}

QStringList ServiceProcess::sessionBusArguments()
{
    return {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
}
