#pragma once

#include "change_notifier.h"

#include <firebase_service.h>
#include <key_value_store.h>

#include <school.h>
#include <school_class.h>
#include <subject.h>
#include <teacher.h>
#include <timetable.h>
#include <timetable_slot.h>

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "cloud_slot_records.h"
#include "held_slots.h"

class AccountProvider;
class CloudWriteQueue;
class SlotListEncoder;

struct SchoolProviderSettings
{
    // The pause before generation runs, so that screens can show the busy state first.
    std::chrono::milliseconds generationPause{300};
    // The pause between learning of a newly signed-in user and synchronising with the cloud.
    std::chrono::milliseconds syncDelay{3000};
    // After an upload failed for want of a connection, every unconfirmed slot is sent again after
    // this pause, doubling at each failure up to the longest.
    std::chrono::milliseconds cloudRetryFirst{1000};
    std::chrono::milliseconds cloudRetryLongest{30000};
};

// The one holder of the school data: the working copy that the screens edit, its generated
// timetables and the saved timetables (slots) it belongs to. Every edit changes the working
// copy at the call, notifies, and then stores the active slot.
//
// Owned by std::shared_ptr (see create): each operation keeps the holder alive until it ends.
class SchoolProvider : public ChangeNotifier, public std::enable_shared_from_this<SchoolProvider>
{
    struct Passkey
    {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<SchoolProvider> create(std::shared_ptr<KeyValueStore> store,
                                                  SchoolProviderSettings settings = {});
    // With cloud access: the active slot is mirrored in the signed-in user's documents.
    static std::shared_ptr<SchoolProvider> create(std::shared_ptr<KeyValueStore> store,
                                                  FirebaseService firebaseService,
                                                  SchoolProviderSettings settings = {});
    SchoolProvider(Passkey, std::shared_ptr<KeyValueStore> store, SchoolProviderSettings settings);
    ~SchoolProvider() override;

    // Reads. The list reads hand out copies: later edits never show in one already taken.
    const School &school() const { return m_school; }
    bool isGenerating() const { return m_isGenerating; }
    const std::optional<QString> &activeSlotId() const { return m_activeSlotId; }
    bool disposed() const { return m_disposed; }
    const QList<Teacher> teachers() const { return m_teachers; }
    const QList<Subject> subjects() const { return m_subjects; }
    const QList<SchoolClass> classes() const { return m_classes; }
    const QList<ClassTimetable> timetables() const { return m_timetables; }
    std::optional<ClassTimetable> getTimetableForClass(const QString &classId) const;
    // What is left of the teacher's weekly capacity for the subject once every class other than
    // leftOutClassId is counted; absent when the teacher is unknown or has no capacity for it.
    std::optional<std::int64_t>
    teacherRemainingCapacity(const QString &teacherId, const QString &subjectId,
                             const std::optional<QString> &leftOutClassId = std::nullopt) const;
    bool canGenerateTimetable() const;

    // Edits of the working copy. Each completes when its save has completed and fails with
    // the save's error; the change stays in the working copy either way.
    QCoro::Task<> clearAll();
    QCoro::Task<> updateSchool(School school);
    QCoro::Task<> addSubject(QString name, std::int64_t periodsPerWeek, std::int64_t colorIndex);
    QCoro::Task<> updateSubject(QString id, QString name, std::int64_t periodsPerWeek,
                                std::int64_t colorIndex);
    QCoro::Task<> deleteSubject(QString id);
    QCoro::Task<> addTeacher(QString name, QStringList subjectIds,
                             OrderedMap<std::int64_t> subjectCapacities);
    QCoro::Task<> updateTeacher(QString id, QString name, QStringList subjectIds,
                                OrderedMap<std::int64_t> subjectCapacities);
    QCoro::Task<> deleteTeacher(QString id);
    QCoro::Task<> addClass(QString name, SubjectAssignments subjectAssignments);
    QCoro::Task<> updateClass(QString id, QString name, SubjectAssignments subjectAssignments);
    QCoro::Task<> deleteClass(QString id);

    // Fails with the generator's error, unchanged; a failed save afterwards is not its failure.
    QCoro::Task<> generateTimetable();

    // Saved timetables.
    QCoro::Task<> loadData();
    std::optional<TimetableSlot> activeSlot() const;
    const QList<TimetableSlot> slots() const { return m_slots; }
    static constexpr qsizetype maxSlots() { return 5; }
    bool canCreateSlot() const { return m_slots.size() < maxSlots(); }
    // The message to show when the limit is reached; absent on success.
    QCoro::Task<std::optional<QString>> createSlot(QString name);
    QCoro::Task<> switchSlot(QString id);
    QCoro::Task<> deleteSlot(QString id);

    // The source of the signed-in user. Schedules a synchronisation when it reports a user
    // other than the one last synchronised.
    void setAccountProvider(std::shared_ptr<AccountProvider> accountProvider);
    const std::optional<QString> &lastSyncUid() const { return m_lastSyncUid; }

    // Told, with why in plain words, when the local store does not take a write: every time an
    // edit, a generation or the creation or deletion of a saved timetable is not stored, and
    // once per failing streak for the saves the holder makes by itself (switching, loading,
    // synchronising). The holder shows nothing itself.
    using StoreFailureListener = std::function<void(const QString &reason)>;
    void setStoreFailureListener(StoreFailureListener listener) { m_storeFailureListener = std::move(listener); }

    // Told, in plain words naming the timetable, when the cloud could not simply take a slot:
    // another machine changed or deleted it meanwhile, or it is too large for a cloud document.
    // A failure is something the holder could not do, such as keeping a version aside.
    enum class NoticeKind
    {
        Information,
        Failure
    };
    using CloudNoticeListener = std::function<void(const QString &message, NoticeKind kind)>;
    void setCloudNoticeListener(CloudNoticeListener listener) { m_cloudNoticeListener = std::move(listener); }
    // The slot's current version is kept on this machine only: the cloud cannot take it.
    bool isKeptOffCloud(const QString &slotId) const { return m_cloudRecords.isKeptOffCloud(slotId); }
    // A cloud document may hold at most this many bytes, counted as the store counts them.
    static constexpr qint64 maxCloudDocumentBytes = 1024 * 1024;
    // Told once by loadData when saved timetables it found could not be read and were kept
    // aside: the file that holds them now, and what the holder started with.
    struct KeptAside
    {
        enum class Start
        {
            // Without any of them: the list or the whole data file could not be read.
            Empty,
            // With the others: only some stored timetables could not be read.
            WithoutSome,
            // With what the data file's last value of each repeated key held.
            WithLastValues,
        };
        QString path;
        Start start = Start::Empty;
        // The stored timetables that could not be read, for WithoutSome.
        qsizetype unreadable = 0;
    };
    using KeptAsideListener = std::function<void(const KeptAside &keptAside)>;
    void setKeptAsideListener(KeptAsideListener listener) { m_keptAsideListener = std::move(listener); }

    void dispose() override;

private:
    friend class SchoolProviderProbe;

    static QString _newId();
    TimetableSlot _newSlot(const QString &name) const;
    // "Timetable " and the number the next slot would have.
    QString _unnamedSlotName() const;
    // Whether the working copy holds anything the user entered.
    bool _holdsWork() const;
    qsizetype _indexOfSlot(const QString &id) const;
    void _fillFromSlot(const TimetableSlot &slot);
    void _resetWorkingCopy();
    // Shared tail of every edit: the change is already made.
    QCoro::Task<> _changed();
    // Tail of the updates: the working copy changed only when an element was found.
    QCoro::Task<> _replaced(bool found);

    // A save that the user asked for by an edit is told every time it fails; one the holder
    // makes by itself once per failing streak.
    enum class SaveKind
    {
        Explicit,
        Automatic
    };
    QCoro::Task<> _save(SaveKind kind = SaveKind::Automatic);
    QCoro::Task<> _saveSlots(SaveKind kind = SaveKind::Automatic);
    void _readOlderKeys();
    // Every write of the local store goes through here, so that failures are told as above. An
    // unreadable stored slot list is first copied aside when asked; without the copy nothing is
    // written.
    QCoro::Task<> _writeStore(QList<KeyValueStore::Change> changes, SaveKind kind = SaveKind::Automatic,
                              bool keepSlotsAsideFirst = false);
    void _storeWriteFailed(const KeyValueStoreError &error, SaveKind kind);
    // Copies an unreadable stored slot list aside before anything replaces it; answers the copy.
    QCoro::Task<QString> _keepUnreadableSlotsAside(SaveKind kind);
    // Logs the copy of the unreadable slot list, once: no later save needs to make one.
    void _unreadableSlotsKept(const QString &keptAs);
    // Keeps an unreadable stored slot list aside at once and tells where.
    QCoro::Task<> _tellSlotsKeptAside(KeptAside told);
    void _tellKeptAside(const KeptAside &told);

    // Cloud synchronisation of the slots for the signed-in user.
    QCoro::Task<> _syncAfterDelay(QString uid);
    QCoro::Task<> _autoSyncFromFirebase(QString uid);
    // Starts the upload of the active slot for a signed-in user; not awaited by _save.
    void _uploadActiveSlot();
    // Queues the slot's upload; what is sent is read when the upload starts.
    void _uploadSlot(const QString &uid, const QString &slotId);
    // Every slot that holds changes of this user the cloud has not confirmed.
    void _uploadUnconfirmed(const QString &uid);
    QCoro::Task<> _sendSlot(QString uid, QString slotId);
    // Every cloud write of a slot's document goes through the one queue, in order; a failed one
    // is sent again, with the rest, after the back-off.
    using CloudWrite = QCoro::Task<> (SchoolProvider::*)(QString uid, QString slotId);
    void _queueCloudWrite(const QString &uid, const QString &slotId, CloudWrite write);
    // Deletes the document of a slot deleted here, only over the version this machine knows.
    QCoro::Task<> _sendDelete(QString uid, QString slotId);
    void _restoreChangedAfterDelete(const QString &uid, const TimetableSlot &cloudVersion, Timestamp cloudTime);
    void _uploaded(const QString &uid, const TimetableSlot &sent, Timestamp version, QString content);
    // A cloud call succeeded: after failed uploads, the unconfirmed slots go up at once.
    void _cloudAnswered();
    QCoro::Task<> _uploadUnconfirmedSoon();
    // The cloud refused the upload's precondition (`refusedBase`): another machine changed or
    // deleted the slot, or the cloud holds a version this machine sent without learning so.
    QCoro::Task<> _resolveConflict(QString uid, QString slotId, std::optional<Timestamp> refusedBase);
    void _keepLocalVersionBeside(const QString &uid, qsizetype index, const TimetableSlot &cloudVersion,
                                 Timestamp cloudTime);
    void _refuseTooLarge(const QString &uid, const TimetableSlot &slot);
    void _scheduleCloudRetry(const QString &uid);
    QCoro::Task<> _retryAfterPause(QString uid);
    void _notice(const QString &message, NoticeKind kind = NoticeKind::Information);
    // The name, or, when a slot already has it, the name followed by " 2", " 3", ...
    QString _freeSlotName(const QString &name) const;
    // Starts the deletion of the slot's cloud document for a signed-in user; not awaited. Until
    // the cloud confirms it, the delete is recorded and sent again.
    void _deleteSlotFromCloud(const QString &slotId);
    std::optional<QString> _signedInUid() const;
    // The cloud list as the synchronisation takes it over, with the local slots it must keep.
    QList<TimetableSlot> _mergedWithCloud(const CloudSlotList &cloud, const QList<TimetableSlot> &before,
                                          quint64 confirmationsBefore, const QString &uid);
    // Slots that have been in another account's cloud, or hold its unconfirmed changes, leave the
    // list for as long as someone else is signed in; this user's come back. A slot that was never
    // in any account stays, and goes with this user.
    bool _setAsideOtherUsersSlots(const QString &uid);
    // Puts the slots held for the account back into the list, with their cloud records.
    bool _takeBackHeldSlots(const QString &uid);

    void _forgetCloudRecord(const QString &slotId);
    // Stores the slot list and the cloud records without failing; a failure has been told.
    QCoro::Task<> _storeQuietly();
    void _readCloudRecords();


    std::shared_ptr<KeyValueStore> m_store;
    SchoolProviderSettings m_settings;
    std::shared_ptr<AccountProvider> m_accountProvider;
    std::optional<FirebaseService> m_firebaseService;
    std::optional<QString> m_lastSyncUid;
    bool m_disposed = false;
    School m_school;
    QList<Teacher> m_teachers;
    QList<Subject> m_subjects;
    QList<SchoolClass> m_classes;
    QList<ClassTimetable> m_timetables;
    QList<TimetableSlot> m_slots;
    std::optional<QString> m_activeSlotId;
    bool m_isGenerating = false;

    std::shared_ptr<CloudWriteQueue> m_cloudWrites;
    // Stored under a key of its own, so that a restart still knows them.
    CloudSlotRecords m_cloudRecords;
    // Slots of accounts other than the signed-in one, kept out of the list (and stored apart).
    HeldSlots m_held;
    // Per slot, the count of confirmations when its last one arrived: a cloud answer asked for
    // before that may not show the slot yet.
    QHash<QString, quint64> m_confirmedAt;
    quint64 m_confirmations = 0;
    // Slots whose cloud copy cannot be read: not sent again until the next synchronisation.
    QSet<QString> m_parked;
    std::chrono::milliseconds m_retryPause{0};
    bool m_retryScheduled = false;
    bool m_retryPending = false;
    CloudNoticeListener m_cloudNoticeListener;

    bool m_unreadableSlotsStored = false;
    bool m_storeFailing = false;
    // Writes of the local store that have not completed; what follows them has not started yet.
    int m_storeWritesUnderWay = 0;
    // The failed attempt last told: saves written together fail together and are told once.
    quint64 m_toldAttempt = 0;
    StoreFailureListener m_storeFailureListener;
    KeptAsideListener m_keptAsideListener;

    // Encodes the slot list on the store's writing thread, reusing unchanged slots' records.
    std::shared_ptr<SlotListEncoder> m_slotEncoder;
};
