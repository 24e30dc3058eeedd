#pragma once

#include <QFile>
#include <QString>

#include <sys/prctl.h>
#include <unistd.h>

// File permissions as an ordinary user sees them. Root reads and writes any file whatever its
// mode, so a test running as root acts as "nobody" while this object lives: real and effective
// ids of every thread of the process (the store writes on a thread of its own), with root kept
// as the saved id to come back to. Otherwise the test's own user already sees them that way.
class AsOrdinaryUser
{
public:
    static constexpr uid_t nobody = 65534;

    AsOrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        m_switched = setresgid(nobody, nobody, 0) == 0 && setresuid(nobody, nobody, 0) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (!m_switched)
            return;
        setresuid(0, 0, 0);
        setresgid(0, 0, 0);
        // Changing ids made the process undumpable, which would hide its /proc files from tools.
        prctl(PR_SET_DUMPABLE, 1);
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // Gives the path to the user the checks run as (a no-op when that is the test's own user).
    static bool own(const QString &path)
    {
        if (geteuid() != 0)
            return true;
        return ::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
    }

private:
    bool m_switched = false;
};
