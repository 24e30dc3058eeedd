#include "school_provider.h"

#include "slot_list_encoder.h"

#include <key_value_store.h>

#include <QDateTime>

#include <cstdio>
#include <exception>

namespace {

const QString slotsKey = QStringLiteral("slots");
const QString activeSlotIdKey = QStringLiteral("activeSlotId");
// What this machine knows of each slot's cloud document (CloudSlotRecords).
const QString cloudRecordsKey = QStringLiteral("cloudSlots");
// The older record of the slots whose last save the cloud had not confirmed:
// {"<slot id>":"<user id>",...}; read when the newer one is absent.
const QString unconfirmedKey = QStringLiteral("unconfirmedCloudSlots");
// Slots of accounts other than the signed-in one, out of the list while someone else is signed
// in, with their cloud records, per account (HeldSlots); the older form is a slot list.
const QString heldSlotsKey = QStringLiteral("heldCloudSlots");
// Keys of the format that stored one school without slots; "snapshots" is only ever removed.
const QString olderSchoolKey = QStringLiteral("school");
const QString olderTeachersKey = QStringLiteral("teachers");
const QString olderSubjectsKey = QStringLiteral("subjects");
const QString olderClassesKey = QStringLiteral("classes");
const QString olderTimetablesKey = QStringLiteral("timetables");
const QString olderSnapshotsKey = QStringLiteral("snapshots");
// Removed in this order once their content is safely stored as a slot.
const QString olderKeysToRemove[] = {olderSchoolKey,  olderTeachersKey,   olderSubjectsKey,
                                     olderClassesKey, olderTimetablesKey, olderSnapshotsKey};

} // namespace

QCoro::Task<> SchoolProvider::loadData()
{
    const auto self = shared_from_this();
    if (const std::optional<QByteArray> stored = m_store->getUtf8(slotsKey)) {
        try {
            TimetableSlot::ReadableList readable = TimetableSlot::readableListFromUtf8(*stored);
            m_slots = std::move(readable.slots);
            if (readable.unreadable > 0) {
                // Like a list that cannot be read at all, the stored text is copied aside before
                // anything replaces it, unreadable records and all, and the user is told where.
                m_unreadableSlotsStored = true;
                std::printf("[SchoolProvider] %lld stored slot(s) could not be read; starting with the other %lld\n",
                            static_cast<long long>(readable.unreadable), static_cast<long long>(m_slots.size()));
                std::fflush(stdout);
                _tellSlotsKeptAside(KeptAside{.path = {},
                                              .start = m_slots.isEmpty() ? KeptAside::Start::Empty
                                                                         : KeptAside::Start::WithoutSome,
                                              .unreadable = readable.unreadable});
            }
        } catch (const std::exception &) {
            // The stored text stays until the next save, which replaces it only once it is
            // copied aside; the copy is made now, beside the rest of the load.
            m_slots = {};
            m_unreadableSlotsStored = true;
            std::printf("[SchoolProvider] Stored slots could not be read; starting without them\n");
            std::fflush(stdout);
            _tellSlotsKeptAside(KeptAside{});
        }
    }
    if (const std::optional<QString> &keptFile = m_store->keptAsideFile())
        _tellKeptAside(KeptAside{.path = *keptFile,
                                 .start = m_store->keptAsideReason() == KeyValueStore::KeptAsideReason::RepeatedKey
                                              ? KeptAside::Start::WithLastValues
                                              : KeptAside::Start::Empty});
    _readCloudRecords();
    // The data file holds each slot as this machine last had it: a cloud document with the same
    // content holds no change from elsewhere. Known already for most slots; not for those of a
    // data file that kept no contents (an earlier version's), nor for the last upload of a slot
    // with unconfirmed changes, which may have landed after the program last stored its records.
    for (const TimetableSlot &slot : std::as_const(m_slots))
        if (m_cloudRecords.needsLoadedContent(slot.id))
            m_cloudRecords.knowLoadedContent(slot.id, slotContentDigest(slot));

    const QString storedActiveId = m_store->getString(activeSlotIdKey).value_or(QString());
    if (!storedActiveId.isEmpty() && _indexOfSlot(storedActiveId) >= 0)
        m_activeSlotId = storedActiveId;
    else if (!m_slots.isEmpty())
        m_activeSlotId = m_slots.first().id;

    if (const std::optional<TimetableSlot> active = activeSlot()) {
        _fillFromSlot(*active);
        // The first save then encodes only what it changed, as every later one does.
        m_store->runInTurn([encoder = m_slotEncoder, slots = m_slots] { encoder->encode(slots); });
    } else if (m_store->getString(olderSchoolKey)) {
        _readOlderKeys();
        if (!m_school.name.isEmpty()) {
            m_slots = {_newSlot(m_school.name)};
            m_activeSlotId = m_slots.first().id;
            co_await _saveSlots();
            for (const QString &key : olderKeysToRemove)
                co_await m_store->remove(key);
        }
    }
    notifyListeners();
}

void SchoolProvider::_readOlderKeys()
{
    // Each value replaces its part of the working copy as soon as it is decoded, so a value
    // that fails to decode stops the load with what came before it already in place.
    m_school = School::fromJsonString(*m_store->getString(olderSchoolKey));
    if (const auto text = m_store->getString(olderTeachersKey))
        m_teachers = Teacher::listFromJson(*text);
    if (const auto text = m_store->getString(olderSubjectsKey))
        m_subjects = Subject::listFromJson(*text);
    if (const auto text = m_store->getString(olderClassesKey))
        m_classes = SchoolClass::listFromJson(*text);
    if (const auto text = m_store->getString(olderTimetablesKey))
        m_timetables = ClassTimetable::listFromJson(*text);
}

QCoro::Task<> SchoolProvider::_save(SaveKind kind)
{
    const auto self = shared_from_this();
    if (m_activeSlotId) {
        const qsizetype index = _indexOfSlot(*m_activeSlotId);
        if (index >= 0)
            m_slots[index] = m_slots[index].copyWith(m_classes, m_school, m_subjects, m_teachers,
                                                     m_timetables, QDateTime::currentDateTime());
    } else if (_holdsWork()) {
        // Work begun before the school has a name is kept too, under the name that a new slot
        // gets when it is given none: otherwise a restart would lose it.
        m_slots.prepend(_newSlot(m_school.name.isEmpty() ? _unnamedSlotName() : m_school.name));
        m_activeSlotId = m_slots.first().id;
    }
    // Recorded with the save itself: should the upload that follows never be confirmed, the
    // next synchronisation still knows that this slot's local version is the newer one.
    // A slot of another account is never taken over by this one, even before the sign-in has
    // set it aside.
    const std::optional<QString> uid = _signedInUid();
    const CloudSlotRecord *record = m_activeSlotId ? m_cloudRecords.find(*m_activeSlotId) : nullptr;
    if (uid && activeSlot() && (!record || record->uid.isEmpty() || record->uid == *uid))
        m_cloudRecords.markUnconfirmed(*m_activeSlotId, *uid);
    co_await _saveSlots(kind);
    _uploadActiveSlot();
}

QCoro::Task<> SchoolProvider::_saveSlots(SaveKind kind)
{
    const auto self = shared_from_this();
    // One write for the list, the active id and the cloud records: they never disagree in the
    // file. The list is encoded by the store's writing thread from this copy of it, which shares
    // the slots' data; when saves queue up there, only the latest list is encoded.
    QList<KeyValueStore::Change> changes;
    changes.append(KeyValueStore::Change::make(
        slotsKey, [encoder = m_slotEncoder, slots = m_slots] { return encoder->encode(slots); }));
    changes.append(KeyValueStore::Change::set(activeSlotIdKey, m_activeSlotId.value_or(QString())));
    // Taken now rather than after the write: whatever changes while it is under way is marked
    // again and goes with the next save.
    const bool recordsChanged = m_cloudRecords.takeChanged();
    if (recordsChanged)
        changes.append(KeyValueStore::Change::set(cloudRecordsKey, m_cloudRecords.encode()));
    const bool heldChanged = m_held.takeChanged();
    if (heldChanged)
        changes.append(KeyValueStore::Change::make(heldSlotsKey, [held = m_held] {
            return KeyValueStore::MadeValue{.value = held.encode(), .literal = {}};
        }));
    try {
        co_await _writeStore(std::move(changes), kind, m_unreadableSlotsStored);
    } catch (...) {
        // Still to be written: the next save carries them.
        if (recordsChanged)
            m_cloudRecords.markChanged();
        if (heldChanged)
            m_held.markChanged();
        throw;
    }
}

QCoro::Task<> SchoolProvider::_storeQuietly()
{
    const auto self = shared_from_this();
    try {
        co_await _saveSlots();
    } catch (const std::exception &) {
        // The store failure has been told; what was not written goes with the next save.
    }
}

QCoro::Task<QString> SchoolProvider::_keepUnreadableSlotsAside(SaveKind kind)
{
    const auto self = shared_from_this();
    try {
        const QString keptAs = co_await m_store->keepValueAside(slotsKey);
        _unreadableSlotsKept(keptAs);
        co_return keptAs;
    } catch (const KeyValueStoreError &error) {
        // Without the copy the list is not replaced: the write does not happen.
        _storeWriteFailed(error, kind);
        throw;
    }
}

void SchoolProvider::_unreadableSlotsKept(const QString &keptAs)
{
    if (!m_unreadableSlotsStored)
        return;
    m_unreadableSlotsStored = false;
    std::printf("[SchoolProvider] Kept the unreadable stored slots as %s\n", qUtf8Printable(keptAs));
    std::fflush(stdout);
}

QCoro::Task<> SchoolProvider::_tellSlotsKeptAside(KeptAside told)
{
    const auto self = shared_from_this();
    try {
        told.path = co_await _keepUnreadableSlotsAside(SaveKind::Automatic);
    } catch (const std::exception &) {
        // Not copied: the list stays in the store's file, which no save replaces until the copy
        // is made.
        told.path = m_store->filePath();
    }
    _tellKeptAside(told);
}

void SchoolProvider::_tellKeptAside(const KeptAside &told)
{
    if (m_keptAsideListener && !m_disposed)
        m_keptAsideListener(told);
}

QCoro::Task<> SchoolProvider::_writeStore(QList<KeyValueStore::Change> changes, SaveKind kind,
                                          bool keepSlotsAsideFirst)
{
    const auto self = shared_from_this();
    ++m_storeWritesUnderWay;
    try {
        if (keepSlotsAsideFirst) {
            // The copy and the write are queued together: a quit that follows at once still
            // writes both, where awaiting the copy first would leave the write unasked.
            _unreadableSlotsKept(co_await m_store->keepValueAsideThenWrite(slotsKey, std::move(changes)));
        } else {
            co_await m_store->write(std::move(changes));
        }
    } catch (const KeyValueStoreError &error) {
        --m_storeWritesUnderWay;
        _storeWriteFailed(error, kind);
        throw;
    } catch (...) {
        --m_storeWritesUnderWay;
        throw;
    }
    --m_storeWritesUnderWay;
    m_storeFailing = false;
}

void SchoolProvider::_storeWriteFailed(const KeyValueStoreError &error, SaveKind kind)
{
    const bool tell = error.attempt() != m_toldAttempt && (kind == SaveKind::Explicit || !m_storeFailing);
    m_storeFailing = true;
    if (!tell || !m_storeFailureListener || m_disposed)
        return;
    m_toldAttempt = error.attempt();
    m_storeFailureListener(error.reason());
}

void SchoolProvider::_forgetCloudRecord(const QString &slotId)
{
    m_cloudRecords.forget(slotId);
    m_confirmedAt.remove(slotId);
    m_parked.remove(slotId);
}

void SchoolProvider::_readCloudRecords()
{
    // Without the records every slot counts as confirmed and never seen in the cloud: an upload
    // then only creates documents, and a changed one is kept beside the cloud's.
    if (const std::optional<QString> stored = m_store->getString(cloudRecordsKey)) {
        try {
            m_cloudRecords = CloudSlotRecords::decode(*stored);
        } catch (const ModelReadError &) {
            std::printf("[SchoolProvider] The record of the cloud's saved timetables could not be read\n");
            std::fflush(stdout);
        }
    } else if (const std::optional<QString> older = m_store->getString(unconfirmedKey)) {
        try {
            m_cloudRecords = CloudSlotRecords::decodeUnconfirmed(*older);
        } catch (const ModelReadError &) {
            std::printf("[SchoolProvider] The record of unconfirmed uploads could not be read\n");
            std::fflush(stdout);
        }
    }
    try {
        if (const std::optional<QString> held = m_store->getString(heldSlotsKey)) {
            if (held->trimmed().startsWith(QLatin1Char('['))) {
                QSet<QString> listed;
                for (const TimetableSlot &slot : m_slots)
                    listed.insert(slot.id);
                m_held = HeldSlots::fromOlderList(TimetableSlot::listFromJson(*held), m_cloudRecords, listed);
            } else {
                m_held = HeldSlots::decode(*held);
            }
        }
    } catch (const std::exception &) {
        std::printf("[SchoolProvider] The saved timetables kept for other accounts could not be read\n");
        std::fflush(stdout);
    }
}

std::optional<TimetableSlot> SchoolProvider::activeSlot() const
{
    if (!m_activeSlotId)
        return std::nullopt;
    const qsizetype index = _indexOfSlot(*m_activeSlotId);
    if (index < 0)
        return std::nullopt;
    return m_slots.at(index);
}

QCoro::Task<std::optional<QString>> SchoolProvider::createSlot(QString name)
{
    const auto self = shared_from_this();
    if (m_slots.size() >= maxSlots()) {
        const bool anyOld =
            std::any_of(m_slots.cbegin(), m_slots.cend(),
                        [](const TimetableSlot &slot) { return slot.isOlderThan365Days(); });
        co_return anyOld
            ? QStringLiteral("Maximum 5 timetables reached. Some are over 1 year old — delete old "
                             "ones to make room.")
            : QStringLiteral(
                  "You can only save 5 timetables within one year. Delete an existing one first.");
    }
    QString slotName = name.trimmed();
    if (slotName.isEmpty())
        slotName = _unnamedSlotName();

    // The new slot and the working copy each get a default school of their own.
    TimetableSlot slot = _newSlot(slotName);
    slot.school = School();
    slot.classes = {};
    slot.subjects = {};
    slot.teachers = {};
    slot.timetables = {};
    m_slots.prepend(std::move(slot));
    m_activeSlotId = m_slots.first().id;
    _resetWorkingCopy();
    // Uploaded at once while signed in, so that a synchronisation never finds it missing from the
    // cloud and drops it.
    const std::optional<QString> uid = _signedInUid();
    if (uid)
        m_cloudRecords.markUnconfirmed(*m_activeSlotId, *uid);

    notifyListeners();
    co_await _saveSlots(SaveKind::Explicit);
    if (uid)
        _uploadActiveSlot();
    co_return std::nullopt;
}

QCoro::Task<> SchoolProvider::switchSlot(QString id)
{
    const auto self = shared_from_this();
    if (id == m_activeSlotId || _indexOfSlot(id) < 0)
        co_return;
    co_await _save();

    // The list may have changed during the save; look the slot up again.
    const qsizetype index = _indexOfSlot(id);
    if (index < 0)
        co_return;
    m_activeSlotId = id;
    _fillFromSlot(m_slots.at(index));
    notifyListeners();
    QList<KeyValueStore::Change> changes;
    changes.append(KeyValueStore::Change::set(activeSlotIdKey, id));
    co_await _writeStore(std::move(changes));
}

QCoro::Task<> SchoolProvider::deleteSlot(QString id)
{
    const auto self = shared_from_this();
    m_slots.removeIf([&](const TimetableSlot &slot) { return slot.id == id; });
    // Signed in, the delete is recorded until the cloud confirms it; signed out, the cloud
    // document stays.
    if (const std::optional<QString> uid = _signedInUid()) {
        m_cloudRecords.markDeleted(id, *uid);
        m_confirmedAt.remove(id);
        m_parked.remove(id);
    } else {
        _forgetCloudRecord(id);
    }
    if (id == m_activeSlotId) {
        if (!m_slots.isEmpty()) {
            m_activeSlotId = m_slots.first().id;
            _fillFromSlot(m_slots.first());
        } else {
            m_activeSlotId.reset();
            _resetWorkingCopy();
        }
    }
    notifyListeners();
    co_await _saveSlots(SaveKind::Explicit);
    _deleteSlotFromCloud(id);
}

TimetableSlot SchoolProvider::_newSlot(const QString &name) const
{
    const QDateTime now = QDateTime::currentDateTime();
    return TimetableSlot{
        .id = _newId(),
        .name = name,
        .createdAt = now,
        .updatedAt = now,
        .school = m_school,
        .classes = m_classes,
        .subjects = m_subjects,
        .teachers = m_teachers,
        .timetables = m_timetables,
    };
}

QString SchoolProvider::_unnamedSlotName() const
{
    return QStringLiteral("Timetable %1").arg(m_slots.size() + 1);
}

bool SchoolProvider::_holdsWork() const
{
    // A named school differs from the default one too.
    return m_school != School() || !m_teachers.isEmpty() || !m_subjects.isEmpty() ||
           !m_classes.isEmpty();
}

qsizetype SchoolProvider::_indexOfSlot(const QString &id) const
{
    for (qsizetype i = 0; i < m_slots.size(); ++i)
        if (m_slots.at(i).id == id)
            return i;
    return -1;
}

void SchoolProvider::_fillFromSlot(const TimetableSlot &slot)
{
    m_school = slot.school;
    m_teachers = slot.teachers;
    m_subjects = slot.subjects;
    m_classes = slot.classes;
    m_timetables = slot.timetables;
}

void SchoolProvider::_resetWorkingCopy()
{
    m_school = School();
    m_teachers = {};
    m_subjects = {};
    m_classes = {};
    m_timetables = {};
}
