#include "school_provider.h"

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

namespace {

void logLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString documentKey(const QString &uid, const QString &slotId)
{
    return uid + QLatin1Char('/') + slotId;
}

const TimetableSlot *findSlot(const QList<TimetableSlot> &slots, const QString &id)
{
    for (const TimetableSlot &slot : slots)
        if (slot.id == id)
            return &slot;
    return nullptr;
}

// Newest first, like the cloud list.
void insertByUpdate(QList<TimetableSlot> &slots, const TimetableSlot &slot)
{
    const auto later = std::find_if(slots.begin(), slots.end(),
                                    [&](const TimetableSlot &other) { return other.updatedAt < slot.updatedAt; });
    slots.insert(later, slot);
}

// The answers of a write whose precondition no longer holds.
bool isConflict(const QString &code)
{
    return code == QStringLiteral("failed-precondition") || code == QStringLiteral("not-found") ||
           code == QStringLiteral("already-exists");
}

} // namespace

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
    // another user's unsent timetable.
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
        const std::optional<QString> owner = m_cloudRecords.unconfirmedFor(m_slots.at(i).id);
        if (owner && *owner != uid) {
            m_heldSlots.append(m_slots.takeAt(i));
            changed = true;
        }
    }
    for (qsizetype i = m_heldSlots.size() - 1; i >= 0; --i) {
        if (m_cloudRecords.unconfirmedFor(m_heldSlots.at(i).id) == uid) {
            insertByUpdate(m_slots, m_heldSlots.takeAt(i));
            changed = true;
        }
    }
    if (!changed)
        return false;
    m_heldChanged = true;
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

void SchoolProvider::_uploadActiveSlot()
{
    const std::optional<QString> uid = _signedInUid();
    if (!uid || !m_activeSlotId || !activeSlot())
        return;
    _uploadSlot(*uid, *m_activeSlotId);
}

void SchoolProvider::_uploadUnconfirmed(const QString &uid)
{
    for (const TimetableSlot &slot : m_slots)
        if (m_cloudRecords.isUnconfirmed(slot.id, uid) && !m_parked.contains(slot.id) &&
            !m_cloudRecords.isRefused(slot.id, slot.updatedAt))
            _uploadSlot(uid, slot.id);
}

void SchoolProvider::_uploadSlot(const QString &uid, const QString &slotId)
{
    const std::weak_ptr<SchoolProvider> holder = weak_from_this();
    m_cloudWrites->enqueue(
        documentKey(uid, slotId),
        [holder, uid, slotId]() -> QCoro::Task<> {
            const std::shared_ptr<SchoolProvider> self = holder.lock();
            if (!self)
                return []() -> QCoro::Task<> { co_return; }();
            return self->_sendSlot(uid, slotId);
        },
        [holder, uid](CloudWriteQueue::Outcome outcome, std::exception_ptr) {
            const std::shared_ptr<SchoolProvider> self = holder.lock();
            if (!self || self->m_disposed)
                return;
            // Sent again, with every other unconfirmed slot, once the connection is back.
            if (outcome == CloudWriteQueue::Outcome::Failed)
                self->_scheduleCloudRetry(uid);
            self->notifyListeners();
        });
}

QCoro::Task<> SchoolProvider::_sendSlot(QString uid, QString slotId)
{
    const auto self = shared_from_this();
    // What goes up is the slot as it is now: a newer save may have come since this was queued.
    const qsizetype index = _indexOfSlot(slotId);
    if (m_disposed || !m_firebaseService || index < 0 || !m_cloudRecords.isUnconfirmed(slotId, uid))
        co_return;
    const TimetableSlot slot = m_slots.at(index);
    if (m_cloudRecords.isRefused(slotId, slot.updatedAt))
        co_return;
    if (FirebaseService::slotDocumentSize(uid, slot) > maxCloudDocumentBytes) {
        _refuseTooLarge(uid, slot);
        co_return;
    }
    // Only over the version this machine last had from the cloud: anything newer there is work
    // from elsewhere, which this upload must not replace.
    const std::optional<Timestamp> base = m_cloudRecords.versionFor(slotId, uid);
    const WritePrecondition precondition = base ? WritePrecondition::updatedAt(*base) : WritePrecondition::mustNotExist();
    // Should the answer be lost, the cloud may hold this content without this machine knowing.
    const QString content = slotContentDigest(slot);
    m_cloudRecords.sending(slotId, content);
    FirebaseService service = *m_firebaseService;
    try {
        const Timestamp written = co_await service.saveSlot(uid, slot, precondition);
        if (!m_disposed)
            _uploaded(uid, slot, written, content);
    } catch (const PlatformException &error) {
        if (m_disposed)
            co_return;
        if (error.code() == QStringLiteral("invalid-argument")) {
            _refuseTooLarge(uid, slot);
            co_return;
        }
        if (!isConflict(error.code()))
            throw;
    }
    if (m_disposed || !m_cloudRecords.isUnconfirmed(slotId, uid) || m_cloudRecords.versionFor(slotId, uid) != base)
        co_return;
    co_await _resolveConflict(uid, slotId, base);
}

void SchoolProvider::_uploaded(const QString &uid, const TimetableSlot &sent, Timestamp version, QString content)
{
    const qsizetype index = _indexOfSlot(sent.id);
    const bool current = index >= 0 && m_slots.at(index) == sent;
    m_cloudRecords.written(sent.id, uid, version, current, std::move(content));
    if (current)
        m_confirmedAt.insert(sent.id, ++m_confirmations);
    _storeQuietly();
}

void SchoolProvider::_cloudAnswered()
{
    // The connection is back: the slots that failed go up now, not at the end of the pause.
    if (!std::exchange(m_retryPending, false))
        return;
    m_retryPause = m_settings.cloudRetryFirst;
    _uploadUnconfirmedSoon();
}

QCoro::Task<> SchoolProvider::_uploadUnconfirmedSoon()
{
    // Once the answer that told of the connection has been taken in by whoever asked.
    const std::weak_ptr<SchoolProvider> holder = weak_from_this();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    const std::shared_ptr<SchoolProvider> self = holder.lock();
    if (!self || m_disposed)
        co_return;
    if (const std::optional<QString> uid = _signedInUid())
        _uploadUnconfirmed(*uid);
}

QCoro::Task<> SchoolProvider::_resolveConflict(QString uid, QString slotId, std::optional<Timestamp> refusedBase)
{
    const auto self = shared_from_this();
    FirebaseService service = *m_firebaseService;
    const CloudSlotDocument cloud = co_await service.loadSlot(uid, slotId);
    const qsizetype index = _indexOfSlot(slotId);
    if (m_disposed || index < 0 || !m_cloudRecords.isUnconfirmed(slotId, uid))
        co_return;
    const TimetableSlot local = m_slots.at(index);
    if (!cloud.exists) {
        // Deleted on another machine while this one held changes: the changes are kept, and the
        // slot goes up again as a new document.
        m_cloudRecords.put(slotId, CloudSlotRecord{.uid = uid, .version = std::nullopt, .unconfirmed = true,
                                                   .refused = std::nullopt});
        _notice(QStringLiteral("“%1” was deleted on another computer. Your changes on this computer are kept as a "
                               "saved timetable.")
                    .arg(local.name));
        co_await _saveSlots();
        _uploadSlot(uid, slotId);
        co_return;
    }
    if (!cloud.slot || !cloud.updateTime) {
        m_parked.insert(slotId);
        logLine(QStringLiteral("[SchoolProvider] The cloud copy of a saved timetable cannot be read; this "
                               "computer's copy stays as it is"));
        co_return;
    }
    const QString cloudContent = slotContentDigest(*cloud.slot);
    if (*cloud.slot == local) {
        m_cloudRecords.written(slotId, uid, *cloud.updateTime, true, cloudContent);
        m_confirmedAt.insert(slotId, ++m_confirmations);
        co_await _saveSlots();
        co_return;
    }
    // The cloud holds a version this machine had or sent (an upload whose answer was lost, or the
    // version an older data file was loaded with): nothing in it comes from elsewhere, so the
    // local changes go up over it.
    if (m_cloudRecords.isKnownContent(slotId, cloudContent) || cloudContent == slotContentDigest(local)) {
        if (refusedBase == cloud.updateTime) {
            // Refused over the very version it reads back: sending again would only repeat that.
            m_parked.insert(slotId);
            logLine(QStringLiteral("[SchoolProvider] The cloud refused a saved timetable over its own version; this "
                                   "computer's copy stays as it is"));
            co_return;
        }
        m_cloudRecords.rebase(slotId, uid, *cloud.updateTime, cloudContent);
        _storeQuietly();
        _uploadSlot(uid, slotId);
        co_return;
    }
    _keepLocalVersionBeside(uid, index, *cloud.slot, *cloud.updateTime);
    notifyListeners();
    co_await _saveSlots();
}

void SchoolProvider::_keepLocalVersionBeside(const QString &uid, qsizetype index, const TimetableSlot &cloudVersion,
                                             Timestamp cloudTime)
{
    // Both machines changed the slot: the cloud's version stays the slot, and this machine's
    // version is kept beside it under a name of its own.
    const TimetableSlot local = m_slots.at(index);
    const QString copyName = _freeSlotName(QStringLiteral("%1 (this computer, %2)")
                                               .arg(local.name, local.updatedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    const QString cloudContent = slotContentDigest(cloudVersion);
    const bool wasActive = m_activeSlotId == local.id;
    if (m_slots.size() < maxSlots()) {
        TimetableSlot copy = local;
        copy.id = _newId();
        copy.name = copyName;
        m_slots[index] = cloudVersion;
        m_cloudRecords.written(local.id, uid, cloudTime, true, cloudContent);
        m_slots.prepend(copy);
        m_cloudRecords.markUnconfirmed(copy.id, uid);
        // The working copy is this machine's version, so it goes on in the copy.
        if (wasActive)
            m_activeSlotId = copy.id;
        _notice(QStringLiteral("“%1” was changed on another computer. Both versions are kept: yours is now “%2”.")
                    .arg(local.name, copyName));
        _uploadSlot(uid, copy.id);
        return;
    }
    QString keptAs;
    try {
        keptAs = keepSlotInFolder(QFileInfo(m_store->filePath()).absolutePath(), local, copyName);
    } catch (const std::exception &error) {
        // Without a copy on disk this machine's version is not given up: it stays here, unsent,
        // and the other version stays in the cloud, until the next synchronisation tries again.
        m_parked.insert(local.id);
        _notice(QStringLiteral("“%1” was changed on another computer, and your version could not be kept aside: %2. "
                               "Both versions stay as they are: yours on this computer, the other in your cloud "
                               "account.")
                    .arg(local.name, QString::fromUtf8(error.what())),
                NoticeKind::Failure);
        return;
    }
    m_slots[index] = cloudVersion;
    m_cloudRecords.written(local.id, uid, cloudTime, true, cloudContent);
    if (wasActive)
        _fillFromSlot(cloudVersion);
    _notice(QStringLiteral("“%1” was changed on another computer. There is no room for a sixth saved timetable, so "
                           "your version is kept in %2.")
                .arg(local.name, QDir::toNativeSeparators(keptAs)));
}

void SchoolProvider::_refuseTooLarge(const QString &uid, const TimetableSlot &slot)
{
    // Told once, until a version of the slot fits again.
    const bool toldBefore = m_cloudRecords.isKeptOffCloud(slot.id);
    m_cloudRecords.refuse(slot.id, uid, slot.updatedAt);
    if (!toldBefore)
        _notice(QStringLiteral("%1 is too large to keep in your cloud account; it is kept on this computer.")
                    .arg(slot.name));
    notifyListeners();
    _storeQuietly();
}

void SchoolProvider::_scheduleCloudRetry(const QString &uid)
{
    m_retryPending = true;
    if (m_retryScheduled)
        return;
    m_retryScheduled = true;
    _retryAfterPause(uid);
}

QCoro::Task<> SchoolProvider::_retryAfterPause(QString uid)
{
    // The pause does not keep the holder alive: a holder let go meanwhile retries nothing.
    const std::weak_ptr<SchoolProvider> holder = weak_from_this();
    if (m_retryPause <= std::chrono::milliseconds(0))
        m_retryPause = m_settings.cloudRetryFirst;
    const std::chrono::milliseconds pause = m_retryPause;
    m_retryPause = std::min(m_retryPause * 2, m_settings.cloudRetryLongest);
    co_await QCoro::sleepFor(pause);
    const std::shared_ptr<SchoolProvider> self = holder.lock();
    if (!self)
        co_return;
    m_retryScheduled = false;
    if (m_disposed || _signedInUid() != uid)
        co_return;
    _uploadUnconfirmed(uid);
}

void SchoolProvider::_notice(const QString &message, NoticeKind kind)
{
    logLine(QStringLiteral("[SchoolProvider] ") + message);
    if (m_cloudNoticeListener && !m_disposed)
        m_cloudNoticeListener(message, kind);
}

QString SchoolProvider::_freeSlotName(const QString &name) const
{
    const auto taken = [&](const QString &candidate) {
        const auto named = [&](const TimetableSlot &slot) { return slot.name == candidate; };
        return std::any_of(m_slots.cbegin(), m_slots.cend(), named) ||
               std::any_of(m_heldSlots.cbegin(), m_heldSlots.cend(), named);
    };
    QString free = name;
    for (int n = 2; taken(free); ++n)
        free = QStringLiteral("%1 %2").arg(name).arg(n);
    return free;
}

void SchoolProvider::_deleteSlotFromCloud(const QString &slotId)
{
    const std::optional<QString> uid = _signedInUid();
    if (!uid)
        return;
    m_cloudWrites->enqueue(
        documentKey(*uid, slotId),
        [holder = weak_from_this(), service = *m_firebaseService, uid = *uid, slotId]() mutable -> QCoro::Task<> {
            // Its turn may come after the holder was disposed, when the cloud may be gone.
            const std::shared_ptr<SchoolProvider> self = holder.lock();
            if (!self || self->m_disposed)
                return []() -> QCoro::Task<> { co_return; }();
            return service.deleteSlot(uid, slotId);
        },
        [](CloudWriteQueue::Outcome outcome, std::exception_ptr error) {
            if (outcome != CloudWriteQueue::Outcome::Failed)
                return;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &failure) {
                logLine(QStringLiteral("[SchoolProvider] deleteSlot Firestore: ") + QString::fromUtf8(failure.what()));
            } catch (...) {
                logLine(QStringLiteral("[SchoolProvider] deleteSlot Firestore: unknown error"));
            }
        });
}
