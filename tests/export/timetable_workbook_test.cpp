#include "await_task.h"
#include "export_fixtures.h"
#include "print_recorder.h"

#include <timetable_export_service.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using export_fixtures::SchoolData;

const QString kNavy = QStringLiteral("FF1A237E");
const QString kWhite = QStringLiteral("FFFFFFFF");
const QString kLavender = QStringLiteral("FFE8EAF6");

// The workbook as openpyxl reads it: sheets, merged ranges, cells and column widths.
QJsonObject readWorkbook(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(BREVANTO_READ_WORKBOOK), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// The export writes into the temporary folder under a name made from the user, the school and
// the class, and ctest runs these cases as parallel processes: each case gets a temporary folder
// of its own, so one case's clean-up never removes the file another is reading.
class TimetableWorkbookTest : public ::testing::Test
{
protected:
    TimetableWorkbookTest() : previousTemp(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", ownTemp.path().toLocal8Bit());
    }

    ~TimetableWorkbookTest() override
    {
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    }

    // Exports the class and answers what openpyxl reads from the shared file.
    QJsonObject exportClass(const SchoolData &data, qsizetype index = 0,
                            const QString &email = QStringLiteral("ann@example.org"))
    {
        awaitTask(TimetableExportService::exportToExcel(data.school, data.classes[index],
                                                        data.subjects, data.teachers,
                                                        data.timetables[index], email));
        if (recorder.shares.isEmpty()) {
            ADD_FAILURE() << "nothing was shared";
            return {};
        }
        const QString path =
            recorder.shares.last().value(QStringLiteral("paths")).toList().value(0).toString();
        written.append(path);
        return readWorkbook(path);
    }

    void TearDown() override
    {
        for (const QString &path : written)
            QFile::remove(path);
    }

    QTemporaryDir ownTemp;
    QByteArray previousTemp;
    PrintRecorder recorder;
    QStringList written;
};

QJsonObject cell(const QJsonObject &workbook, const char *coordinate)
{
    return workbook[QStringLiteral("cells")].toObject()[QString::fromLatin1(coordinate)].toObject();
}

} // namespace

TEST_F(TimetableWorkbookTest, WritesTheClassWeekWithItsTitleHeadingsAndWidthsAndSharesIt)
{
    const SchoolData data = export_fixtures::smallSchool();
    const QJsonObject book = exportClass(data);

    ASSERT_EQ(recorder.shares.size(), 1);
    const QVariantMap share = recorder.shares[0];
    const QString expectedPath =
        QDir::tempPath() + QStringLiteral("/ann_Riverside_Secondary_School_Grade_7A.xlsx");
    EXPECT_EQ(share.value(QStringLiteral("paths")).toList(), QVariantList{expectedPath});
    EXPECT_EQ(share.value(QStringLiteral("mimeTypes")).toList(),
              QVariantList{QStringLiteral(
                  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    EXPECT_EQ(share.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Grade 7A Timetable"));

    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Grade 7A")});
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
            const TimetableEntry entry = data.timetables[0].entries[day][period];
            QString expected = QStringLiteral("—");
            if (!entry.isEmpty()) {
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
            EXPECT_EQ(lesson[QStringLiteral("type")].toString(), QStringLiteral("s"))
                << coordinate.constData();
            EXPECT_FALSE(lesson[QStringLiteral("bold")].toBool()) << coordinate.constData();
            EXPECT_TRUE(lesson[QStringLiteral("fill")].isNull()) << coordinate.constData();
            EXPECT_FALSE(lesson[QStringLiteral("wrap")].toBool()) << coordinate.constData();
        }
    }
    EXPECT_EQ(cell(book, "A11"), QJsonObject());

    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths[QStringLiteral("A")].toDouble(), 10.0);
    for (const char *column : {"B", "C", "D", "E", "F"})
        EXPECT_EQ(widths[QString::fromLatin1(column)].toDouble(), 20.0) << column;
    EXPECT_FALSE(widths.contains(QStringLiteral("G")));
}

TEST_F(TimetableWorkbookTest, NamesTheSheetAndTheFileAfterTheClass)
{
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
                  (QDir::tempPath() + QLatin1Char('/') + QString::fromUtf8(c.file)).toStdString())
            << c.className;
        EXPECT_EQ(cell(book, "A1")[QStringLiteral("value")].toString(),
                  QString::fromUtf8(c.className) +
                      QStringLiteral(" Timetable — Riverside Secondary School"));
    }
}

TEST_F(TimetableWorkbookTest, ATimetableWithoutDaysKeepsOnlyItsFirstColumn)
{
    SchoolData data = export_fixtures::smallSchool();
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
    data.school.dayNames = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                            QStringLiteral("Thu")};
    QList<TimetableEntry> &monday = data.timetables[0].entries[0];
    monday[0] = TimetableEntry{.day = 0, .period = 0, .subjectId = data.subjects[0].id};
    monday[1] = TimetableEntry{.day = 0,
                               .period = 1,
                               .subjectId = QStringLiteral("gone"),
                               .teacherId = data.teachers[0].id};
    monday[2] = TimetableEntry{.day = 0,
                               .period = 2,
                               .subjectId = data.subjects[1].id,
                               .teacherId = QStringLiteral("left the school")};
    monday.resize(4);
    const QJsonObject book = exportClass(data, 0, QString());

    EXPECT_EQ(cell(book, "F2")[QStringLiteral("value")].toString(), QStringLiteral("Day 5"));
    EXPECT_EQ(cell(book, "B3")[QStringLiteral("value")].toString(), data.subjects[0].name);
    EXPECT_EQ(cell(book, "B4")[QStringLiteral("value")].toString(),
              QStringLiteral("?\n") + data.teachers[0].name);
    EXPECT_EQ(cell(book, "B5")[QStringLiteral("value")].toString(), data.subjects[1].name);
    EXPECT_EQ(cell(book, "B7")[QStringLiteral("value")].toString(), QStringLiteral("—"));
    EXPECT_EQ(recorder.shares.last().value(QStringLiteral("paths")).toList().value(0).toString(),
              QDir::tempPath() + QStringLiteral("/_Riverside_Secondary_School_Grade_7A.xlsx"));
}

TEST(BuildFileNameTest, KeepsTheMailboxAndTheSchoolInAsciiLettersDigitsAndUnderscores)
{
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
