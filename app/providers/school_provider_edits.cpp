/*
 * Edits to the working copy's school, subjects, teachers, classes and timetables. Each one changes
 * the member lists at once and hands back the task of _changed(). Adds take a fresh id from
 * _newId(). Updates build the whole record from their arguments and swap it in through
 * replaceById, and _replaced skips the rest when no id matched. Every edit except deleteClass
 * clears all timetables, while deleteClass drops only that class's timetables.
 */
#include "school_provider.h"

#include <algorithm>

namespace {

// Puts the replacement where the first element with its id is; false when there is none.
template <typename Model> bool replaceById(QList<Model> &list, Model replacement)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Model &item) { return item.id == replacement.id; });
    if (it == list.end())
        return false;
    *it = std::move(replacement);
    return true;
}

} // namespace

// Each edit changes the working copy before its first wait, so edits called one after another
// take effect in call order whatever their saves do.

QCoro::Task<> SchoolProvider::clearAll()
{
    // Each part goes back to its default-constructed value, the same state _resetWorkingCopy
    // gives.
    m_school = School();
    m_teachers = {};
    m_subjects = {};
    m_classes = {};
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::updateSchool(School school)
{
    m_school = std::move(school);
    // A changed school clears all timetables, even when the new value equals the old one.
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::addSubject(QString name, std::int64_t periodsPerWeek,
                                         std::int64_t colorIndex)
{
    // Appended at the end, so a new subject always lists last; the id comes from _newId(), not
    // from the caller.
    m_subjects.append(Subject{
        .id = _newId(),
        .name = std::move(name),
        .periodsPerWeek = periodsPerWeek,
        .colorIndex = colorIndex,
    });
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::updateSubject(QString id, QString name, std::int64_t periodsPerWeek,
                                            std::int64_t colorIndex)
{
    // The replacement is built only from these arguments, so any Subject field not named here
    // takes its default value rather than keeping the old one.
    return _replaced(replaceById(m_subjects, Subject{
                                                 .id = std::move(id),
                                                 .name = std::move(name),
                                                 .periodsPerWeek = periodsPerWeek,
                                                 .colorIndex = colorIndex,
                                             }));
}

QCoro::Task<> SchoolProvider::deleteSubject(QString id)
{
    m_subjects.removeIf([&](const Subject &subject) { return subject.id == id; });
    // The working copy's teachers and classes are values of their own, so removing the
    // references here is the in-place change; the save carries it into the active slot.
    for (Teacher &teacher : m_teachers) {
        teacher.subjectIds.removeOne(id);
        teacher.subjectCapacities.remove(id);
    }
    for (SchoolClass &schoolClass : m_classes)
        schoolClass.subjectAssignments.remove(id);
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::addTeacher(QString name, QStringList subjectIds,
                                         OrderedMap<std::int64_t> subjectCapacities)
{
    m_teachers.append(Teacher{
        .id = _newId(),
        .name = std::move(name),
        .subjectIds = std::move(subjectIds),
        .subjectCapacities = std::move(subjectCapacities),
    });
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::updateTeacher(QString id, QString name, QStringList subjectIds,
                                            OrderedMap<std::int64_t> subjectCapacities)
{
    return _replaced(replaceById(m_teachers, Teacher{
                                                 .id = std::move(id),
                                                 .name = std::move(name),
                                                 .subjectIds = std::move(subjectIds),
                                                 .subjectCapacities = std::move(subjectCapacities),
                                             }));
}

QCoro::Task<> SchoolProvider::deleteTeacher(QString id)
{
    m_teachers.removeIf([&](const Teacher &teacher) { return teacher.id == id; });
    for (SchoolClass &schoolClass : m_classes) {
        // First every share naming the teacher is removed, then every subject whose share list
        // became empty is dropped. For example, math shared by A and B keeps [B] when A goes; math
        // taught by A alone ends as [] and leaves subjectAssignments.
        for (auto &[subjectId, shares] : schoolClass.subjectAssignments)
            shares.removeIf([&](const SubjectTeacherSlot &share) { return share.teacherId == id; });
        schoolClass.subjectAssignments.removeIf(
            [](const QString &, const QList<SubjectTeacherSlot> &shares) {
                return shares.isEmpty();
            });
    }
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::addClass(QString name, SubjectAssignments subjectAssignments)
{
    m_classes.append(SchoolClass{
        .id = _newId(),
        .name = std::move(name),
        .subjectAssignments = std::move(subjectAssignments),
    });
    m_timetables = {};
    return _changed();
}

QCoro::Task<> SchoolProvider::updateClass(QString id, QString name,
                                          SubjectAssignments subjectAssignments)
{
    return _replaced(replaceById(m_classes, SchoolClass{
                                                .id = std::move(id),
                                                .name = std::move(name),
                                                .subjectAssignments = std::move(subjectAssignments),
                                            }));
}

QCoro::Task<> SchoolProvider::_replaced(bool found)
{
    // An update of an id that matches nothing changes nothing, so it neither notifies nor saves.
    if (!found)
        co_return;
    // Holding a shared pointer keeps the provider alive while this coroutine waits on _changed().
    const auto self = shared_from_this();
    m_timetables = {};
    co_await _changed();
}

QCoro::Task<> SchoolProvider::deleteClass(QString id)
{
    m_classes.removeIf([&](const SchoolClass &schoolClass) { return schoolClass.id == id; });
    // Only the deleted class's timetables go; those of other classes stay, unlike the other edits,
    // which clear them all.
    m_timetables.removeIf([&](const ClassTimetable &timetable) { return timetable.classId == id; });
    return _changed();
}
