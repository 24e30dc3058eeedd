/*
 * SchoolFixture builds one slot with three classes, two subjects, two teachers and a one-lesson
 * timetable for each class. loadSchool writes it to the store as the only, active slot before
 * loading a provider from the file. Tests then change the provider and call
 * expectStoredWorkingCopy to compare what a fresh store reads with the provider's school, classes,
 * subjects, teachers and timetables.
 */
#pragma once

#include "provider_test_support.h"

#include <timetable.h>
#include "await_task.h"

// A small school stored as the one active slot, with a generated-looking timetable per class:
// Ann teaches Maths (capacity 6) with 4 periods in A and 3 in B; Bob teaches Maths and Art.
class SchoolFixture : public ProviderFixture
{
protected:
    // These ids are shared by the slot's classes, assignments, teachers and timetables, so each
    // reference resolves inside the slot.
    static inline const QString maths = QStringLiteral("s-maths");
    static inline const QString art = QStringLiteral("s-art");
    static inline const QString ann = QStringLiteral("t-ann");
    static inline const QString bob = QStringLiteral("t-bob");
    static inline const QString classA = QStringLiteral("c-a");
    static inline const QString classB = QStringLiteral("c-b");
    static inline const QString classC = QStringLiteral("c-c");
    static inline const QString slotId = QStringLiteral("slot-1");

    // A timetable holding a single entry, on day 0 in period 0.
    static ClassTimetable oneLesson(const QString &classId, const QString &subjectId,
                                    const QString &teacherId)
    {
        return ClassTimetable{
            .classId = classId,
            .entries = {{TimetableEntry{
                .day = 0, .period = 0, .subjectId = subjectId, .teacherId = teacherId}}}};
    }

    static TimetableSlot schoolSlot(std::int64_t numberOfDays = 5)
    {
        // Three days before now, so a time stamped during the test differs from it; updatedAt
        // starts equal to it.
        const QDateTime made = QDateTime::currentDateTime().addDays(-3);
        // `ann` has 4 + 3 = 7 maths periods across A and B against a maths capacity of 6, and
        // `bob` holds art at capacity 0 while A and C each need 2. Class B's single lesson is
        // taught by `bob`, who has 1 maths period there.
        return TimetableSlot{
            .id = slotId,
            .name = QStringLiteral("Hill School"),
            .createdAt = made,
            .updatedAt = made,
            .school = School{.name = QStringLiteral("Hill School"), .numberOfDays = numberOfDays},
            .classes =
                {
                    SchoolClass{.id = classA,
                                .name = QStringLiteral("A"),
                                .subjectAssignments = {{maths, {{ann, 4}}}, {art, {{bob, 2}}}}},
                    SchoolClass{.id = classB,
                                .name = QStringLiteral("B"),
                                .subjectAssignments = {{maths, {{ann, 3}, {bob, 1}}}}},
                    SchoolClass{.id = classC,
                                .name = QStringLiteral("C"),
                                .subjectAssignments = {{art, {{bob, 2}}}}},
                },
            .subjects = {Subject{.id = maths, .name = QStringLiteral("Maths")},
                         Subject{.id = art, .name = QStringLiteral("Art")}},
            .teachers = {Teacher{.id = ann,
                                 .name = QStringLiteral("Ann"),
                                 .subjectIds = {maths},
                                 .subjectCapacities = {{maths, 6}}},
                         Teacher{.id = bob,
                                 .name = QStringLiteral("Bob"),
                                 .subjectIds = {maths, art},
                                 .subjectCapacities = {{art, 0}}}},
            .timetables = {oneLesson(classA, maths, ann), oneLesson(classB, maths, bob),
                           oneLesson(classC, art, bob)},
        };
    }

    // Stores the slot, loads it into a new holder and starts counting notifications.
    std::shared_ptr<SchoolProvider> loadSchool(const TimetableSlot &slot = schoolSlot())
    {
        // Both keys are written and awaited before the provider exists, so loadData finds this
        // slot active. Counting starts after loading, so the load's own notifications are not in
        // `notifications`.
        auto store = openStore();
        awaitTask(
            store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({slot})));
        awaitTask(store->setString(QStringLiteral("activeSlotId"), slot.id));
        auto provider = makeProvider(std::move(store));
        awaitTask(provider->loadData());
        countNotifications(*provider);
        return provider;
    }

    // The active slot as a fresh store reads it holds exactly the working copy.
    void expectStoredWorkingCopy(const SchoolProvider &provider) const
    {
        const QList<TimetableSlot> stored = storedSlots();
        // A failed size check ends only this helper, which skips the field comparisons that
        // follow.
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].school, provider.school());
        EXPECT_EQ(stored[0].classes, provider.classes());
        EXPECT_EQ(stored[0].subjects, provider.subjects());
        EXPECT_EQ(stored[0].teachers, provider.teachers());
        EXPECT_EQ(stored[0].timetables, provider.timetables());
    }
};
