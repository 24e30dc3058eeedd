#pragma once

#include <QString>

// A name of one word of 300 letters, starting with start: nothing can wrap it.
inline QString longName(const QString &start)
{
    QString name = start;
    while (name.size() < 300)
        name += QStringLiteral("Montgomery");
    return name.left(300);
}
