#pragma once

#include <class_timetable_pair.h>
#include <school.h>
#include <school_class.h>
#include <subject.h>
#include <teacher.h>
#include <timetable.h>

#include <long_name.h>

#include <QList>
#include <QString>
#include <QStringList>

// Schools with generated-looking timetables, the same on every run, for the print and export
// tests and benchmarks.
namespace export_fixtures {

struct SchoolData
{
    School school;
    QList<Subject> subjects;
    QList<Teacher> teachers;
    QList<SchoolClass> classes;
    QList<ClassTimetable> timetables;

    QList<ClassTimetablePair> pairs() const
    {
        QList<ClassTimetablePair> rows;
        for (qsizetype i = 0; i < classes.size(); ++i)
            rows.append(ClassTimetablePair{classes[i], timetables[i]});
        return rows;
    }
};

// Class c's lesson in (day, period): every seventh cell is free, the others cycle through the
// subjects, each subject taught by one of its teachers.
inline TimetableEntry lesson(const SchoolData &data, int c, int day, int period,
                             int teachersPerSubject)
{
    TimetableEntry entry{.day = day, .period = period};
    if ((c + day * 3 + period) % 7 == 6)
        return entry;
    const int subject = (c + day + period * 2) % static_cast<int>(data.subjects.size());
    entry.subjectId = data.subjects[subject].id;
    entry.teacherId = data.teachers[subject * teachersPerSubject + c % teachersPerSubject].id;
    return entry;
}

inline SchoolData school(int classCount, int days, int periods, int teachersPerSubject)
{
    static const QStringList subjectNames{
        QStringLiteral("Mathematics"), QStringLiteral("English"),   QStringLiteral("Physics"),
        QStringLiteral("Chemistry"),   QStringLiteral("Biology"),   QStringLiteral("History"),
        QStringLiteral("Geography"),   QStringLiteral("Music"),     QStringLiteral("Art"),
        QStringLiteral("French"),      QStringLiteral("Computing"), QStringLiteral("Sport"),
    };
    static const QStringList allDays{QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                     QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                     QStringLiteral("Friday"),    QStringLiteral("Saturday")};
    SchoolData data;
    data.school.name = QStringLiteral("Riverside Secondary School");
    data.school.timetableName = QStringLiteral("Autumn term");
    data.school.numberOfDays = days;
    data.school.periodsPerDay = periods;
    data.school.dayNames.clear();
    for (int d = 0; d < days; ++d)
        data.school.dayNames.append(d < allDays.size() ? allDays[d]
                                                       : QStringLiteral("Day %1").arg(d + 1));
    for (int s = 0; s < subjectNames.size(); ++s) {
        data.subjects.append(Subject{
            .id = QStringLiteral("subject-%1").arg(s), .name = subjectNames[s], .colorIndex = s});
        for (int t = 0; t < teachersPerSubject; ++t)
            data.teachers.append(Teacher{
                .id = QStringLiteral("teacher-%1-%2").arg(s).arg(t),
                .name = QStringLiteral("%1 Teacher %2").arg(subjectNames[s].left(4)).arg(t + 1),
                .subjectIds = {data.subjects[s].id}});
    }
    for (int c = 0; c < classCount; ++c) {
        const SchoolClass schoolClass{
            .id = QStringLiteral("class-%1").arg(c),
            .name = QStringLiteral("Grade %1%2").arg(7 + c / 4).arg(QChar(u'A' + c % 4))};
        ClassTimetable timetable{.classId = schoolClass.id};
        for (int d = 0; d < days; ++d) {
            QList<TimetableEntry> day;
            for (int p = 0; p < periods; ++p)
                day.append(lesson(data, c, d, p, teachersPerSubject));
            timetable.entries.append(day);
        }
        data.classes.append(schoolClass);
        data.timetables.append(timetable);
    }
    return data;
}

// One class, a five-day week of eight periods.
inline SchoolData smallSchool()
{
    return school(1, 5, 8, 2);
}

// The largest school the app is made for: 60 classes, six days of ten periods.
inline SchoolData largeSchool()
{
    return school(60, 6, 10, 5);
}

// A school's and a class's name that a file name made from them must cope with.
struct AwkwardNames
{
    const char *name;
    QString schoolName;
    QString className;
};

inline QList<AwkwardNames> awkwardNames()
{
    QString emoji;
    for (int i = 0; i < 70; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    return {
        {"250-character class", QStringLiteral("Hillside"), longName(QStringLiteral("Class")).left(250)},
        {"class of 70 emoji", QStringLiteral("Hillside"), emoji},
        {"300-character school", longName(QStringLiteral("School")), QStringLiteral("7A")},
        {"control characters", QStringLiteral("Hill\tside"),
         QString::fromUtf8("7A\n\x01\x1b[31mred\x7f")},
    };
}

// A word of 300 letters that nothing can wrap, each letter carrying two stacked combining marks.
inline QString markedWord(const QString &start)
{
    QString word;
    for (qsizetype i = 0; i < 300; ++i)
        word += start.at(i % start.size()) + QStringLiteral("\u0301\u0308");
    return word;
}

// Three classes whose names, subjects and teachers are all such words: their rows are taller
// than a page at most window widths.
inline SchoolData longWordsSchool()
{
    SchoolData data = school(3, 6, 6, 1);
    for (Subject &subject : data.subjects)
        subject.name = markedWord(subject.name);
    for (Teacher &teacher : data.teachers)
        teacher.name = markedWord(teacher.name);
    for (SchoolClass &schoolClass : data.classes)
        schoolClass.name = markedWord(schoolClass.name);
    return data;
}

// The most a school may hold: 300 classes in a week of 33 days of eight periods.
inline SchoolData hugeSchool()
{
    return school(300, 33, 8, 5);
}

} // namespace export_fixtures
