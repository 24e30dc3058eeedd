/*
 * Builds the school data holder and implements its reads, timetable generation, disposal and the
 * tail shared by edits. Only create can make the private passkey the constructor takes, so every
 * holder is owned by a shared pointer; coroutines then take shared_from_this so that the holder
 * outlives their suspensions. Generation and each edit notify listeners first, then await a save
 * of the active slot.
 */
#include "school_provider.h"

#include "cloud_write_queue.h"
#include "slot_list_encoder.h"

#include <key_value_store.h>
#include <timetable_generator.h>

#include <QCoroTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <exception>

std::shared_ptr<SchoolProvider> SchoolProvider::create(std::shared_ptr<KeyValueStore> store,
                                                       SchoolProviderSettings settings)
{
    return std::make_shared<SchoolProvider>(Passkey{}, std::move(store), settings);
}

SchoolProvider::SchoolProvider(Passkey, std::shared_ptr<KeyValueStore> store,
                               SchoolProviderSettings settings)
    : m_store(std::move(store)), m_settings(settings), m_cloudWrites(CloudWriteQueue::create()),
      m_slotEncoder(std::make_shared<SlotListEncoder>())
{
    std::printf("[SchoolProvider] constructor\n");
    std::fflush(stdout);
}

SchoolProvider::~SchoolProvider() = default;

std::optional<ClassTimetable> SchoolProvider::getTimetableForClass(const QString &classId) const
{
    // The first timetable for the class is answered, as a copy.
    const auto it =
        std::find_if(m_timetables.cbegin(), m_timetables.cend(),
                     [&](const ClassTimetable &timetable) { return timetable.classId == classId; });
    if (it == m_timetables.cend())
        return std::nullopt;
    return *it;
}

std::optional<std::int64_t>
SchoolProvider::teacherRemainingCapacity(const QString &teacherId, const QString &subjectId,
                                         const std::optional<QString> &leftOutClassId) const
{
    const auto teacher = std::find_if(m_teachers.cbegin(), m_teachers.cend(),
                                      [&](const Teacher &t) { return t.id == teacherId; });
    if (teacher == m_teachers.cend())
        return std::nullopt;
    const std::optional<std::int64_t> capacity = teacher->capacityFor(subjectId);
    if (!capacity)
        return std::nullopt;

    // Example: capacity 10 for the subject, with class A giving this teacher 4 periods and class B
    // 3; with B left out the answer is 10 - 4 = 6. Over-assignment gives a negative number.
    std::int64_t used = 0;
    for (const SchoolClass &schoolClass : m_classes) {
        if (leftOutClassId && schoolClass.id == *leftOutClassId)
            continue;
        // A class that does not teach the subject has no entry and uses nothing.
        const QList<SubjectTeacherSlot> *shares = schoolClass.subjectAssignments.find(subjectId);
        if (!shares)
            continue;
        for (const SubjectTeacherSlot &share : *shares)
            if (share.teacherId == teacherId)
                used += share.periods;
    }
    return *capacity - used;
}

bool SchoolProvider::canGenerateTimetable() const
{
    if (m_school.name.isEmpty() || m_teachers.isEmpty() || m_subjects.isEmpty() ||
        m_classes.isEmpty())
        return false;
    return std::all_of(m_classes.cbegin(), m_classes.cend(), [](const SchoolClass &schoolClass) {
        return !schoolClass.subjectAssignments.isEmpty();
    });
}

QCoro::Task<> SchoolProvider::generateTimetable()
{
    const auto self = shared_from_this();
    m_isGenerating = true;
    notifyListeners();
    co_await QCoro::sleepFor(m_settings.generationPause);

    // The inputs are read only now, so that edits made during the pause are included.
    QList<ClassTimetable> generated;
    try {
        generated = TimetableGenerator::generate(m_classes, m_school, m_subjects, m_teachers);
    } catch (...) {
        m_isGenerating = false;
        notifyListeners();
        throw;
    }
    m_timetables = std::move(generated);
    m_isGenerating = false;
    notifyListeners();

    // The timetables are generated and shown whether or not they reached the store; the next
    // save writes them again, so a failure here is only logged.
    try {
        co_await _save(SaveKind::Explicit);
    } catch (const std::exception &error) {
        std::printf("[SchoolProvider] Save after generation failed: %s\n", error.what());
        std::fflush(stdout);
    }
}

void SchoolProvider::dispose()
{
    m_disposed = true;
    ChangeNotifier::dispose();
}

QString SchoolProvider::_newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<> SchoolProvider::_changed()
{
    // The reference keeps the holder alive until the awaited save ends, even if every other owner
    // lets go.
    const auto self = shared_from_this();
    notifyListeners();
    co_await _save(SaveKind::Explicit);
}
