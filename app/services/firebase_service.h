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

#include <qcoro/qcorotask.h>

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

// The app's only access to the cloud store: a user's profile document "users/<uid>", the slot
// documents under it in "slots", and the older documents in "data". Reads never fail: they answer
// an empty list or none. Writes and the delete pass the store's error on.
// Every operation takes its arguments by value and touches the service only before its first
// wait, so the service may be destroyed while operations are still under way.
class FirebaseService
{
public:
    explicit FirebaseService(Firestore firestore);

    QCoro::Task<> saveSlot(QString uid, TimetableSlot slot);
    // Newest `updatedAt` first; a document that is not a readable slot is left out.
    QCoro::Task<QList<TimetableSlot>> loadSlots(QString uid);
    QCoro::Task<> deleteSlot(QString uid, QString id);
    // None when the older "school" document is missing or anything in the five is unreadable.
    QCoro::Task<std::optional<OlderData>> loadAllData(QString uid);
    QCoro::Task<> saveProfile(QString uid, UserAccount account);
    QCoro::Task<std::optional<UserAccount>> loadProfile(QString uid);

private:
    // The uid must be a single path segment; anything else throws PlatformException
    // "invalid-argument" rather than naming another document.
    DocumentReference _userDoc(const QString &uid) const;
    CollectionReference _slotsCol(const QString &uid) const;

    Firestore firestore;
};
