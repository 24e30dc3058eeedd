#include "school_provider.h"

#include "account_provider.h"
#include "cloud_write_queue.h"

#include <key_value_store.h>

#include <QCoroTimer>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

void logLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

std::shared_ptr<SchoolProvider> SchoolProvider::create(std::shared_ptr<KeyValueStore> store,
                                                       FirebaseService firebaseService,
                                                       SchoolProviderSettings settings)
{
    std::shared_ptr<SchoolProvider> provider = create(std::move(store), settings);
    provider->m_firebaseService = std::move(firebaseService);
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
    if (user->uid == m_lastSyncUid)
        return;
    m_lastSyncUid = user->uid;
    _syncAfterDelay(user->uid);
}

QCoro::Task<> SchoolProvider::_syncAfterDelay(QString uid)
{
    const auto self = shared_from_this();
    // The timer is never cancelled: a sign-out meanwhile does not stop this user's sync.
    co_await QCoro::sleepFor(m_settings.syncDelay);
    if (m_disposed)
        co_return;
    co_await _autoSyncFromFirebase(std::move(uid));
}

QCoro::Task<> SchoolProvider::_autoSyncFromFirebase(QString uid)
{
    const auto self = shared_from_this();
    if (!m_firebaseService)
        co_return;
    // What the slots were when the cloud was asked: slots edited, made or deleted while it
    // answers are the user's latest work and stay as they are now.
    const QList<TimetableSlot> before = m_slots;
    try {
        const QList<TimetableSlot> cloudSlots = co_await m_firebaseService->loadSlots(uid);
        if (cloudSlots.isEmpty()) {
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
                co_await m_firebaseService->saveSlot(uid, converted);
                if (m_disposed)
                    co_return;
                m_slots = _withKeptLocalSlots({converted}, before);
                m_activeSlotId = converted.id;
            }
        } else if (!m_disposed) {
            m_slots = _withKeptLocalSlots(cloudSlots, before);
            if (!m_activeSlotId || _indexOfSlot(*m_activeSlotId) < 0)
                m_activeSlotId = m_slots.first().id;
        }

        const std::optional<TimetableSlot> active = activeSlot();
        if (active && !m_disposed) {
            _fillFromSlot(*active);
            notifyListeners();
            co_await _saveSlots();
        }
        // The local versions the cloud never confirmed go up now.
        if (!m_disposed)
            for (const TimetableSlot &slot : m_slots)
                if (m_unconfirmed.value(slot.id) == uid)
                    _uploadSlot(uid, slot);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[SchoolProvider] Auto-sync failed: ") + QString::fromUtf8(error.what()));
    }
}

QList<TimetableSlot> SchoolProvider::_withKeptLocalSlots(QList<TimetableSlot> cloudSlots,
                                                         const QList<TimetableSlot> &before) const
{
    const auto find = [](const QList<TimetableSlot> &slots, const QString &id) -> const TimetableSlot * {
        for (const TimetableSlot &slot : slots)
            if (slot.id == id)
                return &slot;
        return nullptr;
    };
    // Deleted here while the cloud answered: its cloud delete is queued behind.
    cloudSlots.removeIf([&](const TimetableSlot &slot) {
        return find(before, slot.id) && !find(m_slots, slot.id);
    });
    for (const TimetableSlot &local : m_slots) {
        const TimetableSlot *previous = find(before, local.id);
        const bool changedMeanwhile = !previous || !(*previous == local);
        if (!changedMeanwhile && !m_unconfirmed.contains(local.id))
            continue;
        const auto inCloud = std::find_if(cloudSlots.begin(), cloudSlots.end(),
                                          [&](const TimetableSlot &slot) { return slot.id == local.id; });
        if (inCloud != cloudSlots.end()) {
            *inCloud = local;
            continue;
        }
        // Newest first, like the cloud list.
        const auto later = std::find_if(cloudSlots.begin(), cloudSlots.end(), [&](const TimetableSlot &slot) {
            return slot.updatedAt < local.updatedAt;
        });
        cloudSlots.insert(later, local);
    }
    return cloudSlots;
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
    if (!uid || !m_activeSlotId)
        return;
    if (const std::optional<TimetableSlot> active = activeSlot())
        _uploadSlot(*uid, *active);
}

namespace {

QString documentKey(const QString &uid, const QString &slotId)
{
    return uid + QLatin1Char('/') + slotId;
}

} // namespace

void SchoolProvider::_uploadSlot(const QString &uid, const TimetableSlot &slot)
{
    const quint64 upload = ++m_uploadCount;
    m_latestUpload.insert(slot.id, upload);
    const std::weak_ptr<SchoolProvider> holder = weak_from_this();
    m_cloudWrites->enqueue(
        documentKey(uid, slot.id),
        [service = *m_firebaseService, uid, slot]() mutable { return service.saveSlot(uid, slot); },
        [holder, slotId = slot.id, upload](CloudWriteQueue::Outcome outcome, std::exception_ptr) {
            const std::shared_ptr<SchoolProvider> self = holder.lock();
            if (!self || self->m_disposed)
                return;
            // A failed upload is not retried: the slot stays unconfirmed and goes up again with
            // its next save or the next synchronisation.
            if (outcome == CloudWriteQueue::Outcome::Sent)
                self->_confirmed(slotId, upload);
            self->notifyListeners();
        });
}

void SchoolProvider::_deleteSlotFromCloud(const QString &slotId)
{
    const std::optional<QString> uid = _signedInUid();
    if (!uid)
        return;
    m_cloudWrites->enqueue(
        documentKey(*uid, slotId),
        [service = *m_firebaseService, uid = *uid, slotId]() mutable { return service.deleteSlot(uid, slotId); },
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
