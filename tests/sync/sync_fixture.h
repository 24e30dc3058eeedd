#pragma once

#include <account_provider.h>
#include <cloud_write_queue.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>
#include <key_value_store.h>
#include <school_provider.h>

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include "await_task.h"

// Sees whether the holder still has cloud writes under way, or local writes, which the cloud
// writes that follow them wait for.
class SchoolProviderProbe
{
public:
    static bool cloudWritesUnderWay(const SchoolProvider &school)
    {
        return school.m_cloudWrites->busy() || school.m_storeWritesUnderWay > 0;
    }
};

// A signed-in user on one machine: the account holder over the real Auth emulator, and school
// holders whose saved timetables synchronise with the Firestore emulator.
class SyncFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = CloudTestStack::missingEmulators();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        email = CloudTestStack::uniqueEmail();
        uid = awaitTask(stack.auth()->createUserWithEmailAndPassword(email, password)).uid;
        // Its own profile load is far off, so only the school holder touches the cloud here.
        account = AccountProvider::create(stack.auth(), FirebaseService(stack.firestore()),
                                          stack.store(),
                                          AccountProviderSettings{.profileLoadDelay = std::chrono::minutes(1)});
    }

    // A school holder over the stack's store holding the given slots, loaded, with its
    // notifications counted. Its cloud access goes through firestore (the stack's by default).
    std::shared_ptr<SchoolProvider> makeSchool(const QList<TimetableSlot> &local, const QString &activeId,
                                               std::optional<Firestore> firestore = std::nullopt)
    {
        if (!local.isEmpty()) {
            awaitTask(stack.store()->setString(QStringLiteral("slots"), TimetableSlot::listToJson(local)));
            awaitTask(stack.store()->setString(QStringLiteral("activeSlotId"), activeId));
        }
        auto school = SchoolProvider::create(stack.store(), FirebaseService(firestore.value_or(stack.firestore())),
                                             settings());
        awaitTask(school->loadData());
        school->addListener([this] { ++notifications; });
        school->setCloudNoticeListener([this](const QString &message, SchoolProvider::NoticeKind kind) {
            notices << message;
            if (kind == SchoolProvider::NoticeKind::Failure)
                failures << message;
        });
        return school;
    }

    SchoolProviderSettings settings() const
    {
        return SchoolProviderSettings{.syncDelay = syncDelay,
                                      .cloudRetryFirst = cloudRetryFirst,
                                      .cloudRetryLongest = std::max(cloudRetryFirst, std::chrono::milliseconds(400))};
    }

    // The next start of the program on the machine of `machine`: a holder over a fresh reader of
    // the same store file, loaded, whose notices are collected too.
    std::shared_ptr<SchoolProvider> restart(const CloudTestStack &machine, std::optional<Firestore> firestore = std::nullopt)
    {
        // The program ends only once its store has written everything queued.
        machine.store()->finishWrites();
        auto school = SchoolProvider::create(std::make_shared<KeyValueStore>(machine.store()->filePath()),
                                             FirebaseService(firestore.value_or(machine.firestore())), settings());
        awaitTask(school->loadData());
        school->setCloudNoticeListener([this](const QString &message, SchoolProvider::NoticeKind kind) {
            notices << message;
            if (kind == SchoolProvider::NoticeKind::Failure)
                failures << message;
        });
        return school;
    }

    // Another machine signed in to the same account, with a data folder of its own.
    struct Machine
    {
        std::unique_ptr<CloudTestStack> stack;
        std::shared_ptr<AccountProvider> account;
    };
    Machine otherMachine()
    {
        Machine machine{std::make_unique<CloudTestStack>(), nullptr};
        awaitTask(machine.stack->auth()->signInWithEmailAndPassword(email, password));
        machine.account = AccountProvider::create(machine.stack->auth(), FirebaseService(machine.stack->firestore()),
                                                  machine.stack->store(),
                                                  AccountProviderSettings{.profileLoadDelay = std::chrono::minutes(1)});
        return machine;
    }

    std::optional<TimetableSlot> cloudSlot(const QString &id)
    {
        for (const TimetableSlot &slot : cloudSlots())
            if (slot.id == id)
                return slot;
        return std::nullopt;
    }

    // A holder without local slots that has synchronised with the given cloud slots.
    std::shared_ptr<SchoolProvider> syncedWithCloud(const QList<TimetableSlot> &inCloud)
    {
        seedCloud(inCloud);
        auto school = makeSchool({}, {});
        school->setAccountProvider(account);
        EXPECT_TRUE(waitUntil([&] { return notifications >= 1; }));
        return school;
    }

public:
    static TimetableSlot slotNamed(const QString &name, int minutesAgo)
    {
        const QDateTime at = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        return TimetableSlot{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                             .name = name,
                             .createdAt = at,
                             .updatedAt = at,
                             .school = School{.name = name},
                             .subjects = {Subject{.id = QStringLiteral("s-") + name, .name = name}}};
    }

    static QStringList idsOf(const QList<TimetableSlot> &slots)
    {
        QStringList ids;
        for (const TimetableSlot &slot : slots)
            ids << slot.id;
        return ids;
    }

protected:

    void seedCloud(const QList<TimetableSlot> &slots)
    {
        for (const TimetableSlot &slot : slots)
            awaitTask(cloud.saveSlot(uid, slot));
    }
    QList<TimetableSlot> cloudSlots() { return awaitTask(cloud.loadSlots(uid)); }

    // The older per-user documents a previous version of the app kept.
    void seedOlderDocuments(const QString &schoolName)
    {
        const auto data = stack.firestore().collection(QStringLiteral("users")).doc(uid).collection(QStringLiteral("data"));
        const QVariantMap school{{QStringLiteral("name"), schoolName},
                                 {QStringLiteral("timetableName"), QStringLiteral("Autumn")},
                                 {QStringLiteral("numberOfDays"), qint64(5)},
                                 {QStringLiteral("periodsPerDay"), qint64(6)}};
        const QVariantMap teacher{{QStringLiteral("id"), QStringLiteral("t1")}, {QStringLiteral("name"), QStringLiteral("Ada")}};
        awaitTask(data.doc(QStringLiteral("school")).set({{QStringLiteral("data"), school}}));
        awaitTask(data.doc(QStringLiteral("teachers")).set({{QStringLiteral("list"), QVariantList{teacher}}}));
    }

    CloudTestStack stack;
    FirebaseService cloud = FirebaseService(stack.firestore());
    QString email;
    QString uid;
    std::shared_ptr<AccountProvider> account;
    int notifications = 0;
    QStringList notices;
    // The notices that tell of something the holder could not do.
    QStringList failures;
    std::chrono::milliseconds syncDelay{50};
    std::chrono::milliseconds cloudRetryFirst{100};
    const QString password = QStringLiteral("correct horse 42");
};
