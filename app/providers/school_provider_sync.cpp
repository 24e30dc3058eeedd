#include "school_provider.h"

#include "school_provider_sync_support.h"

#include "account_provider.h"
#include "cloud_write_queue.h"
#include "kept_slot_file.h"

#include <key_value_store.h>
#include <platform_exception.h>

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>

using namespace SchoolSyncSupport;

std::shared_ptr<SchoolProvider> SchoolProvider::create(std::shared_ptr<KeyValueStore> store,
                                                       FirebaseService firebaseService,
                                                       SchoolProviderSettings settings)
{
    std::shared_ptr<SchoolProvider> provider = create(std::move(store), settings);
    provider->m_firebaseService = std::move(firebaseService);
    provider->m_firebaseService->setAnsweredListener([holder = std::weak_ptr<SchoolProvider>(provider)] {
        if (const std::shared_ptr<SchoolProvider> self = holder.lock(); self && !self->m_disposed)
            self->_cloudAnswered();
    });
    return provider;
}

void SchoolProvider::setAccountProvider(std::shared_ptr<AccountProvider> accountProvider)
{
    m_accountProvider = std::move(accountProvider);
    const std::optional<FirebaseUser> user =
        m_accountProvider ? m_accountProvider->firebaseUser() : std::nullopt;
    if (!user) {
        // The next sign-in, even of the same user, is synchronised again.
        m_lastSyncUid.reset();
        return;
    }
    // At once, not only at the synchronisation: until then this user's edits must not go into
    // another account's timetable, nor that timetable into this user's account.
    if (_setAsideOtherUsersSlots(user->uid)) {
        notifyListeners();
        _storeQuietly();
    }
    if (user->uid == m_lastSyncUid)
        return;
    m_lastSyncUid = user->uid;
    _syncAfterDelay(user->uid);
}

QCoro::Task<> SchoolProvider::_syncAfterDelay(QString uid)
{
    // A sign-out meanwhile does not stop this user's sync, but the pause does not keep the
    // holder alive: a holder let go or disposed meanwhile asks the cloud nothing.
    const std::weak_ptr<SchoolProvider> holder = weak_from_this();
    co_await QCoro::sleepFor(m_settings.syncDelay);
    const std::shared_ptr<SchoolProvider> self = holder.lock();
    if (!self || m_disposed)
        co_return;
    co_await _autoSyncFromFirebase(std::move(uid));
}

bool SchoolProvider::_setAsideOtherUsersSlots(const QString &uid)
{
    bool changed = false;
    for (qsizetype i = m_slots.size() - 1; i >= 0; --i) {
        const QString id = m_slots.at(i).id;
        const CloudSlotRecord *record = m_cloudRecords.find(id);
        // A record of no known account only keeps a content: its slot goes with this user.
        if (record && !record->uid.isEmpty() && record->uid != uid) {
            m_held.hold(record->uid, m_slots.takeAt(i), record);
            _forgetCloudRecord(id);
            changed = true;
        }
    }
    QStringList otherAccountsDeletes;
    for (auto it = m_cloudRecords.all().cbegin(); it != m_cloudRecords.all().cend(); ++it)
        if (it->deleted && it->uid != uid)
            otherAccountsDeletes << it.key();
    for (const QString &id : otherAccountsDeletes) {
        m_held.holdRecord(m_cloudRecords.find(id)->uid, id, *m_cloudRecords.find(id));
        _forgetCloudRecord(id);
    }
    if (m_held.holdsFor(uid))
        changed = _takeBackHeldSlots(uid) || changed;
    if (!changed)
        return false;
    if (!m_activeSlotId || _indexOfSlot(*m_activeSlotId) < 0) {
        if (m_slots.isEmpty()) {
            m_activeSlotId.reset();
            _resetWorkingCopy();
        } else {
            m_activeSlotId = m_slots.first().id;
            _fillFromSlot(m_slots.first());
        }
    }
    return true;
}

bool SchoolProvider::_takeBackHeldSlots(const QString &uid)
{
    HeldAccount back = m_held.take(uid);
    for (const TimetableSlot &slot : back.slots) {
        const CloudSlotRecord *record = back.records.find(slot.id);
        const qsizetype index = _indexOfSlot(slot.id);
        if (index >= 0) {
            // The same slot as another account's cloud has it: that cloud keeps it, and this
            // account's version takes its place here. Anything not yet in a cloud stays put.
            const CloudSlotRecord *listed = m_cloudRecords.find(slot.id);
            if (!listed || listed->uid.isEmpty() || listed->uid == uid || listed->unconfirmed) {
                m_held.hold(uid, slot, record);
                continue;
            }
            m_slots.removeAt(index);
            _forgetCloudRecord(slot.id);
        }
        insertByUpdate(m_slots, slot);
        if (record)
            m_cloudRecords.put(slot.id, *record);
    }
    // Deletes still to be sent for this account.
    for (auto it = back.records.all().cbegin(); it != back.records.all().cend(); ++it)
        if (it->deleted && !findSlot(back.slots, it.key()))
            m_cloudRecords.put(it.key(), *it);
    return true;
}

QCoro::Task<> SchoolProvider::_autoSyncFromFirebase(QString uid)
{
    const auto self = shared_from_this();
    if (!m_firebaseService)
        co_return;
    if (_setAsideOtherUsersSlots(uid))
        notifyListeners();
    // What the slots were when the cloud was asked: slots edited, made or deleted while it
    // answers are the user's latest work and stay as they are now.
    const QList<TimetableSlot> before = m_slots;
    const quint64 confirmationsBefore = m_confirmations;
    m_parked.clear();
    try {
        const CloudSlotList cloud = co_await m_firebaseService->loadCloudSlots(uid);
        // Disposed while the list was on its way: nothing more is asked of the cloud.
        if (m_disposed)
            co_return;
        if (cloud.slots.isEmpty() && cloud.unreadableIds.isEmpty()) {
            const std::optional<OlderData> older = co_await m_firebaseService->loadAllData(uid);
            if (older && !m_disposed && !older->school.name.isEmpty()) {
                const QDateTime now = QDateTime::currentDateTime();
                const TimetableSlot converted{
                    .id = _newId(),
                    .name = older->school.name,
                    .createdAt = now,
                    .updatedAt = now,
                    .school = older->school,
                    .classes = older->classes,
                    .subjects = older->subjects,
                    .teachers = older->teachers,
                    .timetables = older->timetables,
                };
                // The upload comes first: the local list is given up only for a slot that is
                // safely in the cloud.
                const Timestamp written =
                    co_await m_firebaseService->saveSlot(uid, converted, WritePrecondition::mustNotExist());
                if (m_disposed)
                    co_return;
                m_cloudRecords.written(converted.id, uid, written, true, slotContentDigest(converted));
                m_slots = _mergedWithCloud(CloudSlotList{.slots = {CloudSlot{converted, written}}}, before,
                                           confirmationsBefore, uid);
                m_activeSlotId = converted.id;
            }
        } else if (cloud.slots.isEmpty()) {
            // Documents are there, but none that this version can read: as with an empty cloud,
            // the local slots stay. Nothing is converted either, as the account already keeps
            // its timetables as slots.
        } else if (!m_disposed) {
            m_slots = _mergedWithCloud(cloud, before, confirmationsBefore, uid);
            if (!m_activeSlotId || _indexOfSlot(*m_activeSlotId) < 0)
                m_activeSlotId = m_slots.isEmpty() ? std::optional<QString>() : m_slots.first().id;
        }

        const std::optional<TimetableSlot> active = activeSlot();
        if (active && !m_disposed) {
            _fillFromSlot(*active);
            notifyListeners();
            co_await _saveSlots();
        } else if (!m_disposed && m_cloudRecords.changed()) {
            co_await _saveSlots();
        }
        // The local versions the cloud never confirmed go up now.
        if (!m_disposed)
            _uploadUnconfirmed(uid);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[SchoolProvider] Auto-sync failed: ") + QString::fromUtf8(error.what()));
    }
}

QList<TimetableSlot> SchoolProvider::_mergedWithCloud(const CloudSlotList &cloud, const QList<TimetableSlot> &before,
                                                      quint64 confirmationsBefore, const QString &uid)
{
    // The local version stays when it was changed while the cloud answered, holds changes the
    // cloud has not confirmed (its upload decides, against the cloud's version), or is newer
    // than anything the answer could have shown.
    const auto keepsLocal = [&](const TimetableSlot &local, const std::optional<Timestamp> &cloudTime) {
        const TimetableSlot *previous = findSlot(before, local.id);
        if (!previous || !(*previous == local) || m_cloudRecords.isUnconfirmed(local.id, uid))
            return true;
        if (!cloudTime)
            return m_confirmedAt.value(local.id) > confirmationsBefore;
        const std::optional<Timestamp> known = m_cloudRecords.versionFor(local.id, uid);
        return known && *known > *cloudTime;
    };

    QList<TimetableSlot> merged;
    QSet<QString> inAnswer;
    for (const CloudSlot &entry : cloud.slots) {
        inAnswer.insert(entry.slot.id);
        // Deleted here, and the delete not yet confirmed: it goes up after this and decides
        // against the cloud's version.
        if (m_cloudRecords.isDeleted(entry.slot.id, uid))
            continue;
        // Deleted here while the cloud answered: its cloud delete is queued behind.
        if (findSlot(before, entry.slot.id) && _indexOfSlot(entry.slot.id) < 0)
            continue;
        const qsizetype index = _indexOfSlot(entry.slot.id);
        if (index >= 0 && keepsLocal(m_slots.at(index), entry.updateTime)) {
            merged.append(m_slots.at(index));
            continue;
        }
        merged.append(entry.slot);
        m_cloudRecords.put(entry.slot.id, CloudSlotRecord{.uid = uid,
                                                          .version = entry.updateTime,
                                                          .unconfirmed = false,
                                                          .refused = std::nullopt,
                                                          .content = slotContentDigest(entry.slot),
                                                          .sent = {}});
    }
    for (const QString &id : cloud.unreadableIds)
        inAnswer.insert(id);
    for (const TimetableSlot &local : m_slots) {
        if (findSlot(merged, local.id))
            continue;
        // A document that cannot be read here costs nothing of this machine's copy.
        const bool unreadable = cloud.unreadableIds.contains(local.id);
        if (unreadable || (!inAnswer.contains(local.id) && keepsLocal(local, std::nullopt))) {
            insertByUpdate(merged, local);
            continue;
        }
        _forgetCloudRecord(local.id);
    }
    return merged;
}

std::optional<QString> SchoolProvider::_signedInUid() const
{
    if (!m_firebaseService || !m_accountProvider || !m_accountProvider->isSignedIn())
        return std::nullopt;
    const std::optional<FirebaseUser> user = m_accountProvider->firebaseUser();
    if (!user)
        return std::nullopt;
    return user->uid;
}
