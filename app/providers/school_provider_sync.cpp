#include "school_provider.h"

#include "account_provider.h"

#include <key_value_store.h>

#include <QCoroTimer>
#include <QDateTime>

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

SchoolProvider::LocalState SchoolProvider::_localState() const
{
    return LocalState{m_slots,    m_activeSlotId, m_school,    m_teachers,
                      m_subjects, m_classes,      m_timetables};
}

QCoro::Task<> SchoolProvider::_autoSyncFromFirebase(QString uid)
{
    const auto self = shared_from_this();
    if (!m_firebaseService)
        co_return;
    // Edits made while the cloud answers are the user's latest work: when the local state is
    // no longer the one the sync started from, the cloud list must not overwrite it. The edit's
    // own save has stored it and uploads the active slot; the next sync takes the cloud list.
    const LocalState before = _localState();
    const auto editedMeanwhile = [&] {
        if (_localState() == before)
            return false;
        logLine(QStringLiteral("[SchoolProvider] Auto-sync kept the local changes made while it ran"));
        return true;
    };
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
                if (m_disposed || editedMeanwhile())
                    co_return;
                m_slots = {converted};
                m_activeSlotId = converted.id;
            } else if (editedMeanwhile()) {
                co_return;
            }
        } else {
            if (m_disposed || editedMeanwhile())
                co_return;
            m_slots = cloudSlots;
            if (!m_activeSlotId || _indexOfSlot(*m_activeSlotId) < 0)
                m_activeSlotId = m_slots.first().id;
        }

        const std::optional<TimetableSlot> active = activeSlot();
        if (active && !m_disposed) {
            _fillFromSlot(*active);
            notifyListeners();
            co_await _saveSlots();
        }
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[SchoolProvider] Auto-sync failed: ") + QString::fromUtf8(error.what()));
    }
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

QCoro::Task<> SchoolProvider::_uploadSlot(QString uid, TimetableSlot slot)
{
    const auto self = shared_from_this();
    try {
        co_await m_firebaseService->saveSlot(std::move(uid), std::move(slot));
    } catch (const std::exception &) {
        // Not retried: the slot goes up again with its next save.
    }
    if (!m_disposed)
        notifyListeners();
}

void SchoolProvider::_deleteSlotFromCloud(const QString &slotId)
{
    if (const std::optional<QString> uid = _signedInUid())
        _deleteFromCloud(*uid, slotId);
}

QCoro::Task<> SchoolProvider::_deleteFromCloud(QString uid, QString slotId)
{
    const auto self = shared_from_this();
    try {
        co_await m_firebaseService->deleteSlot(std::move(uid), std::move(slotId));
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[SchoolProvider] deleteSlot Firestore: ") + QString::fromUtf8(error.what()));
    }
}
