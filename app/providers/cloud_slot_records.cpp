/*
 * Keeps, per slot id, what this machine knows of that slot's cloud document, and turns a slot into
 * a content digest that matches across a send and a read back. The queries read one record and tie
 * most answers to the account asked about. The mutators reshape a record and raise the change
 * flag, which the owner drains with takeChanged before storing the text from encode. decode and
 * decodeUnconfirmed build a fresh set from stored text without raising that flag.
 */
#include "cloud_slot_records.h"

#include <json_support.h>

#include <QCryptographicHash>

namespace {

// Sends of one slot whose answers are still unknown, newest last; the oldest are let go first.
constexpr qsizetype maxSentContents = 8;

} // namespace

QString slotContentDigest(const TimetableSlot &slot)
{
    // The fields as this version writes them, in the fixed order of the map, each preceded by its
    // length: the slot read back from the cloud encodes to the same text, however the store
    // ordered or formatted it. The update time is left out, as it says when, not what.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QVariantMap fields = slot.toFirestore();
    // QVariantMap is a QMap, so iteration runs in key order whatever order toFirestore filled it
    // in.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key() == QStringLiteral("updatedAt"))
            continue;
        for (const QByteArray &part : {it.key().toUtf8(), it.value().toString().toUtf8()}) {
            // Each part is prefixed with its byte length and a colon, so no text can slide from
            // one field into the next: key "ab" with value "c" feeds "2:ab1:c", while key "a" with
            // value "bc" feeds "1:a2:bc", and the two digests differ.
            hash.addData(QByteArray::number(part.size()) + ':');
            hash.addData(part);
        }
    }
    // The 32-byte SHA-256 result becomes 44 characters of Base64, the form kept in content and in
    // sent.
    return QString::fromLatin1(hash.result().toBase64());
}

const CloudSlotRecord *CloudSlotRecords::find(const QString &slotId) const
{
    const auto it = m_records.constFind(slotId);
    return it == m_records.cend() ? nullptr : &*it;
}

std::optional<Timestamp> CloudSlotRecords::versionFor(const QString &slotId, const QString &uid) const
{
    const CloudSlotRecord *record = find(slotId);
    // A version recorded for another account counts as none, so an upload for uid may then only
    // create the document.
    return record && record->uid == uid ? record->version : std::nullopt;
}

bool CloudSlotRecords::isUnconfirmed(const QString &slotId, const QString &uid) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->uid == uid && record->unconfirmed;
}

std::optional<QString> CloudSlotRecords::unconfirmedFor(const QString &slotId) const
{
    const CloudSlotRecord *record = find(slotId);
    // Unlike isUnconfirmed, this answers for any account, so the caller learns whose changes the
    // slot holds.
    if (!record || !record->unconfirmed)
        return std::nullopt;
    return record->uid;
}

bool CloudSlotRecords::isRefused(const QString &slotId, const QDateTime &updatedAt) const
{
    const CloudSlotRecord *record = find(slotId);
    // Only the exact refused version matches, so a later edit with another updatedAt is sent
    // again; QDateTime equality compares moments, so a time read back from milliseconds still
    // matches.
    return record && record->refused && *record->refused == updatedAt;
}

bool CloudSlotRecords::isKeptOffCloud(const QString &slotId) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->refused.has_value();
}

void CloudSlotRecords::markUnconfirmed(const QString &slotId, const QString &uid)
{
    // operator[] makes an empty record with an empty uid when none exists, and the uid check below
    // then replaces it.
    CloudSlotRecord &record = m_records[slotId];
    if (record.uid != uid) {
        // The version belongs to the other account; the contents are still earlier states of this
        // slot, whichever account's cloud holds them.
        record = CloudSlotRecord{.uid = uid, .version = std::nullopt, .unconfirmed = false, .refused = std::nullopt,
                                 .content = record.content, .sent = record.sent};
        m_changed = true;
    }
    if (record.unconfirmed)
        return;
    record.unconfirmed = true;
    m_changed = true;
}

void CloudSlotRecords::written(const QString &slotId, const QString &uid, Timestamp version, bool confirmed,
                               QString content)
{
    CloudSlotRecord &record = m_records[slotId];
    // The slot stays unconfirmed only when it already held this same account's unconfirmed changes
    // and the caller says the sent version is not the latest; a record of another account starts
    // confirmed.
    const bool unconfirmed = record.uid == uid && record.unconfirmed && !confirmed;
    // A version has now fitted in the cloud, so any refusal ends, and the unanswered sends are
    // dropped with it.
    record = CloudSlotRecord{.uid = uid, .version = version, .unconfirmed = unconfirmed, .refused = std::nullopt,
                             .content = std::move(content), .sent = {}};
    m_changed = true;
}

void CloudSlotRecords::rebase(const QString &slotId, const QString &uid, Timestamp version, QString content)
{
    CloudSlotRecord &record = m_records[slotId];
    // Any upload sent before now carried an older precondition, so none of them can land after it.
    record = CloudSlotRecord{.uid = uid, .version = version, .unconfirmed = true, .refused = record.refused,
                             .content = std::move(content), .sent = {}};
    m_changed = true;
}

void CloudSlotRecords::sending(const QString &slotId, const QString &content)
{
    const auto it = m_records.find(slotId);
    // Nothing is added for a slot without a record, for the content already in step, or for a
    // digest already listed, so each digest appears at most once.
    if (it == m_records.end() || it->content == content || it->sent.contains(content))
        return;
    it->sent.append(content);
    // Oldest out first: with 8 digests listed, a ninth send drops the first, and isKnownContent no
    // longer recognises it.
    while (it->sent.size() > maxSentContents)
        it->sent.removeFirst();
    m_changed = true;
}

bool CloudSlotRecords::isKnownContent(const QString &slotId, const QString &content) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && (record->content == content || record->sent.contains(content));
}

void CloudSlotRecords::knowLoadedContent(const QString &slotId, const QString &content)
{
    CloudSlotRecord &record = m_records[slotId];
    // With unconfirmed changes, the loaded content may already have gone up without an answer, so
    // it joins sent, with the same check and limit of 8 as sending.
    if (record.unconfirmed) {
        if (record.content == content || record.sent.contains(content))
            return;
        record.sent.append(content);
        while (record.sent.size() > maxSentContents)
            record.sent.removeFirst();
    } else if (!record.content) {
        record.content = content;
    } else {
        return;
    }
    m_changed = true;
}

bool CloudSlotRecords::needsLoadedContent(const QString &slotId) const
{
    const CloudSlotRecord *record = find(slotId);
    // Always true while unconfirmed, so each start can add another possibly sent state.
    return !record || !record->content || record->unconfirmed;
}

void CloudSlotRecords::refuse(const QString &slotId, const QString &uid, const QDateTime &updatedAt)
{
    CloudSlotRecord &record = m_records[slotId];
    // For another account the version is dropped and the record starts unconfirmed, keeping
    // content and sent as earlier states of the slot.
    if (record.uid != uid)
        record = CloudSlotRecord{.uid = uid, .version = std::nullopt, .unconfirmed = true, .refused = std::nullopt,
                                 .content = record.content, .sent = record.sent};
    record.unconfirmed = true;
    record.refused = updatedAt;
    m_changed = true;
}

void CloudSlotRecords::forget(const QString &slotId)
{
    if (m_records.remove(slotId) > 0)
        m_changed = true;
}

void CloudSlotRecords::put(const QString &slotId, CloudSlotRecord record)
{
    const auto it = m_records.constFind(slotId);
    // An equal record is not stored again, so the owner is not told of a change that is none.
    if (it != m_records.cend() && *it == record)
        return;
    m_records.insert(slotId, std::move(record));
    m_changed = true;
}

QString CloudSlotRecords::encode() const
{
    Json object = Json::object();
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        Json record = Json::object();
        record["uid"] = json::toStdString(it->uid);
        if (it->version)
            record["version"] = json::toStdString(it->version->toText());
        if (it->unconfirmed)
            record["unconfirmed"] = true;
        if (it->refused)
            record["refused"] = it->refused->toMSecsSinceEpoch();
        if (it->content)
            record["content"] = json::toStdString(*it->content);
        if (!it->sent.isEmpty()) {
            Json sent = Json::array();
            for (const QString &content : it->sent)
                sent.push_back(json::toStdString(content));
            record["sent"] = std::move(sent);
        }
        object[json::toStdString(it.key())] = std::move(record);
    }
    return json::dump(object);
}

CloudSlotRecords CloudSlotRecords::decode(const QString &text)
{
    constexpr const char *what = "cloud slot records";
    const Json parsed = json::parse(text);
    const Json &object = json::requireObject(parsed, what);
    CloudSlotRecords records;
    for (const auto &[slotId, value] : object.items()) {
        const Json &record = json::requireObject(value, what);
        CloudSlotRecord read{.uid = json::requiredText(record, "uid", what),
                             .version = std::nullopt,
                             .unconfirmed = false,
                             .refused = std::nullopt};
        if (const std::optional<QString> version = json::optionalText(record, "version", what)) {
            // fromText gives no value for unreadable text, and the whole read then fails rather
            // than keep a record without its version.
            read.version = Timestamp::fromText(*version);
            if (!read.version)
                throw ModelReadError("cloud slot records: unreadable version");
        }
        if (record.contains("unconfirmed")) {
            if (!record["unconfirmed"].is_boolean())
                throw ModelReadError("cloud slot records: \"unconfirmed\" is not true or false");
            read.unconfirmed = record["unconfirmed"].get<bool>();
        }
        if (record.contains("refused"))
            read.refused = QDateTime::fromMSecsSinceEpoch(json::requiredInteger(record, "refused", what));
        read.content = json::optionalText(record, "content", what);
        if (record.contains("sent")) {
            const Json &sent = json::requireArray(record.at("sent"), what);
            for (const Json &content : sent) {
                if (!content.is_string())
                    throw ModelReadError("cloud slot records: a sent content is not a text");
                read.sent.append(json::toQString(content.get_ref<const std::string &>()));
            }
        }
        // Inserted directly, bypassing put, so a decoded set starts with its change flag down.
        records.m_records.insert(json::toQString(slotId), std::move(read));
    }
    return records;
}

CloudSlotRecords CloudSlotRecords::decodeUnconfirmed(const QString &text)
{
    const Json parsed = json::parse(text);
    const Json &object = json::requireObject(parsed, "unconfirmed slots");
    CloudSlotRecords records;
    // Members whose value is not a text are skipped, not refused; each other member becomes an
    // unconfirmed record of that user with no version, so its next upload may only create the
    // document.
    for (const auto &[slotId, uid] : object.items())
        if (uid.is_string())
            records.m_records.insert(json::toQString(slotId),
                                     CloudSlotRecord{.uid = json::toQString(uid.get_ref<const std::string &>()),
                                                     .version = std::nullopt,
                                                     .unconfirmed = true,
                                                     .refused = std::nullopt});
    return records;
}
