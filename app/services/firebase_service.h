#pragma once

#include "collection_reference.h"
#include "document_reference.h"
#include "firestore.h"
#include "school.h"
#include "school_class.h"
#include "subject.h"
#include "teacher.h"
#include "timetable.h"
#include "timetable_slot.h"
#include "user_account.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The older per-user documents of the collection "data", read together.
struct OlderData
{
    School school;
    QList<Teacher> teachers;
    QList<Subject> subjects;
    QList<SchoolClass> classes;
    QList<ClassTimetable> timetables;
};

// One slot document as read, with the store's time of its last write.
struct CloudSlot
{
    TimetableSlot slot;
    Timestamp updateTime;
};

// The user's slot documents as one read found them.
struct CloudSlotList
{
    // Newest `updatedAt` first.
    QList<CloudSlot> slots;
    // Documents that exist but are not readable slots (written elsewhere): their ids.
    QStringList unreadableIds;
    // The read itself failed; then the lists are empty.
    bool failed = false;
};

// One slot document: absent, present and readable, or present and unreadable (slot empty).
struct CloudSlotDocument
{
    bool exists = false;
    std::optional<TimetableSlot> slot;
    std::optional<Timestamp> updateTime;
};

// The app's only access to the cloud store: a user's profile document "users/<uid>", the slot
// documents under it in "slots", and the older documents in "data". Reads never fail: they answer
// an empty list or none. Writes and the delete pass the store's error on.
// Every operation takes its arguments by value and touches the service only before its first
// wait, so the service may be destroyed while operations are still under way.
class FirebaseService
{
public:
    explicit FirebaseService(Firestore firestore);

    // Called whenever a slot operation of this service, or of a copy of it, got the store's
    // successful answer: a sign that the store can be reached. Shared by all the copies.
    using AnsweredListener = std::function<void()>;
    void setAnsweredListener(AnsweredListener listener) { *m_answered = std::move(listener); }

    // Answers the document's update time after the write; refused as the precondition says.
    QCoro::Task<Timestamp> saveSlot(QString uid, TimetableSlot slot, WritePrecondition precondition = {});
    // Newest `updatedAt` first; a document that is not a readable slot is left out.
    QCoro::Task<QList<TimetableSlot>> loadSlots(QString uid);
    // The same read, with each document's update time and the ids of the unreadable ones.
    QCoro::Task<CloudSlotList> loadCloudSlots(QString uid);
    // Fails with the store's error when the read fails.
    QCoro::Task<CloudSlotDocument> loadSlot(QString uid, QString id);
    QCoro::Task<> deleteSlot(QString uid, QString id, WritePrecondition precondition = {});
    // None when the older "school" document is missing or anything in the five is unreadable.
    QCoro::Task<std::optional<OlderData>> loadAllData(QString uid);
    QCoro::Task<> saveProfile(QString uid, UserAccount account);

    // The size of the slot's cloud document as the store counts it against its limit of 1 MiB:
    // the document name, each field's name and value (texts as their UTF-8 bytes plus one), and
    // 32 bytes more.
    static qint64 slotDocumentSize(const QString &uid, const TimetableSlot &slot);
    QCoro::Task<std::optional<UserAccount>> loadProfile(QString uid);

private:
    // The uid must be a single path segment; anything else throws PlatformException
    // "invalid-argument" rather than naming another document.
    DocumentReference _userDoc(const QString &uid) const;
    CollectionReference _slotsCol(const QString &uid) const;

    Firestore firestore;
    std::shared_ptr<AnsweredListener> m_answered = std::make_shared<AnsweredListener>();
};
