#pragma once

#include "teacher_week.h"

#include <QWidget>

class QVBoxLayout;

// "Periods by Grade": under a divider and the heading, one card per class the teacher
// teaches, with the number of periods and, day by day, the periods and their subjects.
class TeacherGradeBreakdown : public QWidget
{
    Q_OBJECT

public:
    explicit TeacherGradeBreakdown(QWidget *parent = nullptr);

    // Rebuilds the cards only when what they show changed.
    void setWeek(const TeacherWeek &week, const School &school, const QList<Subject> &subjects,
                 const QList<SchoolClass> &classes);

private:
    QWidget *_card(const TeacherWeek::ClassLessons &group, const School &school,
                   const QHash<QString, Subject> &subjects, const QList<SchoolClass> &classes);

    QVBoxLayout *_cards = nullptr;
    // What the cards were built from.
    QList<TeacherWeek::ClassLessons> _shown;
    QStringList _names;
};
