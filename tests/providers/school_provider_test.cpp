/*
 * Tests SchoolProvider on top of SchoolFixture. Each test gets a provider from
 * makeProvider(openStore()) or loadSchool() and runs its coroutine edits to the end with
 * awaitTask. It then checks the in-memory lists, the fixture's notifications counter and, through
 * expectStoredWorkingCopy, what reached the store. Table-driven tests build a fresh provider for
 * every named case so that no edit leaks into the next case, and SCOPED_TRACE or a streamed name
 * marks the failing case. The cases fix which edits clear the generated timetables, what an
 * unknown id does, how deletes cascade, how remaining capacity and generation readiness come out,
 * and that list reads are independent copies.
 */
#include "school_fixture.h"

#include <timetable_generator.h>

#include <QUuid>

#include <functional>
#include <type_traits>
#include "await_task.h"

namespace {

using Edit = std::function<QCoro::Task<>(SchoolProvider &)>;

// Holds no members of its own; it only gives TEST_F a suite name, and every helper and id comes
// from SchoolFixture.
class SchoolProviderTest : public SchoolFixture
{
};

// Keeps list order, so one comparison checks both which timetables survived and their order; an
// empty input gives an empty list.
QStringList classIdsOf(const QList<ClassTimetable> &timetables)
{
    QStringList ids;
    for (const ClassTimetable &timetable : timetables)
        ids.append(timetable.classId);
    return ids;
}

TEST_F(SchoolProviderTest, ConstructionLogsItsLine)
{
    // Capture starts before the provider is built, so the exact-string comparison fails on any
    // output other than the constructor's single line.
    testing::internal::CaptureStdout();
    const auto provider = makeProvider(openStore());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SchoolProvider] constructor\n");
    // Before anything is loaded, the provider reports a default School and is not generating.
    EXPECT_EQ(provider->school(), School());
    EXPECT_FALSE(provider->isGenerating());
}

TEST_F(SchoolProviderTest, EveryEditNotifiesSavesAndClearsTheTimetablesExceptDeleteClass)
{
    // timetablesLeft lists the class ids expected to keep timetables, in order; empty means the
    // edit clears every timetable.
    struct Case
    {
        const char *name;
        Edit edit;
        QStringList timetablesLeft;
        std::function<void(const SchoolProvider &)> check;
    };
    const Case cases[] = {
        {"clearAll",
         [](SchoolProvider &p) { return p.clearAll(); },
         {},
         [](const SchoolProvider &p) {
             EXPECT_EQ(p.school(), School());
             EXPECT_TRUE(p.teachers().isEmpty() && p.subjects().isEmpty() && p.classes().isEmpty());
             // clearAll empties the school data but leaves the active slot id on the fixture's
             // slot.
             EXPECT_EQ(p.activeSlotId(), slotId);
         }},
        {"updateSchool",
         [](SchoolProvider &p) { return p.updateSchool(School{.name = QStringLiteral("Vale")}); },
         {},
         [](const SchoolProvider &p) { EXPECT_EQ(p.school().name, QStringLiteral("Vale")); }},
        {"addSubject",
         [](SchoolProvider &p) { return p.addSubject(QStringLiteral("Music"), 2, 7); },
         {},
         [](const SchoolProvider &p) {
             // The fixture has two subjects, so an add makes three; ASSERT ends the check before
             // last() is read from a shorter list.
             ASSERT_EQ(p.subjects().size(), 3);
             const Subject added = p.subjects().last();
             EXPECT_EQ(added.name, QStringLiteral("Music"));
             EXPECT_EQ(added.periodsPerWeek, 2);
             EXPECT_EQ(added.colorIndex, 7);
             // The new id must parse as a random-version UUID of the DCE variant.
             const QUuid uuid(added.id);
             EXPECT_EQ(uuid.version(), QUuid::Random);
             EXPECT_EQ(uuid.variant(), QUuid::DCE);
         }},
        {"updateSubject",
         [](SchoolProvider &p) { return p.updateSubject(art, QStringLiteral("Drawing"), 1, 4); },
         {},
         [](const SchoolProvider &p) {
             // The subject stays at index 1 with every field but its id replaced.
             EXPECT_EQ(p.subjects().at(1), (Subject{.id = art,
                                                    .name = QStringLiteral("Drawing"),
                                                    .periodsPerWeek = 1,
                                                    .colorIndex = 4}));
         }},
        {"deleteSubject",
         [](SchoolProvider &p) { return p.deleteSubject(art); },
         {},
         [](const SchoolProvider &p) { EXPECT_EQ(p.subjects().size(), 1); }},
        {"deleteSubject of an unknown id",
         [](SchoolProvider &p) { return p.deleteSubject(QStringLiteral("x")); },
         {},
         [](const SchoolProvider &p) { EXPECT_EQ(p.subjects().size(), 2); }},
        {"addTeacher",
         [](SchoolProvider &p) {
             // The arguments are name, subject ids and per-subject capacities: Cy teaches art with
             // a capacity of 3.
             return p.addTeacher(QStringLiteral("Cy"), {art}, {{art, 3}});
         },
         {},
         [](const SchoolProvider &p) {
             ASSERT_EQ(p.teachers().size(), 3);
             EXPECT_EQ(p.teachers().last().subjectCapacities, (OrderedMap<std::int64_t>{{art, 3}}));
         }},
        {"updateTeacher",
         [](SchoolProvider &p) { return p.updateTeacher(ann, QStringLiteral("Anne"), {art}, {}); },
         {},
         [](const SchoolProvider &p) {
             // An empty capacity map replaces ann's old capacities, so the stored teacher has only
             // id, name and subjectIds set.
             EXPECT_EQ(p.teachers().at(0),
                       (Teacher{.id = ann, .name = QStringLiteral("Anne"), .subjectIds = {art}}));
         }},
        {"deleteTeacher",
         [](SchoolProvider &p) { return p.deleteTeacher(bob); },
         {},
         [](const SchoolProvider &p) { EXPECT_EQ(p.teachers().size(), 1); }},
        {"addClass",
         [](SchoolProvider &p) {
             // Assignments map each subject to teacher shares; here bob takes art for 1 period.
             return p.addClass(QStringLiteral("D"), {{art, {{bob, 1}}}});
         },
         {},
         [](const SchoolProvider &p) { EXPECT_EQ(p.classes().last().name, QStringLiteral("D")); }},
        {"updateClass",
         [](SchoolProvider &p) { return p.updateClass(classB, QStringLiteral("B2"), {}); },
         {},
         [](const SchoolProvider &p) {
             // An empty assignment map leaves class B with only its id and new name.
             EXPECT_EQ(p.classes().at(1),
                       (SchoolClass{.id = classB, .name = QStringLiteral("B2")}));
         }},
        {"deleteClass keeps the other classes' timetables in order",
         [](SchoolProvider &p) { return p.deleteClass(classB); },
         {classA, classC},
         [](const SchoolProvider &p) { EXPECT_EQ(p.classes().size(), 2); }},
        {"deleteClass of an unknown id",
         [](SchoolProvider &p) { return p.deleteClass(QStringLiteral("x")); },
         {classA, classB, classC},
         [](const SchoolProvider &p) { EXPECT_EQ(p.classes().size(), 3); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the expected count of 1 below belongs to this case's edit alone.
        notifications = 0;
        const auto provider = loadSchool();
        // Every case starts from three timetables, one per class.
        ASSERT_EQ(provider->timetables().size(), 3);

        awaitTask(c.edit(*provider));

        EXPECT_EQ(notifications, 1);
        // This is the rule the test name states: every edit but deleteClass clears all timetables.
        // deleteClass drops only the deleted class's timetable and keeps the rest in order, and an
        // unknown id keeps all three.
        EXPECT_EQ(classIdsOf(provider->timetables()), c.timetablesLeft);
        c.check(*provider);
        expectStoredWorkingCopy(*provider);
    }
}

TEST_F(SchoolProviderTest, UpdateOfAnUnknownIdNeitherNotifiesNorSaves)
{
    // Only the update methods appear here, because the add, clear and delete edits notify and save
    // even for an unknown id.
    const std::pair<const char *, Edit> cases[] = {
        {"updateSubject",
         [](SchoolProvider &p) {
             return p.updateSubject(QStringLiteral("x"), QStringLiteral("n"), 1, 1);
         }},
        {"updateTeacher",
         [](SchoolProvider &p) {
             return p.updateTeacher(QStringLiteral("x"), QStringLiteral("n"), {}, {});
         }},
        {"updateClass",
         [](SchoolProvider &p) {
             return p.updateClass(QStringLiteral("x"), QStringLiteral("n"), {});
         }},
    };
    for (const auto &[name, edit] : cases) {
        SCOPED_TRACE(name);
        notifications = 0;
        const auto provider = loadSchool();
        // The file's bytes are taken before the edit, so any write that changes the file fails the
        // case.
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        auto task = edit(*provider);
        // The task is already complete when it is returned, so the update finished without
        // suspending.
        EXPECT_TRUE(task.isReady());
        awaitTask(task);

        EXPECT_EQ(notifications, 0);
        EXPECT_EQ(provider->timetables().size(), 3);
        // The same QFile is reopened after its earlier close to read the bytes again.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

TEST_F(SchoolProviderTest, DeleteSubjectRemovesEveryReferenceToIt)
{
    const auto provider = loadSchool();
    awaitTask(provider->deleteSubject(maths));

    const QList<Teacher> teachers = provider->teachers();
    // ann taught only maths, so she is left with no subjects and no capacities, while bob keeps
    // just art.
    EXPECT_EQ(teachers[0].subjectIds, QStringList());
    EXPECT_TRUE(teachers[0].subjectCapacities.isEmpty());
    EXPECT_EQ(teachers[1].subjectIds, QStringList{art});
    EXPECT_EQ(teachers[1].subjectCapacities.keys(), QStringList{art});
    const QList<SchoolClass> classes = provider->classes();
    EXPECT_EQ(classes[0].subjectAssignments.keys(), QStringList{art});
    // Class B's only assignment was maths, so it is left with none; the other two keep only art.
    EXPECT_TRUE(classes[1].subjectAssignments.isEmpty());
    EXPECT_EQ(classes[2].subjectAssignments.keys(), QStringList{art});
    expectStoredWorkingCopy(*provider);
}

TEST_F(SchoolProviderTest, DeleteTeacherRemovesTheirSharesAndSubjectsLeftWithoutTeacher)
{
    const auto provider = loadSchool();
    awaitTask(provider->deleteTeacher(ann));

    EXPECT_EQ(provider->teachers().size(), 1);
    const QList<SchoolClass> classes = provider->classes();
    // Each class keeps only bob's shares, and a subject whose shares were all ann's leaves the
    // class instead of staying with an empty share list.
    EXPECT_EQ(classes[0].subjectAssignments, (SubjectAssignments{{art, {{bob, 2}}}}));
    EXPECT_EQ(classes[1].subjectAssignments, (SubjectAssignments{{maths, {{bob, 1}}}}));
    EXPECT_EQ(classes[2].subjectAssignments, (SubjectAssignments{{art, {{bob, 2}}}}));
    expectStoredWorkingCopy(*provider);
}

TEST_F(SchoolProviderTest, TeacherRemainingCapacity)
{
    const auto provider = loadSchool();
    const struct
    {
        const char *name;
        QString teacher;
        QString subject;
        std::optional<QString> leftOut;
        // expected is nullopt when there is no capacity to count from: no capacity entry for the
        // subject, a capacity below 1, or an unknown teacher. Otherwise leftOut names a class
        // whose periods are not counted. Leaving out class A gives 3 and counting everything gives
        // -1, so ann teaches 4 maths periods in class A; an unknown class excludes nothing and
        // also gives -1.
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"leaving out class A", ann, maths, classA, 3},
        {"counting every class", ann, maths, std::nullopt, -1},
        {"leaving out an unknown class", ann, maths, QStringLiteral("x"), -1},
        {"a subject without capacity", ann, art, std::nullopt, std::nullopt},
        {"a capacity below 1", bob, art, std::nullopt, std::nullopt},
        {"an unknown teacher", QStringLiteral("x"), maths, std::nullopt, std::nullopt},
    };
    // The streamed case name labels failures, since this loop uses no SCOPED_TRACE.
    for (const auto &c : cases)
        EXPECT_EQ(provider->teacherRemainingCapacity(c.teacher, c.subject, c.leftOut), c.expected)
            << c.name;
}

TEST_F(SchoolProviderTest, CanGenerateTimetable)
{
    using Change = std::function<void(TimetableSlot &)>;
    const struct
    {
        const char *name;
        Change change;
        bool expected;
    } cases[] = {
        {"complete school", [](TimetableSlot &) {}, true},
        {"a class without subjects",
         [](TimetableSlot &s) { s.classes.append(SchoolClass{.id = QStringLiteral("c-d")}); },
         false},
        {"a class whose only share has 0 periods",
         [](TimetableSlot &s) {
             // A share of 0 periods still gives the class a subject, so generation stays allowed.
             s.classes[2].subjectAssignments = {{art, {{bob, 0}}}};
         },
         true},
        {"an unnamed school", [](TimetableSlot &s) { s.school.name.clear(); }, false},
        {"a name of blanks", [](TimetableSlot &s) { s.school.name = QStringLiteral("  "); }, true},
        {"no subjects", [](TimetableSlot &s) { s.subjects.clear(); }, false},
        {"no teachers", [](TimetableSlot &s) { s.teachers.clear(); }, false},
        {"no classes", [](TimetableSlot &s) { s.classes.clear(); }, false},
    };
    // A provider that has loaded nothing cannot generate.
    EXPECT_FALSE(makeProvider(openStore())->canGenerateTimetable());
    for (const auto &c : cases) {
        // Each case changes its own copy of the fixture slot, so changes never add up across
        // cases.
        TimetableSlot slot = schoolSlot();
        c.change(slot);
        EXPECT_EQ(loadSchool(slot)->canGenerateTimetable(), c.expected) << c.name;
    }
}

TEST_F(SchoolProviderTest, ListReadsAreCopiesThatLaterEditsDoNotChange)
{
    // Both reads must be declared with a const return type, so a caller cannot edit the returned
    // list in place.
    static_assert(std::is_const_v<decltype(std::declval<SchoolProvider &>().teachers())>);
    static_assert(std::is_const_v<decltype(std::declval<SchoolProvider &>().slots())>);
    const auto provider = loadSchool();
    // These copies are taken before the edits. Afterwards they still show two teachers, ann on
    // maths, two subjects and three timetables, while the provider itself has three teachers.
    const QList<Teacher> teachers = provider->teachers();
    const QList<Subject> subjects = provider->subjects();
    const QList<ClassTimetable> timetables = provider->timetables();

    awaitTask(provider->addTeacher(QStringLiteral("Cy"), {}, {}));
    awaitTask(provider->deleteSubject(maths));

    EXPECT_EQ(teachers.size(), 2);
    EXPECT_EQ(teachers[0].subjectIds, QStringList{maths});
    EXPECT_EQ(subjects.size(), 2);
    EXPECT_EQ(timetables.size(), 3);
    EXPECT_EQ(provider->teachers().size(), 3);
}

TEST_F(SchoolProviderTest, GetTimetableForClass)
{
    const auto provider = loadSchool();
    // Class B's stored timetable is a single maths lesson with bob; an unknown id gives nullopt.
    EXPECT_EQ(provider->getTimetableForClass(classB), oneLesson(classB, maths, bob));
    EXPECT_EQ(provider->getTimetableForClass(QStringLiteral("x")), std::nullopt);
}

} // namespace
