/*
 * Replaces control characters, spaces and the characters of a fixed set in subject with
 * underscores, then fits prefix_subject plus suffix into the byte limit.
 */
#include "export_file_name.h"

#include <user_file_name.h>

QString exportFileName(const QString &prefix, const QString &subject, const QString &suffix,
                       qsizetype limitInBytes)
{
    QString part = UserFileName::withoutControlCharacters(subject, QLatin1Char('_'));
    for (QChar &character : part) {
        if (QStringLiteral(" \\/:*?\"<>|").contains(character))
            character = QLatin1Char('_');
    }
    return UserFileName::distinctlyFitted(prefix + QLatin1Char('_') + part, suffix, limitInBytes);
}
