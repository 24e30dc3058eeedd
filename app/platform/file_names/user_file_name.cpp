/*
 * Turns user text into a writable file name. unique() replaces control characters, asks for the
 * folder's byte limit and fits stem plus suffix into it, then retries with " 2", " 3" and so on
 * while the name is taken. Lengths are counted in bytes of QFile::encodeName, and a long stem is
 * cut at grapheme boundaries so no character is split.
 */
#include "user_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <unistd.h>

namespace UserFileName {

namespace {

constexpr qsizetype kCommonNameLimit = 255;

bool isControlCharacter(QChar character)
{
    return character.unicode() < 0x20 || character.unicode() == 0x7f;
}

qsizetype bytesOf(const QString &text)
{
    return QFile::encodeName(text).size();
}

// The longest start of `text` of at most `limitInBytes` bytes that ends where a character ends.
QString cutAtCharacterEnd(const QString &text, qsizetype limitInBytes)
{
    // Graphemes are added one at a time until the next would pass the limit. For example, with
    // UTF-8 names and a limit of 4, "abcé" keeps a, b and c (3 bytes) and stops because é would
    // make 5.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype keptBytes = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0;
         end = characters.toNextBoundary()) {
        keptBytes += bytesOf(text.mid(kept, end - kept));
        if (keptBytes > limitInBytes)
            break;
        kept = end;
    }
    // kept stays 0 only for empty text or when the first grapheme alone is over the limit; only
    // then does the code-point fallback below run.
    if (kept > 0)
        return text.left(kept);
    // The first character alone is too long (a letter with hundreds of accents): cut between
    // code points instead, never inside one.
    qsizetype end = 0;
    while (end < text.size()) {
        // A high surrogate with a following unit is stepped over together with it, so a cut never
        // splits a surrogate pair.
        const qsizetype next = end + (text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1);
        if (bytesOf(text.left(next)) > limitInBytes)
            break;
        end = next;
    }
    return text.left(end);
}

bool taken(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symbolic link counts as taken: exists() follows the link and reports false, but
    // isSymLink() still reports true.
    return info.exists() || info.isSymLink();
}

} // namespace

QString withoutControlCharacters(const QString &text, QChar replacement)
{
    QString result;
    result.reserve(text.size());
    for (const QChar character : text) {
        if (!isControlCharacter(character))
            result.append(character);
        else if (!replacement.isNull())
            result.append(replacement);
    }
    return result;
}

qsizetype nameLimitInBytes(const QString &folder)
{
    // pathconf returns -1 when the folder is missing or gives no limit, so any non-positive result
    // falls back to 255.
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : kCommonNameLimit;
}

QString fitted(const QString &stem, const QString &suffix, qsizetype limitInBytes)
{
    const QString whole = stem + suffix;
    if (bytesOf(whole) <= limitInBytes)
        return whole;
    // The suffix's bytes come off the limit before the stem is cut. For example, a limit of 255
    // with ".pdf" (4 bytes) leaves 251 bytes for the stem.
    return cutAtCharacterEnd(stem, limitInBytes - bytesOf(suffix)) + suffix;
}

QString unique(const QString &folder, const QString &stem, const QString &suffix)
{
    const QDir dir(folder);
    const qsizetype limit = nameLimitInBytes(folder);
    const QString base = withoutControlCharacters(stem, QLatin1Char('_'));
    QString name = fitted(base, suffix, limit);
    // Each numbered name is fitted again from the cleaned base, so a long stem is cut a little
    // shorter to make room for the number. For example, if "Plan.pdf" exists, "Plan 2.pdf" is
    // tried next, then "Plan 3.pdf".
    for (int n = 2; taken(dir.filePath(name)); ++n) {
        const QString number = QStringLiteral(" %1").arg(n);
        name = fitted(base, number + suffix, limit);
    }
    return name;
}

} // namespace UserFileName
