#include "school_fixture.h"

#include <timetable_generator.h>

#include <stdexcept>
#include "await_task.h"

namespace {

class SchoolProviderGenerationTest : public SchoolFixture
{
protected:
    // Whether the holder reported itself busy at each notification.
    QList<bool> seenGenerating;
    void recordGenerating(const std::shared_ptr<SchoolProvider> &provider)
    {
        provider->addListener(
            [this, raw = provider.get()] { seenGenerating.append(raw->isGenerating()); });
    }
};

std::string messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    }
}

TEST_F(SchoolProviderGenerationTest, GeneratesForEveryClassInOrderAndSaves)
{
    const auto provider = loadSchool();
    recordGenerating(provider);

    auto task = provider->generateTimetable();
    EXPECT_TRUE(provider->isGenerating());
    EXPECT_FALSE(task.isReady());
    awaitTask(task);

    EXPECT_FALSE(provider->isGenerating());
    EXPECT_EQ(seenGenerating, (QList<bool>{true, false}));
    const QList<ClassTimetable> timetables = provider->timetables();
    ASSERT_EQ(timetables.size(), 3);
    EXPECT_EQ(timetables[0].classId, classA);
    EXPECT_EQ(timetables[2].classId, classC);
    expectStoredWorkingCopy(*provider);
}

TEST_F(SchoolProviderGenerationTest, GeneratorErrorReachesTheCallerAndKeepsTheOldTimetables)
{
    // No days in the week while classes have periods to place.
    const TimetableSlot slot = schoolSlot(0);
    const auto provider = loadSchool(slot);
    recordGenerating(provider);
    std::string direct;
    try {
        TimetableGenerator::generate(slot.classes, slot.school, slot.subjects, slot.teachers);
    } catch (const TimetableGenerationError &e) {
        direct = e.what();
    }
    ASSERT_FALSE(direct.empty());

    auto task = catchError(provider->generateTimetable());
    EXPECT_TRUE(provider->isGenerating());
    const std::exception_ptr error = awaitTask(task).error;

    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), TimetableGenerationError);
    EXPECT_EQ(messageOf(error), direct);
    EXPECT_FALSE(provider->isGenerating());
    EXPECT_EQ(seenGenerating, (QList<bool>{true, false}));
    EXPECT_EQ(provider->timetables(), slot.timetables);
    EXPECT_EQ(storedSlots().at(0).timetables, slot.timetables);
}

TEST_F(SchoolProviderGenerationTest, EditDuringThePauseIsIncludedInTheGeneration)
{
    const auto provider = loadSchool();
    auto task = provider->generateTimetable();
    awaitTask(provider->addClass(QStringLiteral("D"), {{art, {{bob, 1}}}}));
    EXPECT_TRUE(provider->timetables().isEmpty());
    awaitTask(task);
    ASSERT_EQ(provider->timetables().size(), 4);
    EXPECT_EQ(provider->timetables().last().classId, provider->classes().last().id);
}

TEST_F(SchoolProviderGenerationTest, RunningOperationKeepsTheHolderAliveAfterItsOwnerLetsGo)
{
    auto provider = loadSchool(schoolSlot(0));
    const std::weak_ptr<SchoolProvider> watch = provider;
    auto task = catchError(provider->generateTimetable());
    provider.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(awaitTask(task).error);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SchoolProviderGenerationTest, DisposeDuringThePauseStopsNotifications)
{
    const auto provider = loadSchool(schoolSlot(0));
    auto task = catchError(provider->generateTimetable());
    EXPECT_EQ(notifications, 1);
    provider->dispose();
    EXPECT_TRUE(provider->disposed());
    EXPECT_TRUE(awaitTask(task).error);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(provider->hasListeners());
}

} // namespace
