#pragma once

#include "json_support.h"
#include "ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// One teacher's share of one subject in one class.
struct SubjectTeacherSlot
{
    QString teacherId;
    // Periods a week; 0 is allowed and means that generation skips the share.
    std::int64_t periods = 0;

    Json toJson() const;
    static SubjectTeacherSlot fromJson(const Json &object);

    bool operator==(const SubjectTeacherSlot &) const = default;
};

using SubjectAssignments = OrderedMap<QList<SubjectTeacherSlot>>;

struct SchoolClass
{
    QString id;
    QString name;
    // Subject id -> the teachers who teach it here; key order is the order generation lists them.
    SubjectAssignments subjectAssignments;

    // Teacher ids of all slots, in order of first appearance.
    QStringList allTeacherIds() const;

    Json toJson() const;
    static SchoolClass fromJson(const Json &object);
    static QString listToJson(const QList<SchoolClass> &list);
    static QList<SchoolClass> listFromJson(const QString &text);
    static QList<SchoolClass> listFromJsonList(const Json &maps);

    bool operator==(const SchoolClass &) const = default;
};
