/*
 * Reads and writes one user's documents in the cloud store through references built from the uid.
 * Slot operations copy the shared listener pointer before their first wait and call the listener
 * only after the store answers successfully, so it stays reachable if the service is destroyed
 * meanwhile. Slot reads turn each document into a TimetableSlot, keep the readable ones, record
 * the ids of the others and sort newest first. loadAllData starts five older reads, waits for all
 * of them, and builds OlderData only when every read worked and the school document exists.
 * Profile operations use the user document itself.
 */
#include "firebase_service.h"

#include "field_value.h"
#include "json_support.h"

#include <algorithm>
#include <exception>

namespace {

// A read that answers none instead of failing, so that several can be awaited one after the
// other without an early failure leaving the rest unobserved.
QCoro::Task<std::optional<DocumentSnapshot>> readOrNone(DocumentReference document)
{
    // Only std::exception is caught. Any such failure becomes none instead of ending the caller.
    try {
        co_return co_await document.get();
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

template <typename Model> QList<Model> listField(const DocumentSnapshot &document)
{
    // A missing document gives an empty list. Otherwise the "list" field goes to Model's JSON list
    // reader, whose exceptions pass on to the caller.
    if (!document.exists)
        return {};
    return Model::listFromJsonList(json::fromVariant(document.data.value(QStringLiteral("list"))));
}

QList<ClassTimetable> timetablesOf(const DocumentSnapshot &document)
{
    if (!document.exists)
        return {};
    const QVariantMap &fields = document.data;
    // A "json" field takes precedence: when both fields are present, "list" is never read. A
    // "json" field that is not text throws instead of falling back, and a document with neither
    // field gives no timetables.
    if (fields.contains(QStringLiteral("json"))) {
        const QVariant text = fields.value(QStringLiteral("json"));
        if (text.typeId() != QMetaType::QString)
            throw ModelReadError("timetables: \"json\" is not a text");
        return ClassTimetable::listFromJson(text.toString());
    }
    if (fields.contains(QStringLiteral("list")))
        return ClassTimetable::listFromJsonList(
            json::fromVariant(fields.value(QStringLiteral("list"))));
    return {};
}

OlderData readOlderData(const DocumentSnapshot &school, const DocumentSnapshot &teachers,
                        const DocumentSnapshot &subjects, const DocumentSnapshot &classes,
                        const DocumentSnapshot &timetables)
{
    // The school comes from the "data" field. A throw from any model reader ends the whole read,
    // and loadAllData turns that into none.
    return OlderData{
        .school = School::fromJson(json::fromVariant(school.data.value(QStringLiteral("data")))),
        .teachers = listField<Teacher>(teachers),
        .subjects = listField<Subject>(subjects),
        .classes = listField<SchoolClass>(classes),
        .timetables = timetablesOf(timetables),
    };
}

void tell(const std::shared_ptr<FirebaseService::AnsweredListener> &answered)
{
    // An unset listener is skipped.
    if (*answered)
        (*answered)();
}

QVariant textOrNull(const std::optional<QString> &text)
{
    // An absent text becomes a null QVariant instead of an empty text.
    return text ? QVariant(*text) : QVariant();
}

} // namespace

FirebaseService::FirebaseService(Firestore firestore) : firestore(std::move(firestore)) {}

DocumentReference FirebaseService::_userDoc(const QString &uid) const
{
    return firestore.collection(QStringLiteral("users")).doc(uid);
}

CollectionReference FirebaseService::_slotsCol(const QString &uid) const
{
    return _userDoc(uid).collection(QStringLiteral("slots"));
}

qint64 FirebaseService::slotDocumentSize(const QString &uid, const TimetableSlot &slot)
{
    // Each text counts its UTF-8 bytes plus one. Starting from 48, a uid "u1" and slot id "s" add
    // 6 + 3 + 6 + 2 = 17 for the document name, giving 65. Each field then adds its key and the
    // toString text of its value.
    const auto textSize = [](const QString &text) { return qint64(text.toUtf8().size()) + 1; };
    qint64 size = 16 + 32;
    for (const QString &segment : {QStringLiteral("users"), uid, QStringLiteral("slots"), slot.id})
        size += textSize(segment);
    const QVariantMap fields = slot.toFirestore();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        size += textSize(it.key()) + textSize(it.value().toString());
    return size;
}

QCoro::Task<Timestamp> FirebaseService::saveSlot(QString uid, TimetableSlot slot, WritePrecondition precondition)
{
    const DocumentReference document = _slotsCol(uid).doc(slot.id);
    const std::shared_ptr<AnsweredListener> answered = m_answered;
    // If the write throws, the task ends with that error and the listener is not told.
    const Timestamp written = co_await document.set(slot.toFirestore(), false, precondition);
    tell(answered);
    co_return written;
}

QCoro::Task<QList<TimetableSlot>> FirebaseService::loadSlots(QString uid)
{
    // Drops update times and unreadable ids. A failed read also comes out as an empty list,
    // because the failed flag is not looked at.
    const CloudSlotList read = co_await loadCloudSlots(std::move(uid));
    QList<TimetableSlot> result;
    result.reserve(read.slots.size());
    for (const CloudSlot &slot : read.slots)
        result.append(slot.slot);
    co_return result;
}

QCoro::Task<CloudSlotList> FirebaseService::loadCloudSlots(QString uid)
{
    QList<DocumentSnapshot> documents;
    const std::shared_ptr<AnsweredListener> answered = m_answered;
    try {
        const CollectionReference slots = _slotsCol(uid);
        documents = co_await slots.get();
    } catch (const std::exception &) {
        // A failed collection read ends here with failed set, before the listener is told.
        co_return CloudSlotList{.slots = {}, .unreadableIds = {}, .failed = true};
    }
    tell(answered);

    CloudSlotList result;
    for (const DocumentSnapshot &document : documents) {
        try {
            // A document without an update time gets a default Timestamp.
            result.slots.append(CloudSlot{TimetableSlot::fromFirestore(document.id, document.data),
                                          document.updateTime.value_or(Timestamp{})});
        } catch (const std::exception &) {
            // One unreadable slot document costs only that slot.
            result.unreadableIds.append(document.id);
        }
    }
    // Stable sort, newest updatedAt first. Values 5, 9, 9 become 9, 9, 5, and the two 9s keep the
    // order the read gave them.
    std::stable_sort(result.slots.begin(), result.slots.end(), [](const CloudSlot &a, const CloudSlot &b) {
        return a.slot.updatedAt > b.slot.updatedAt;
    });
    co_return result;
}

QCoro::Task<CloudSlotDocument> FirebaseService::loadSlot(QString uid, QString id)
{
    const DocumentReference reference = _slotsCol(uid).doc(id);
    const std::shared_ptr<AnsweredListener> answered = m_answered;
    // A failed read is not caught here: the exception ends the task before the listener is told.
    const DocumentSnapshot document = co_await reference.get();
    tell(answered);
    // updateTime is kept even when the slot cannot be read, so the caller still learns when the
    // present document was written.
    CloudSlotDocument result{.exists = document.exists, .slot = std::nullopt, .updateTime = document.updateTime};
    if (document.exists) {
        try {
            result.slot = TimetableSlot::fromFirestore(document.id, document.data);
        } catch (const std::exception &) {
            // Present but not readable: the caller keeps its own copy.
        }
    }
    co_return result;
}

QCoro::Task<> FirebaseService::deleteSlot(QString uid, QString id, WritePrecondition precondition)
{
    const DocumentReference document = _slotsCol(uid).doc(id);
    const std::shared_ptr<AnsweredListener> answered = m_answered;
    // As with saveSlot, a refused delete throws and the listener is not told.
    co_await document.remove(precondition);
    tell(answered);
}

QCoro::Task<std::optional<OlderData>> FirebaseService::loadAllData(QString uid)
{
    std::optional<CollectionReference> data;
    try {
        // Building the reference can throw for a uid that is not a single segment. Then the task
        // answers none before any read starts.
        data = _userDoc(uid).collection(QStringLiteral("data"));
    } catch (const std::exception &) {
        co_return std::nullopt;
    }

    // All five reads are under way before the first wait.
    auto school = readOrNone(data->doc(QStringLiteral("school")));
    auto teachers = readOrNone(data->doc(QStringLiteral("teachers")));
    auto subjects = readOrNone(data->doc(QStringLiteral("subjects")));
    auto classes = readOrNone(data->doc(QStringLiteral("classes")));
    auto timetables = readOrNone(data->doc(QStringLiteral("timetables")));
    // Each read is awaited in turn. Since readOrNone never throws, a failed first read still lets
    // the other four be awaited.
    const auto schoolDocument = co_await school;
    const auto teacherDocument = co_await teachers;
    const auto subjectDocument = co_await subjects;
    const auto classDocument = co_await classes;
    const auto timetableDocument = co_await timetables;

    if (!schoolDocument || !teacherDocument || !subjectDocument || !classDocument ||
        !timetableDocument)
        co_return std::nullopt;
    // Only the school document must exist. Missing teacher, subject, class or timetable documents
    // give empty lists.
    if (!schoolDocument->exists)
        co_return std::nullopt;
    try {
        co_return readOlderData(*schoolDocument, *teacherDocument, *subjectDocument, *classDocument,
                                *timetableDocument);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> FirebaseService::saveProfile(QString uid, UserAccount account)
{
    const DocumentReference document = _userDoc(uid);
    QVariantMap fields;
    fields.insert(QStringLiteral("name"), textOrNull(account.name));
    fields.insert(QStringLiteral("email"), textOrNull(account.email));
    // The store fills in updatedAt when it applies the write, instead of taking this machine's
    // clock.
    fields.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    co_await document.set(fields, true);
}

QCoro::Task<std::optional<UserAccount>> FirebaseService::loadProfile(QString uid)
{
    try {
        const DocumentReference document = _userDoc(uid);
        const DocumentSnapshot snapshot = co_await document.get();
        if (!snapshot.exists)
            co_return std::nullopt;
        // Only the two profile fields are read: "updatedAt" holds a time stamp that the JSON
        // form has no place for.
        Json profile = Json::object();
        for (const char *key : {"name", "email"}) {
            const auto field = snapshot.data.find(QString::fromLatin1(key));
            if (field != snapshot.data.end())
                profile[key] = json::fromVariant(field.value());
        }
        // A field missing from the document stays out of the object. Any throw, whether from the
        // read or from the reader, gives none.
        co_return UserAccount::fromJson(profile);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
