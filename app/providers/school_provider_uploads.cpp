// The school holder's uploads of slots to the signed-in user's cloud documents: queued in order,
// sent again after a failure for want of a connection, refused when too large.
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
    QStringList deleted;
    for (auto it = m_cloudRecords.all().cbegin(); it != m_cloudRecords.all().cend(); ++it)
        if (it->deleted && it->uid == uid && _indexOfSlot(it.key()) < 0)
            deleted << it.key();
    for (const QString &id : deleted)
        _queueCloudWrite(uid, id, &SchoolProvider::_sendDelete);
}

void SchoolProvider::_uploadSlot(const QString &uid, const QString &slotId)
{
    _queueCloudWrite(uid, slotId, &SchoolProvider::_sendSlot);
}

void SchoolProvider::_queueCloudWrite(const QString &uid, const QString &slotId, CloudWrite write)
{
    const std::weak_ptr<SchoolProvider> holder = weak_from_this();
    m_cloudWrites->enqueue(
        documentKey(uid, slotId),
        [holder, uid, slotId, write]() -> QCoro::Task<> {
            const std::shared_ptr<SchoolProvider> self = holder.lock();
            if (!self)
                return []() -> QCoro::Task<> { co_return; }();
            return (self.get()->*write)(uid, slotId);
        },
        [holder, uid, write](CloudWriteQueue::Outcome outcome, std::exception_ptr error) {
            const std::shared_ptr<SchoolProvider> self = holder.lock();
            if (!self || self->m_disposed)
                return;
            // Sent again, with every other unconfirmed slot and delete, once the connection is back.
            if (outcome == CloudWriteQueue::Outcome::Failed) {
                if (write == &SchoolProvider::_sendDelete)
                    logLine(QStringLiteral("[SchoolProvider] deleteSlot Firestore: ") + errorText(error));
                self->_scheduleCloudRetry(uid);
            }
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
