/*
 * Checks UserFileName's helpers against real temporary folders. fitted cuts a stem so that stem
 * plus suffix fits a folder's byte limit, cutting only between characters unless one character
 * alone is too long. unique appends " 2", " 3" and so on to repeats, withoutControlCharacters
 * drops or replaces control characters, and nameLimitInBytes reports a folder's limit, 255 for one
 * not yet made. Names are confirmed by actually creating the files.
 */
#include <user_file_name.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <ostream>

#include "long_name.h"

namespace {

QString repeated(const QString &part, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

qsizetype bytesOf(const QString &text)
{
    return QFile::encodeName(text).size();
}

// True when `start` is a start of `text` that ends where one of its characters ends.
bool endsAtCharacterEnd(const QString &text, const QString &start)
{
    if (!text.startsWith(start))
        return false;
    // Grapheme boundaries treat a letter with its accents, or a joined sequence, as one character.
    // A start equal to the whole text ends at the final boundary and counts.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(start.size());
    return characters.isAtBoundary();
}

// One stem for fitted. cutAtCharacterEnd is false where the only fitting cut falls inside a single
// character, so only a prefix is required.
struct FittedCase
{
    const char *name;
    QString stem;
    bool cutAtCharacterEnd;
};

// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const FittedCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString kSuffix = QStringLiteral(".xlsx");

std::vector<FittedCase> fittedCases()
{
    return {
        {"ShortNameStaysWhole", QStringLiteral("7A Timetable"), true},
        {"ThreeHundredLetters", longName(QStringLiteral("School")), true},
        {"SeventyEmoji", repeated(QStringLiteral("\U0001F4DA"), 70), true},
        {"FlagsOfTwoCodePoints", repeated(QStringLiteral("\U0001F1E9\U0001F1EA"), 40), true},
        {"LettersWithTwoAccentsEach", repeated(QStringLiteral("e\u0301\u0327"), 120), true},
        {"RightToLeftText", repeated(QStringLiteral("\u05E9\u05DC\u05D5\u05DD "), 60), true},
        // One letter carrying more accents than a name may hold can only be cut inside.
        {"OneLetterWithThreeHundredAccents",
         QStringLiteral("a") + repeated(QStringLiteral("\u0301"), 300), false},
    };
}

class FittedNameTest : public testing::TestWithParam<FittedCase>
{
};

TEST_P(FittedNameTest, FitsTheLimitKeepsTheSuffixAndCanBeWritten)
{
    const FittedCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The limit is read from the folder itself, so the checks hold on whatever file system the
    // temporary folder uses.
    const qsizetype limit = UserFileName::nameLimitInBytes(folder.path());

    const QString name = UserFileName::fitted(c.stem, kSuffix, limit);

    EXPECT_LE(bytesOf(name), limit);
    ASSERT_TRUE(name.endsWith(kSuffix));
    const QString stem = name.chopped(kSuffix.size());
    EXPECT_FALSE(stem.isEmpty());
    // A stem that already fits with its suffix must come back unchanged.
    if (bytesOf(c.stem + kSuffix) <= limit) {
        EXPECT_EQ(stem, c.stem);
    }
    // Never half a character: the name's text survives the trip through the file system's
    // encoding unchanged.
    EXPECT_EQ(QFile::decodeName(QFile::encodeName(name)), name);
    if (c.cutAtCharacterEnd) {
        EXPECT_TRUE(endsAtCharacterEnd(c.stem, stem)) << qPrintable(stem.right(8));
    } else {
        EXPECT_TRUE(c.stem.startsWith(stem));
    }
    // Nothing longer than needed was cut away: one more character would not fit.
    if (stem.size() < c.stem.size() && c.cutAtCharacterEnd) {
        // Finds where the next whole character ends after the kept stem. Adding it must push the
        // name past the limit, which shows the cut came as late as allowed.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, c.stem);
        characters.setPosition(stem.size());
        const qsizetype next = characters.toNextBoundary();
        EXPECT_GT(bytesOf(c.stem.left(next) + kSuffix), limit);
    }

    QFile file(QDir(folder.path()).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(file.errorString());
}

INSTANTIATE_TEST_SUITE_P(Names, FittedNameTest, testing::ValuesIn(fittedCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UserFileNameTest, ControlCharactersAreReplacedOrDropped)
{
    const QString text = QStringLiteral("7A\n\x01\x1b[31mred\x7f!");
    // Without a replacement each control character is dropped. With '_', each of \n, \x01, \x1b
    // and \x7f becomes one underscore, while "[31m" stays as plain text.
    EXPECT_EQ(UserFileName::withoutControlCharacters(text), QStringLiteral("7A[31mred!"));
    EXPECT_EQ(UserFileName::withoutControlCharacters(text, QLatin1Char('_')),
              QStringLiteral("7A___[31mred_!"));
}

TEST(UserFileNameTest, UniqueNamesOfLongTextsFitAndDifferFromEveryFileThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const qsizetype limit = UserFileName::nameLimitInBytes(folder.path());
    const QDir dir(folder.path());

    for (const QString &stem : {QStringLiteral("Shared (this computer, 2026-12-15 04:36)"),
                                longName(QStringLiteral("Kept")),
                                repeated(QStringLiteral("\U0001F4DA"), 70)}) {
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            const QString name = UserFileName::unique(folder.path(), stem, QStringLiteral(".json"));
            EXPECT_LE(bytesOf(name), limit);
            EXPECT_FALSE(names.contains(name)) << qPrintable(name);
            QFile file(dir.filePath(name));
            // NewOnly fails if the file already exists, so each name must be new at the moment it
            // is made.
            ASSERT_TRUE(file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
                << qPrintable(name) << qPrintable(file.errorString());
            names.append(name);
        }
        // The first name is the fitted stem alone; the second ends in " 2" and the twelfth in "
        // 12" before the suffix.
        EXPECT_EQ(names.first(), UserFileName::fitted(stem, QStringLiteral(".json"), limit));
        EXPECT_TRUE(names.at(1).endsWith(QStringLiteral(" 2.json"))) << qPrintable(names.at(1));
        EXPECT_TRUE(names.last().endsWith(QStringLiteral(" 12.json"))) << qPrintable(names.last());
    }
}

TEST(UserFileNameTest, UniqueNameHasNoControlCharacters)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // unique replaces the line break and the escape with '_' rather than dropping them.
    EXPECT_EQ(UserFileName::unique(folder.path(), QStringLiteral("7A\n\x1b[31mred"),
                                   QStringLiteral(".json")),
              QStringLiteral("7A__[31mred.json"));
}

TEST(UserFileNameTest, LimitOfAFolderNotMadeYetIsTheCommonOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A path that does not exist yet still gets the common limit of 255 bytes.
    EXPECT_EQ(UserFileName::nameLimitInBytes(folder.filePath(QStringLiteral("not/made/yet"))), 255);
}

} // namespace
