#pragma once

#include <account_provider.h>
#include <cloud_write_queue.h>
#include <cloud_test_stack.h>
#include "firestore_relay.h"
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
#include <vector>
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

    // Every holder ends with its test, while the plug-ins it calls are still there: nothing it
    // has waiting may reach them afterwards, in the next test or once they are gone.
    void TearDown() override
    {
        for (const std::shared_ptr<SchoolProvider> &school : holders)
            if (!school->disposed())
                school->dispose();
        if (account && !account->disposed())
            account->dispose();
    }

    // Ends the holder with the test.
    std::shared_ptr<SchoolProvider> kept(std::shared_ptr<SchoolProvider> school)
    {
        holders.push_back(school);
        return school;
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
        auto school = kept(SchoolProvider::create(stack.store(), FirebaseService(firestore.value_or(stack.firestore())),
                                                  settings()));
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
        auto school = kept(SchoolProvider::create(std::make_shared<KeyValueStore>(machine.store()->filePath()),
                                                  FirebaseService(firestore.value_or(machine.firestore())), settings()));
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

    // Signs a second user up on this machine and signs the first back in.
    struct OtherUser
    {
        QString email;
        QString uid;
    };
    OtherUser signUpAnotherUser()
    {
        OtherUser other{CloudTestStack::uniqueEmail(), {}};
        awaitTask(stack.auth()->signOut());
        other.uid = awaitTask(stack.auth()->createUserWithEmailAndPassword(other.email, password)).uid;
        awaitTask(stack.auth()->signOut());
        awaitTask(stack.auth()->signInWithEmailAndPassword(email, password));
        return other;
    }

    // Signs the user out and the one with `userEmail` in, telling the holder after each step.
    void switchUser(SchoolProvider &school, const QString &userEmail)
    {
        awaitTask(stack.auth()->signOut());
        school.setAccountProvider(account);
        awaitTask(stack.auth()->signInWithEmailAndPassword(userEmail, password));
        school.setAccountProvider(account);
    }

    // A holder synchronised with `inCloud` whose edit of that slot the cloud never got: the
    // relay it goes through refuses writes from then on.
    std::shared_ptr<SchoolProvider> withUnsentEdit(FirestoreRelay &relay, const TimetableSlot &inCloud,
                                                   const QString &schoolName)
    {
        seedCloud({inCloud});
        auto school = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
        school->setAccountProvider(account);
        EXPECT_TRUE(waitUntil([&] { return school->activeSlotId() == inCloud.id; }));
        relay.failWrites();
        awaitTask(school->updateSchool(School{.name = schoolName}));
        EXPECT_TRUE(waitUntil([&] { return relay.failedWrites() >= 1; }));
        return school;
    }

    // The next start after a sync with `inCloud`, through the relay, once the user is known:
    // its synchronisation starts later, its read is answered only on releaseAnswers and its
    // uploads wait for release. Edits made now come before the synchronisation.
    std::shared_ptr<SchoolProvider> restartedWithSyncAhead(FirestoreRelay &relay, const TimetableSlot &inCloud)
    {
        syncedWithCloud({inCloud})->dispose();
        syncDelay = std::chrono::milliseconds(1500);
        auto school = restart(stack, Firestore(relay.messenger(), stack.appName()));
        relay.hold(QStringLiteral("DocumentReference#set"));
        relay.holdAnswers(QStringLiteral("Query#get"));
        school->setAccountProvider(account);
        return school;
    }

    // For a holder from restartedWithSyncAhead after one edit: the synchronisation's read is
    // served while the edit's upload still waits, and its answer is taken over only once the
    // cloud has confirmed the upload. True once the holder has taken the answer over.
    bool answerTakenAfterTheUploadWasConfirmed(FirestoreRelay &relay, SchoolProvider &school)
    {
        EXPECT_TRUE(waitUntil([&] { return relay.heldCalls() == 1; }));
        EXPECT_EQ(relay.answered(QStringLiteral("Query#get")) + relay.heldAnswers(), 0)
            << "the edit came after the synchronisation had started";
        if (!waitUntil([&] { return relay.heldAnswers() == 1; }))
            return false;
        relay.release();
        if (!waitUntil([&] {
                return relay.answered(QStringLiteral("DocumentReference#set")) >= 1 &&
                       !SchoolProviderProbe::cloudWritesUnderWay(school);
            }))
            return false;
        const auto synced = std::make_shared<int>(0);
        school.addListener([synced] { ++*synced; });
        relay.releaseAnswers();
        return waitUntil([&] { return *synced >= 1; });
    }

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
    std::vector<std::shared_ptr<SchoolProvider>> holders;
    int notifications = 0;
    QStringList notices;
    // The notices that tell of something the holder could not do.
    QStringList failures;
    std::chrono::milliseconds syncDelay{50};
    std::chrono::milliseconds cloudRetryFirst{100};
    const QString password = QStringLiteral("correct horse 42");
};
