#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// File permissions as an ordinary user sees them. Root reads and writes any file whatever its
// mode, so a test running as root checks files as "nobody" (the file-system ids of this thread
// only) while this object lives; otherwise the test's own user already sees them that way.
class AsOrdinaryUser
{
public:
    static constexpr uid_t nobody = 65534;

    AsOrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        setfsgid(nobody);
        setfsuid(nobody);
        m_switched = true;
    }
    ~AsOrdinaryUser()
    {
        if (!m_switched)
            return;
        setfsuid(0);
        setfsgid(0);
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
