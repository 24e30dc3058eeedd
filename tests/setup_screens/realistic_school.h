#pragma once

#include <school_provider.h>

#include <QCoroTask>

// A school of a realistic size for looking at the set-up screens: a five-day week of six
// periods, eight subjects, ten teachers with capacities, six classes with their assignments.
inline void describeRealisticSchool(SchoolProvider &provider)
{
    School school{.name = QStringLiteral("Greenfield Primary"),
                  .timetableName = QStringLiteral("Primary Grade 1-5"),
                  .numberOfDays = 5,
                  .periodsPerDay = 6};
    QCoro::waitFor(provider.updateSchool(school));
    const QStringList subjects = {"Mathematics", "English", "Science", "History",
                                  "Geography",   "Art",     "Music",   "physical education"};
    const int periods[] = {6, 6, 4, 2, 2, 2, 1, 2};
    for (qsizetype i = 0; i < subjects.size(); ++i)
        QCoro::waitFor(provider.addSubject(subjects[i], periods[i], i));
    const QList<Subject> s = provider.subjects();
    struct TeacherSpec
    {
        const char *name;
        QList<int> subjects;
        QList<int> capacities;
    };
    const TeacherSpec teachers[] = {
        {"Mrs. Okafor", {0, 2}, {18, 6}},   {"Mr. Lindqvist", {1}, {20}},
        {"Ms. Haddad", {5, 6}, {0, 6}},     {"Mr. Novak", {}, {}},
        {"Dr. Tanaka", {2, 0}, {10, 8}},    {"Mrs. Moreau", {1, 3}, {12, 6}},
        {"Mr. Adeyemi", {4, 3}, {8, 0}},    {"Ms. Kowalska", {7}, {12}},
        {"Mr. Fernández", {0}, {4}},        {"Ms. O'Brien", {1, 7}, {0, 0}},
    };
    for (const TeacherSpec &t : teachers) {
        QStringList ids;
        OrderedMap<std::int64_t> capacities;
        for (qsizetype k = 0; k < t.subjects.size(); ++k) {
            ids << s[t.subjects[k]].id;
            capacities.insert(s[t.subjects[k]].id, t.capacities[k]);
        }
        QCoro::waitFor(provider.addTeacher(QString::fromUtf8(t.name), ids, capacities));
    }
    const QList<Teacher> t = provider.teachers();
    const QStringList classes = {"Grade 1A", "Grade 1B", "Grade 2A", "Grade 3A", "Grade 4A",
                                 "Grade 5A"};
    for (qsizetype c = 0; c < classes.size(); ++c) {
        SubjectAssignments assignments{
            {s[0].id, {{t[0].id, 4}, {t[c % 2 ? 4 : 8].id, 2}}},
            {s[1].id, {{t[c % 2 ? 1 : 5].id, 6}}},
            {s[2].id, {{t[c < 3 ? 0 : 4].id, 4}}},
            {s[3].id, {{t[5].id, 2}}},
            {s[5].id, {{t[2].id, 2}}},
        };
        // The last classes are complete; the first ones miss a few subjects.
        if (c >= 3) {
            assignments.insert(s[4].id, {{t[6].id, 2}});
            assignments.insert(s[6].id, {{t[2].id, 1}});
            assignments.insert(s[7].id, {{t[7].id, 2}});
        }
        QCoro::waitFor(provider.addClass(classes[c], assignments));
    }
}

// The realistic school with one more subject, teacher and class, each of a 300-letter name
// that nothing can wrap, and the school itself renamed so: for looking at how pages cope.
inline void addLongNames(SchoolProvider &provider)
{
    const auto longName = [](const QString &start) {
        QString name = start;
        while (name.size() < 300)
            name += QStringLiteral("Montgomery");
        return name.left(300);
    };
    School school = provider.school();
    school.name = longName(QStringLiteral("School"));
    QCoro::waitFor(provider.updateSchool(school));
    QCoro::waitFor(provider.addSubject(longName(QStringLiteral("Subject")), 3, 9));
    const QString subject = provider.subjects().last().id;
    QCoro::waitFor(provider.addTeacher(longName(QStringLiteral("Teacher")),
                                       {subject, provider.subjects().first().id},
                                       {{subject, 2}}));
    const QString teacher = provider.teachers().last().id;
    QCoro::waitFor(
        provider.addClass(longName(QStringLiteral("Class")), {{subject, {{teacher, 3}}}}));
}
