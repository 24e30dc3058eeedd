/*
 * Runs the timetable export end to end and checks what it leaves behind. Each case calls
 * TimetableExportService::exportToExcel, waits for it with awaitTask, and reads the written file
 * back as JSON through a Python openpyxl reader: sheets, merged ranges, cells and column widths.
 * The fixture gives every case its own temporary and cache folders through TMPDIR and
 * XDG_CACHE_HOME. It also holds a PrintRecorder that collects each share request, and the last
 * request names the file to read. Further cases cover file and sheet naming, removal of control
 * characters, folder ownership and permissions, failing writes, and how the answer to a share
 * request reaches ExportedWorkbook.
 */
#include "await_task.h"
#include "export_fixtures.h"
#include "print_recorder.h"

#include <long_name.h>

#include <platform_exception.h>
#include <timetable_export_service.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using export_fixtures::SchoolData;

// Colours in the eight-hex-digit form the reader reports. kNavy and kWhite are expected on the
// header row's fill and text, and kLavender on the period column's fill.
const QString kNavy = QStringLiteral("FF1A237E");
const QString kWhite = QStringLiteral("FFFFFFFF");
const QString kLavender = QStringLiteral("FFE8EAF6");

// The workbook as openpyxl reads it: sheets, merged ranges, cells and column widths.
QJsonObject readWorkbook(const QString &path)
{
    QProcess reader;
    // Runs python3 with the reader script, whose path comes from a build macro, and the workbook
    // path as arguments.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(BREVANTO_READ_WORKBOOK), path});
    // If the reader is still running after 30 seconds or exits non-zero, a failure is recorded and
    // an empty object comes back, so later cell lookups find nothing instead of crashing.
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    // Output that does not parse as a JSON object also yields an empty object.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Sets an environment variable for as long as it lives (unsets it for a null value).
class ScopedVariable
{
public:
    // Saves the current value before setting the new one. qgetenv yields a null array for an unset
    // variable, so the destructor unsets it again instead of leaving it set to empty text.
    ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name))
    {
        set(value);
    }
    ~ScopedVariable() { set(m_old); }
    // Not copyable, because a copy would restore the old value a second time from its own
    // destructor.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void set(const QByteArray &value) const
    {
        // A null array unsets the variable, while an empty but non-null one sets it to empty text;
        // several cases below depend on that difference.
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }
    // Only the caller's pointer is kept, so the name must outlive this object; the string literals
    // used here do.
    const char *m_name;
    QByteArray m_old;
};

// The export writes into the user's cache folder under a name made from the user, the school and
// the class, and ctest runs these cases as parallel processes: each case gets a cache and a
// temporary folder of its own, so one case's clean-up never removes the file another is reading.
class TimetableWorkbookTest : public ::testing::Test
{
protected:
    // What the export should make of the cache folder.
    QString exportsFolder() const
    {
        // Built from the fixture's own cache() path rather than read from the environment. This
        // keeps it the expected location while a case has overridden XDG_CACHE_HOME.
        return cache() + QLatin1Char('/') + QCoreApplication::applicationName() +
               QStringLiteral("/exports");
    }
    // Both folders live under ownTemp and disappear with it when the fixture is destroyed.
    QString cache() const { return ownTemp.filePath(QStringLiteral("cache")); }
    QString temp() const { return ownTemp.filePath(QStringLiteral("tmp")); }

    // Exports the class and answers what openpyxl reads from the shared file.
    QJsonObject exportClass(const SchoolData &data, qsizetype index = 0,
                            const QString &email = QStringLiteral("ann@example.org"))
    {
        // A failure thrown by the export escapes from awaitTask into the test body and fails the
        // case there.
        awaitTask(TimetableExportService::exportToExcel(data.school, data.classes[index],
                                                        data.subjects, data.teachers,
                                                        data.timetables[index], email));
        // An export that shared nothing yields an empty workbook object, so the caller's
        // comparisons fail instead of reading a stale file.
        if (recorder.shares.isEmpty()) {
            ADD_FAILURE() << "nothing was shared";
            return {};
        }
        return readWorkbook(sharedPath());
    }

    QString sharedPath() const
    {
        // Returns the first path of the most recent share request, or an empty string when nothing
        // was shared.
        return recorder.shares.isEmpty() ? QString()
                                         : recorder.shares.last()
                                               .value(QStringLiteral("paths"))
                                               .toList()
                                               .value(0)
                                               .toString();
    }

    // Members are built in declaration order and destroyed in reverse. The environment is
    // therefore restored before ownTemp deletes its folder.
    QTemporaryDir ownTemp;
    // Declared after ownTemp and before the ScopedVariables, so its initializer creates tmp before
    // TMPDIR names it. The cache folder is not made here; the export or a case creates it.
    const bool madeTemp = QDir(ownTemp.path()).mkpath(QStringLiteral("tmp"));
    ScopedVariable tmpdir{"TMPDIR", QFile::encodeName(temp())};
    ScopedVariable cacheHome{"XDG_CACHE_HOME", QFile::encodeName(cache())};
    // Records every share request the export sends. Cases read its shares list and set shareError
    // to choose the answer the export receives.
    PrintRecorder recorder;
};

// Looks a cell up by a coordinate such as "B3". A cell the reader did not report, or a workbook
// that failed to read, yields an empty object.
QJsonObject cell(const QJsonObject &workbook, const char *coordinate)
{
    return workbook[QStringLiteral("cells")].toObject()[QString::fromLatin1(coordinate)].toObject();
}

// What the export ends with: the empty text when it completed, otherwise its failure's text.
QString failureOf(QCoro::Task<ExportedWorkbook> task)
{
    // Only std::exception failures are caught. A completed export returns empty text, so a failure
    // with an empty message would look the same as success.
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, which differ from any expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper ends only this helper on failure; the calling test keeps
    // running.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The permission bits of path itself (not of what a link there points at).
int modeOf(const QString &path)
{
    struct stat status
    {
    };
    // lstat reports on a link itself rather than its target. A missing path gives -1, which
    // matches no mode.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // 07777 keeps the permission bits together with the set-user-id, set-group-id and sticky bits.
    return static_cast<int>(status.st_mode & 07777);
}

bool isLink(const QString &path)
{
    struct stat status
    {
    };
    // False both for a missing path and for any entry that is not a symbolic link.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

TEST_F(TimetableWorkbookTest, WritesTheClassWeekWithItsTitleHeadingsAndWidthsAndSharesIt)
{
    const SchoolData data = export_fixtures::smallSchool();
    const QJsonObject book = exportClass(data);

    ASSERT_EQ(recorder.shares.size(), 1);
    const QVariantMap share = recorder.shares[0];
    // Joins the mailbox's local part, the school and the class with underscores, and turns spaces
    // into underscores. "Riverside Secondary School" and "Grade 7A" thus become
    // ann_Riverside_Secondary_School_Grade_7A.xlsx.
    const QString expectedPath =
        exportsFolder() + QStringLiteral("/ann_Riverside_Secondary_School_Grade_7A.xlsx");
    EXPECT_EQ(share.value(QStringLiteral("paths")).toList(), QVariantList{expectedPath});
    EXPECT_EQ(share.value(QStringLiteral("mimeTypes")).toList(),
              QVariantList{QStringLiteral(
                  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    EXPECT_EQ(share.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Grade 7A Timetable"));

    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Grade 7A")});
    // The title row spans A to F: one period column plus five day columns.
    EXPECT_EQ(book[QStringLiteral("merged")].toArray(), QJsonArray{QStringLiteral("A1:F1")});

    const QJsonObject title = cell(book, "A1");
    EXPECT_EQ(title[QStringLiteral("value")].toString(),
              QStringLiteral("Grade 7A Timetable — Riverside Secondary School"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 14.0);
    EXPECT_EQ(title[QStringLiteral("align")].toString(), QStringLiteral("center"));

    const QStringList headers{QStringLiteral("Period"),   QStringLiteral("Monday"),
                              QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                              QStringLiteral("Thursday"), QStringLiteral("Friday")};
    for (qsizetype column = 0; column < headers.size(); ++column) {
        // Header columns run from 'A'+0 (A) to 'A'+5 (F), all on row 2.
        const QByteArray coordinate = QByteArray(1, char('A' + column)) + "2";
        const QJsonObject header = cell(book, coordinate.constData());
        EXPECT_EQ(header[QStringLiteral("value")].toString(), headers[column])
            << coordinate.constData();
        EXPECT_TRUE(header[QStringLiteral("bold")].toBool()) << coordinate.constData();
        EXPECT_EQ(header[QStringLiteral("fill")].toString(), kNavy) << coordinate.constData();
        EXPECT_EQ(header[QStringLiteral("color")].toString(), kWhite) << coordinate.constData();
        EXPECT_EQ(header[QStringLiteral("align")].toString(), QStringLiteral("center"))
            << coordinate.constData();
    }

    // Eight period rows start at row 3. Period 0 is P1 in A3, and period 7 is P8 in A10.
    for (int period = 0; period < 8; ++period) {
        const QByteArray label = "A" + QByteArray::number(period + 3);
        const QJsonObject periodCell = cell(book, label.constData());
        EXPECT_EQ(periodCell[QStringLiteral("value")].toString(),
                  QStringLiteral("P%1").arg(period + 1));
        EXPECT_TRUE(periodCell[QStringLiteral("bold")].toBool());
        EXPECT_EQ(periodCell[QStringLiteral("fill")].toString(), kLavender);
        EXPECT_EQ(periodCell[QStringLiteral("align")].toString(), QStringLiteral("center"));
        for (int day = 0; day < 5; ++day) {
            const QByteArray coordinate =
                QByteArray(1, char('B' + day)) + QByteArray::number(period + 3);
            // The expected text is derived from the fixture itself, with each day's entry list
            // indexed by period.
            const TimetableEntry entry = data.timetables[0].entries[day][period];
            QString expected = QStringLiteral("—");
            if (!entry.isEmpty()) {
                // Uses the text after the first '-' of the subject id as an index into
                // data.subjects, and finds the teacher by id. A filled lesson reads subject name,
                // line break, teacher name; an empty one reads a dash.
                const int subject = entry.subjectId->section(QLatin1Char('-'), 1).toInt();
                expected =
                    data.subjects[subject].name + QLatin1Char('\n') +
                    std::find_if(data.teachers.begin(), data.teachers.end(), [&](const Teacher &t) {
                        return t.id == *entry.teacherId;
                    })->name;
            }
            const QJsonObject lesson = cell(book, coordinate.constData());
            EXPECT_EQ(lesson[QStringLiteral("value")].toString(), expected)
                << coordinate.constData();
            // Every lesson is a string cell with no bold, no fill and no wrapping, even though its
            // text holds a line break.
            EXPECT_EQ(lesson[QStringLiteral("type")].toString(), QStringLiteral("s"))
                << coordinate.constData();
            EXPECT_FALSE(lesson[QStringLiteral("bold")].toBool()) << coordinate.constData();
            EXPECT_TRUE(lesson[QStringLiteral("fill")].isNull()) << coordinate.constData();
            EXPECT_FALSE(lesson[QStringLiteral("wrap")].toBool()) << coordinate.constData();
        }
    }
    // Nothing lies below the last period row; row 11 would hold a ninth period.
    EXPECT_EQ(cell(book, "A11"), QJsonObject());

    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    // Column A is 10 wide, each day column is 20 wide, and no width is set beyond F.
    EXPECT_EQ(widths[QStringLiteral("A")].toDouble(), 10.0);
    for (const char *column : {"B", "C", "D", "E", "F"})
        EXPECT_EQ(widths[QString::fromLatin1(column)].toDouble(), 20.0) << column;
    EXPECT_FALSE(widths.contains(QStringLiteral("G")));
}

TEST_F(TimetableWorkbookTest, NamesTheSheetAndTheFileAfterTheClass)
{
    // Sheet and file names clean the class name differently. In the sheet, [, ], :, /, *, ? and
    // backslash each become '_', while the quote, <, > and | stay. In the file name the brackets
    // stay, while spaces and :, /, *, ?, backslash, quote, <, > and | each become '_'. So Q*?\"<>|
    // turns into Q followed by seven underscores.
    const struct
    {
        const char *className;
        const char *sheet;
        const char *file;
    } cases[] = {
        {"Sheet1", "Sheet1", "ann_Riverside_Secondary_School_Sheet1.xlsx"},
        {"Year [7]: A/B", "Year _7__ A_B", "ann_Riverside_Secondary_School_Year_[7]__A_B.xlsx"},
        {"Q*?\\\"<>|", "Q___\"<>|", "ann_Riverside_Secondary_School_Q_______.xlsx"},
        // A spreadsheet refuses sheet names longer than 31 characters; the file keeps the name.
        {"Advanced Placement Mathematics Group 12", "Advanced Placement Mathematics ",
         "ann_Riverside_Secondary_School_Advanced_Placement_Mathematics_Group_12.xlsx"},
    };
    // Shares pile up across iterations in the one recorder, so each iteration reads the last one.
    for (const auto &c : cases) {
        SchoolData data = export_fixtures::smallSchool();
        data.classes[0].name = QString::fromUtf8(c.className);
        const QJsonObject book = exportClass(data);
        EXPECT_EQ(book[QStringLiteral("sheets")].toArray().at(0).toString().toStdString(), c.sheet)
            << c.className;
        EXPECT_EQ(book[QStringLiteral("sheets")].toArray().size(), 1) << c.className;
        EXPECT_EQ(recorder.shares.last()
                      .value(QStringLiteral("paths"))
                      .toList()
                      .value(0)
                      .toString()
                      .toStdString(),
                  (exportsFolder() + QLatin1Char('/') + QString::fromUtf8(c.file)).toStdString())
            << c.className;
        // The title keeps the class name exactly as given, whatever the sheet and file names made
        // of it.
        EXPECT_EQ(cell(book, "A1")[QStringLiteral("value")].toString(),
                  QString::fromUtf8(c.className) +
                      QStringLiteral(" Timetable — Riverside Secondary School"));
    }
}

TEST_F(TimetableWorkbookTest, ATimetableWithoutDaysKeepsOnlyItsFirstColumn)
{
    SchoolData data = export_fixtures::smallSchool();
    // With no day lists there are no day columns. The title then fills only A1, so nothing is
    // merged, yet the eight period labels in A3 to A10 are still written.
    data.timetables[0].entries.clear();
    const QJsonObject book = exportClass(data);
    EXPECT_EQ(book[QStringLiteral("merged")].toArray(), QJsonArray());
    EXPECT_EQ(cell(book, "A2")[QStringLiteral("value")].toString(), QStringLiteral("Period"));
    EXPECT_EQ(cell(book, "B2"), QJsonObject());
    EXPECT_EQ(cell(book, "A10")[QStringLiteral("value")].toString(), QStringLiteral("P8"));
    EXPECT_EQ(book[QStringLiteral("widths")].toObject().keys(), QStringList{QStringLiteral("A")});
}

TEST_F(TimetableWorkbookTest, ShowsWhatTheListsDoNotKnowAndWhatTheWeekLacks)
{
    SchoolData data = export_fixtures::smallSchool();
    // Four day names for five day columns, so the fifth header falls back to "Day 5".
    data.school.dayNames = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                            QStringLiteral("Thu")};
    QList<TimetableEntry> &monday = data.timetables[0].entries[0];
    // A subject without a teacher shows only the subject name, with no line break.
    monday[0] = TimetableEntry{.day = 0, .period = 0, .subjectId = data.subjects[0].id};
    // An unknown subject id shows as "?" above the teacher's name.
    monday[1] = TimetableEntry{.day = 0,
                               .period = 1,
                               .subjectId = QStringLiteral("gone"),
                               .teacherId = data.teachers[0].id};
    // An unknown teacher id leaves only the subject name.
    monday[2] = TimetableEntry{.day = 0,
                               .period = 2,
                               .subjectId = data.subjects[1].id,
                               .teacherId = QStringLiteral("left the school")};
    // Monday keeps periods 0 to 3. B7 is period 4 (row 4+3), finds no entry and shows the dash.
    monday.resize(4);
    // An empty mailbox makes the file name start with a bare underscore.
    const QJsonObject book = exportClass(data, 0, QString());

    EXPECT_EQ(cell(book, "F2")[QStringLiteral("value")].toString(), QStringLiteral("Day 5"));
    EXPECT_EQ(cell(book, "B3")[QStringLiteral("value")].toString(), data.subjects[0].name);
    EXPECT_EQ(cell(book, "B4")[QStringLiteral("value")].toString(),
              QStringLiteral("?\n") + data.teachers[0].name);
    EXPECT_EQ(cell(book, "B5")[QStringLiteral("value")].toString(), data.subjects[1].name);
    EXPECT_EQ(cell(book, "B7")[QStringLiteral("value")].toString(), QStringLiteral("—"));
    EXPECT_EQ(recorder.shares.last().value(QStringLiteral("paths")).toList().value(0).toString(),
              exportsFolder() + QStringLiteral("/_Riverside_Secondary_School_Grade_7A.xlsx"));
}

TEST(BuildFileNameTest, KeepsTheMailboxAndTheSchoolInAsciiLettersDigitsAndUnderscores)
{
    // The mailbox is cut at its first '@', so "a@b@c" keeps "a", and a mailbox without '@' is kept
    // whole. Every character outside ASCII letters and digits then becomes one '_', so "École Nº
    // 5" gives "_cole_N__5". The joining underscore stays even when the mailbox or the school is
    // empty.
    const struct
    {
        const char *email;
        const char *school;
        const char *expected;
    } cases[] = {
        {"ann.lee@example.org", "Riverside", "ann_lee_Riverside"},
        {"", "Riverside", "_Riverside"},
        {"no-at-sign", "Riverside", "no_at_sign_Riverside"},
        {"a@b@c", "X", "a_X"},
        {"ann@example.org", "St. Mary's", "ann_St__Mary_s"},
        {"ann@example.org", "École Nº 5", "ann__cole_N__5"},
        {"ann@example.org", "", "ann_"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimetableExportService::buildFileName(QString::fromUtf8(c.email),
                                                        QString::fromUtf8(c.school)),
                  QString::fromUtf8(c.expected))
            << c.email << " / " << c.school;
    }
}

TEST_F(TimetableWorkbookTest, CutsLongSheetNamesBetweenCharactersAndLeavesOutControlCharacters)
{
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString family = QString::fromUtf8(
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString a30(30, QLatin1Char('A'));
    // The sheet name keeps at most 31 UTF-16 units and is cut only where a whole character ends.
    // In the "across the 31st unit" case grin is dropped, while in "ends at the 31st unit" it
    // stays, and the joined family sequence is dropped whole rather than split. Control characters
    // vanish from both texts, while the sheet alone also turns the brackets into '_'. Tab and line
    // break become spaces, and half of grin becomes U+FFFD.
    const struct
    {
        const char *name;
        QString className;
        QString sheet;
        QString title;
    } cases[] = {
        {"an emoji across the 31st unit", a30 + grin + QStringLiteral("B"), a30,
         a30 + grin + QStringLiteral("B")},
        {"an emoji that ends at the 31st unit", a30.left(29) + grin + QStringLiteral("B"),
         a30.left(29) + grin, a30.left(29) + grin + QStringLiteral("B")},
        {"joined emoji across the cut", a30.left(27) + family, a30.left(27), a30.left(27) + family},
        {"control characters", QStringLiteral("7A\u0001\u001B[x]"), QStringLiteral("7A_x_"),
         QStringLiteral("7A[x]")},
        {"a tab and a line break", QStringLiteral("7\tA\nB"), QStringLiteral("7 A B"),
         QStringLiteral("7 A B")},
        {"half an emoji", QStringLiteral("7A") + grin.left(1), QStringLiteral("7A\uFFFD"),
         QStringLiteral("7A\uFFFD")},
    };
    for (const auto &c : cases) {
        SchoolData data = export_fixtures::smallSchool();
        data.classes[0].name = c.className;
        // Cleared so that exportClass's "nothing was shared" check sees only this iteration's
        // share and is not hidden by earlier ones.
        recorder.shares.clear();
        const QJsonObject book = exportClass(data);
        // Ends the whole test at the first unreadable workbook, since every later comparison would
        // only repeat that failure.
        ASSERT_FALSE(book.isEmpty()) << c.name;
        EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{c.sheet}) << c.name;
        // The title keeps the whole name, as plain text.
        EXPECT_EQ(cell(book, "A1")[QStringLiteral("value")].toString(),
                  c.title + QStringLiteral(" Timetable — Riverside Secondary School"))
            << c.name;
    }
}

TEST_F(TimetableWorkbookTest, EveryTextOfTheWorkbookIsFreeOfControlCharacters)
{
    SchoolData data = export_fixtures::smallSchool();
    // Puts C0 controls, DEL and the C1 control U+0085 into every text the workbook takes: school,
    // first day name, class, subjects and teachers.
    data.school.name = QStringLiteral("River\u001Bside");
    data.school.dayNames[0] = QStringLiteral("Mon\u0001day");
    data.classes[0].name = QStringLiteral("7\u0007A");
    for (Subject &subject : data.subjects)
        subject.name += QStringLiteral("\u0008\u007F\u0085");
    for (Teacher &teacher : data.teachers)
        teacher.name = QStringLiteral("\u001F") + teacher.name;
    const QJsonObject book = exportClass(data);
    ASSERT_FALSE(book.isEmpty());

    // With the controls removed, the names read plainly as 7A, Riverside and Monday.
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("7A")});
    EXPECT_EQ(cell(book, "A1")[QStringLiteral("value")].toString(),
              QStringLiteral("7A Timetable — Riverside"));
    EXPECT_EQ(cell(book, "B2")[QStringLiteral("value")].toString(), QStringLiteral("Monday"));
    int lessons = 0;
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString value = it.value().toObject()[QStringLiteral("value")].toString();
        for (const QChar c : value) {
            // Each lesson's single '\n' between subject and teacher is the only control character
            // allowed.
            const bool lineBreakOfALesson = c == QLatin1Char('\n');
            EXPECT_TRUE(lineBreakOfALesson || c.category() != QChar::Other_Control)
                << it.key().toStdString() << " holds U+" << std::hex << int(c.unicode());
        }
        // Counts cells holding a line break, to show the check above actually met some lessons.
        lessons += value.contains(QLatin1Char('\n')) ? 1 : 0;
    }
    // The lessons keep their one line break between subject and teacher.
    EXPECT_GT(lessons, 0);
    const TimetableEntry first = data.timetables[0].entries[0][0];
    ASSERT_FALSE(first.isEmpty());
    // All three characters appended to each subject name were controls. Dropping them gives the
    // original name, which must open B3 before the line break.
    const QString subject =
        data.subjects[first.subjectId->section(QLatin1Char('-'), 1).toInt()].name;
    EXPECT_TRUE(cell(book, "B3")[QStringLiteral("value")].toString().startsWith(
        subject.left(subject.size() - 3) + QLatin1Char('\n')));
}

TEST_F(TimetableWorkbookTest, WritesIntoAPrivateFolderAndReplacesALinkThereInsteadOfFollowingIt)
{
    const QString name = QStringLiteral("ann_Riverside_Secondary_School_Grade_7A.xlsx");
    // The file that a followed link would overwrite; it must still read "precious" afterwards.
    const QString victim = ownTemp.filePath(QStringLiteral("victim.txt"));
    writeText(victim, "precious");
    // A link at the name the export used to take in the shared temporary folder, and one
    // inside the exports folder, which someone left open to others.
    ASSERT_TRUE(QFile::link(victim, temp() + QLatin1Char('/') + name));
    ASSERT_TRUE(QDir().mkpath(exportsFolder()));
    // Opening the folder to everyone lets the test check that the export narrows it back to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(exportsFolder()).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(victim, exportsFolder() + QLatin1Char('/') + name));

    const QJsonObject book = exportClass(export_fixtures::smallSchool());
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(contents(victim), QByteArray("precious"));
    EXPECT_EQ(sharedPath(), exportsFolder() + QLatin1Char('/') + name);
    // The link at the name has been replaced by a regular file that only its owner can read and
    // write.
    EXPECT_FALSE(isLink(sharedPath()));
    EXPECT_EQ(modeOf(sharedPath()), 0600);
    EXPECT_EQ(modeOf(exportsFolder()), 0700);
    // Only the workbook is left behind: no scratch files of the writer, no half-written copy.
    EXPECT_EQ(QDir(exportsFolder())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{name});
}

TEST_F(TimetableWorkbookTest, RefusesAnExportsFolderThatIsNotThisUsersOwn)
{
    const QString other = ownTemp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(other));
    const QString appFolder = cache() + QLatin1Char('/') + QCoreApplication::applicationName();
    // Each case builds its trap first, then sets the environment for its export alone. Empty text
    // sets a variable to empty, and a null QByteArray unsets it. HOME is copied from the real
    // environment where only the cache folder should decide the outcome.
    const struct
    {
        const char *name;
        std::function<bool()> prepare;
        QByteArray cacheHome;
        QByteArray home;
        const char *failure;
    } cases[] = {
        {"no cache folder and no home", [] { return true; }, "", "",
         "There is no folder for exported files"},
        {"a relative cache folder and no home", [] { return true; }, "cache", QByteArray(),
         "There is no folder for exported files"},
        {"a link in place of the folder",
         [&] {
             // Makes the exports folder a link to other. The export must refuse it and leave other
             // empty.
             return QDir().mkpath(appFolder) &&
                    QFile::link(other, appFolder + QStringLiteral("/exports"));
         },
         QFile::encodeName(cache()), qgetenv("HOME"), "is a symbolic link"},
        {"a file in place of the app's folder",
         [&] {
             // A plain file sits where the application's folder would go, so the exports folder
             // beneath it cannot be made.
             QDir().mkpath(cache());
             QFile file(appFolder);
             return file.open(QIODevice::WriteOnly);
         },
         QFile::encodeName(cache()), qgetenv("HOME"), "Could not create the folder"},
    };
    for (const auto &c : cases) {
        // Starts every case without a cache folder, so one case's leftovers never shape the next.
        QDir(cache()).removeRecursively();
        ASSERT_TRUE(c.prepare()) << c.name;
        // Declared inside the loop, so each case's values are restored before the next case. The
        // fixture's own values return after the loop.
        const ScopedVariable cacheHome("XDG_CACHE_HOME", c.cacheHome);
        const ScopedVariable home("HOME", c.home);
        const SchoolData data = export_fixtures::smallSchool();
        const QString failure = failureOf(TimetableExportService::exportToExcel(
            data.school, data.classes[0], data.subjects, data.teachers, data.timetables[0],
            QStringLiteral("ann@example.org")));
        EXPECT_TRUE(failure.contains(QString::fromLatin1(c.failure)))
            << c.name << ": " << failure.toStdString();
        // A refused export shares nothing and never writes through the link into other.
        EXPECT_TRUE(recorder.shares.isEmpty()) << c.name;
        EXPECT_TRUE(QDir(other).isEmpty()) << c.name;
    }

    // A folder that another user made is never written into (only root can make one here).
    if (::geteuid() == 0) {
        // Runs only with an effective user id of 0, because handing a folder to another owner
        // needs root; elsewhere this part is skipped without a message.
        QDir(cache()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(exportsFolder()));
        // Gives the exports folder to a user and group other than the root account running the
        // test.
        ASSERT_EQ(::chown(QFile::encodeName(exportsFolder()).constData(), 65534, 65534), 0);
        const SchoolData data = export_fixtures::smallSchool();
        const QString failure = failureOf(TimetableExportService::exportToExcel(
            data.school, data.classes[0], data.subjects, data.teachers, data.timetables[0],
            QStringLiteral("ann@example.org")));
        EXPECT_TRUE(failure.contains(QStringLiteral("belongs to another user")))
            << failure.toStdString();
        EXPECT_TRUE(QDir(exportsFolder()).isEmpty());
    }
}

TEST_F(TimetableWorkbookTest, AFullDiskEndsTheExportWithTheReason)
{
    // A limit on the size of the files this process writes stands in for a disk that fills up
    // while the workbook is written; the signal the limit raises is ignored so that the write
    // fails instead.
    struct rlimit previous
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = previous;
    // Caps any file this process writes at 1024 bytes; the test expects the workbook to outgrow
    // that.
    tight.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const SchoolData data = export_fixtures::smallSchool();
    const QString failure = failureOf(TimetableExportService::exportToExcel(
        data.school, data.classes[0], data.subjects, data.teachers, data.timetables[0],
        QStringLiteral("ann@example.org")));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // Either the workbook writer or the file step may be the one that fails, so both message
    // openings are accepted.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("The workbook could not be written: ")) ||
                failure.startsWith(QStringLiteral("Could not write ")))
        << failure.toStdString();
    EXPECT_TRUE(recorder.shares.isEmpty());
    // No half-written file is left at the final name.
    EXPECT_FALSE(QFile::exists(exportsFolder() +
                               QStringLiteral("/ann_Riverside_Secondary_School_Grade_7A.xlsx")));
}

TEST_F(TimetableWorkbookTest, NeedsNoTemporaryFolder)
{
    // Covers a TMPDIR naming a missing folder, one set to empty text, and one unset; none of them
    // may stop the export.
    const struct
    {
        const char *name;
        QByteArray tmpdir;
    } cases[] = {
        {"a temporary folder that does not exist", QFile::encodeName(temp()) + "/gone"},
        {"an empty TMPDIR", ""},
        {"no TMPDIR", QByteArray()},
    };
    const QString name = QStringLiteral("ann_Riverside_Secondary_School_Grade_7A.xlsx");
    for (const auto &c : cases) {
        // Nested over the fixture's own TMPDIR and restored at the end of each iteration.
        const ScopedVariable tmp("TMPDIR", c.tmpdir);
        recorder.shares.clear();
        const QJsonObject book = exportClass(export_fixtures::smallSchool());
        EXPECT_EQ(sharedPath(), exportsFolder() + QLatin1Char('/') + name) << c.name;
        EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Grade 7A")})
            << c.name;
        // An empty temporary folder path must not send the file to the root of the file system
        // either.
        EXPECT_FALSE(QFile::exists(QStringLiteral("/") + name)) << c.name;
    }
}

TEST_F(TimetableWorkbookTest, TellsWhetherTheDesktopCouldTakeTheFile)
{
    const SchoolData data = export_fixtures::smallSchool();
    const auto exportWorkbook = [&] {
        return TimetableExportService::exportToExcel(data.school, data.classes[0], data.subjects,
                                                     data.teachers, data.timetables[0],
                                                     QStringLiteral("ann@example.org"));
    };
    const QString path =
        exportsFolder() + QStringLiteral("/ann_Riverside_Secondary_School_Grade_7A.xlsx");

    // With the recorder's default answer, the desktop took the file.
    ExportedWorkbook exported = awaitTask(exportWorkbook());
    EXPECT_EQ(exported.path, path);
    EXPECT_TRUE(exported.shared);

    // No portal and no handler of folders: the file stays for the user to keep.
    recorder.shareError = QStringLiteral("no-handler");
    exported = awaitTask(exportWorkbook());
    EXPECT_EQ(exported.path, path);
    EXPECT_FALSE(exported.shared);
    EXPECT_FALSE(readWorkbook(path).isEmpty());

    // A portal that fails is a failure of the export.
    recorder.shareError = QStringLiteral("portal-error");
    // The "portal-error" answer fails the export instead, with the error text followed by ": the
    // desktop refused".
    EXPECT_EQ(failureOf(exportWorkbook()), QStringLiteral("portal-error: the desktop refused"));

    // No sharing plug-in at all.
    engine::MethodChannel(&recorder.messenger(), QStringLiteral("brevanto/share"))
        .setMethodCallHandler(nullptr);
    exported = awaitTask(exportWorkbook());
    EXPECT_EQ(exported.path, path);
    EXPECT_FALSE(exported.shared);
}

namespace {

// The name's bytes as the file system takes them.
qsizetype bytesOf(const QString &name)
{
    return QFile::encodeName(name).size();
}

bool holdsControlCharacters(const QString &text)
{
    // Only C0 controls and DEL count here; U+0085 and the rest of the C1 range do not.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

TEST_F(TimetableWorkbookTest, AnyClassOrSchoolNameGivesAFileThatCanBeWrittenAndShared)
{
    // Exports each fixture name separately. A throwing export is reported under the case's name
    // and the loop moves on.
    for (const export_fixtures::AwkwardNames &c : export_fixtures::awkwardNames()) {
        SchoolData data = export_fixtures::smallSchool();
        data.school.name = c.schoolName;
        data.classes[0].name = c.className;
        ExportedWorkbook exported;
        try {
            exported = awaitTask(TimetableExportService::exportToExcel(
                data.school, data.classes[0], data.subjects, data.teachers, data.timetables[0],
                QStringLiteral("ann@example.org")));
        } catch (const std::exception &error) {
            ADD_FAILURE() << c.name << ": " << error.what();
            continue;
        }
        const QString name = QFileInfo(exported.path).fileName();
        EXPECT_EQ(QFileInfo(exported.path).absolutePath(), exportsFolder()) << c.name;
        EXPECT_TRUE(QFileInfo::exists(exported.path)) << c.name;
        // The encoded file name must fit within 255 bytes.
        EXPECT_LE(bytesOf(name), 255) << c.name;
        EXPECT_TRUE(name.startsWith(QStringLiteral("ann_"))) << c.name;
        EXPECT_TRUE(name.endsWith(QStringLiteral(".xlsx"))) << c.name;
        // Cut where a character ends: no half of an emoji is left.
        EXPECT_EQ(QString::fromUtf8(QFile::encodeName(name)), name) << c.name;
        EXPECT_FALSE(holdsControlCharacters(name)) << c.name;
        // The share subject ends with " Timetable" and must be free of controls too.
        const QString subject = recorder.shares.last().value(QStringLiteral("subject")).toString();
        EXPECT_FALSE(holdsControlCharacters(subject)) << c.name;
        EXPECT_TRUE(subject.endsWith(QStringLiteral(" Timetable"))) << c.name;
    }
}

TEST_F(TimetableWorkbookTest, TwoLongClassNamesKeepTwoFilesAndAClassExportedAgainReplacesItsOwn)
{
    // Two class names of 250 characters that differ only in their last letter. Any file name made
    // from them must be cut, yet the two files must stay apart.
    const QString start = longName(QStringLiteral("Class")).left(249);
    SchoolData data = export_fixtures::school(2, 5, 6, 1);
    data.classes[0].name = start + QStringLiteral("A");
    data.classes[1].name = start + QStringLiteral("B");
    // Shadows the fixture's exportClass and returns only the written path.
    const auto exportClass = [&](int index) {
        return awaitTask(TimetableExportService::exportToExcel(
                             data.school, data.classes[index], data.subjects, data.teachers,
                             data.timetables[index], QStringLiteral("ann@example.org")))
            .path;
    };
    const QString first = exportClass(0);
    const QString second = exportClass(1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    // Exporting the first class again reuses its path, so the folder still holds exactly two
    // files.
    EXPECT_EQ(exportClass(0), first);
    EXPECT_EQ(QDir(exportsFolder()).entryList(QDir::Files).size(), 2);
}
