#include "timetable_generator.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t kNoAssignment = -1;
constexpr std::int64_t kNeverBusy = -1;
// Beyond this a week could not be held in memory anyway, and the index arithmetic below stays
// far from overflowing.
constexpr std::int64_t kMaxWeekDimension = std::numeric_limits<std::int32_t>::max();

// One teacher's weekly share of one subject in the class being generated.
struct _Assignment
{
    QString subjectId;
    QString teacherId;
    std::int64_t periods = 0;
    // Row of the teacher in the busy table; teachers outside the teacher list have none.
    std::int64_t busyRow = kNeverBusy;
};

// Which teacher is busy in which cell, shared by every class of one call. Cells are keyed
// day × 100 + period, so a row is as long as the week's highest key plus one. A key stands for
// one cell while a day has at most 100 periods; longer days share keys with the next day.
class _BusyTable
{
public:
    _BusyTable(const QList<Teacher> &teachers, std::int64_t days, std::int64_t periodsPerDay)
        : m_keySpan(days > 0 && periodsPerDay > 0 ? (days - 1) * 100 + periodsPerDay : 0)
    {
        // A later teacher with an id already seen replaces the earlier, still empty, set: both
        // come to the same row.
        for (const auto &teacher : teachers)
            if (!m_rows.contains(teacher.id))
                m_rows.insert(teacher.id, m_rows.size());
        m_busy.assign(std::size_t(m_rows.size() * m_keySpan), 0);
    }

    std::int64_t rowOf(const QString &teacherId) const
    {
        return m_rows.value(teacherId, kNeverBusy);
    }

    bool isBusy(std::int64_t row, std::int64_t key) const
    {
        return row != kNeverBusy && m_busy[std::size_t(row * m_keySpan + key)] != 0;
    }

    void markBusy(std::int64_t row, std::int64_t key)
    {
        if (row != kNeverBusy)
            m_busy[std::size_t(row * m_keySpan + key)] = 1;
    }

private:
    std::int64_t m_keySpan;
    QHash<QString, std::int64_t> m_rows;
    std::vector<std::uint8_t> m_busy;
};

std::mt19937_64 freshRandomSource()
{
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(),
                       device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

// Fisher–Yates from the end: every permutation is equally likely.
void shuffleInPlace(std::vector<std::size_t> &list, std::mt19937_64 &random)
{
    std::size_t n = list.size();
    while (n > 1) {
        std::uniform_int_distribution<std::size_t> draw(0, n - 1);
        const std::size_t drawn = draw(random);
        --n;
        std::swap(list[n], list[drawn]);
    }
}

std::string describe(const _Assignment &assignment, const SchoolClass &schoolClass)
{
    return QStringLiteral("%1 periods of subject \"%2\" in class \"%3\"")
        .arg(assignment.periods)
        .arg(assignment.subjectId, schoolClass.id)
        .toStdString();
}

// The even share of a day, which a share may not exceed before every day has had its turn.
std::int64_t dayCap(const _Assignment &assignment, const SchoolClass &schoolClass,
                    std::int64_t days, std::int64_t periodsPerDay)
{
    if (days == 0)
        throw TimetableGenerationError("The school has no days, so the " +
                                       describe(assignment, schoolClass) +
                                       " cannot be spread over the week");
    if (periodsPerDay < 1)
        throw TimetableGenerationError("The school has no periods per day, so the " +
                                       describe(assignment, schoolClass) + " cannot be placed");
    const std::int64_t share = assignment.periods / days + (assignment.periods % days != 0 ? 1 : 0);
    return std::clamp<std::int64_t>(share, 1, periodsPerDay);
}

void checkWeekShape(std::int64_t days, std::int64_t periodsPerDay)
{
    if (days < 0)
        throw TimetableGenerationError(
            QStringLiteral("Cannot build the timetable grid: the number of days is negative (%1)")
                .arg(days)
                .toStdString());
    if (days > 0 && periodsPerDay < 0)
        throw TimetableGenerationError(
            QStringLiteral(
                "Cannot build the timetable grid: the number of periods per day is negative (%1)")
                .arg(periodsPerDay)
                .toStdString());
    if (days > kMaxWeekDimension || periodsPerDay > kMaxWeekDimension)
        throw TimetableGenerationError(
            QStringLiteral(
                "Cannot build the timetable grid: a week of %1 days of %2 periods is too large")
                .arg(days)
                .arg(periodsPerDay)
                .toStdString());
}

// Everything one class needs while it is generated. The buffers are sized once per call and
// reused for every class and every try, so placing a period allocates nothing.
class _ClassGenerator
{
public:
    _ClassGenerator(std::int64_t days, std::int64_t periodsPerDay, std::mt19937_64 &random,
                    _BusyTable &busy)
        : m_days(days), m_periodsPerDay(std::max<std::int64_t>(periodsPerDay, 0)), m_random(random),
          m_busy(busy)
    {
        const auto cellCount = std::size_t(m_days * m_periodsPerDay);
        m_cellDay.reserve(cellCount);
        m_cellKey.reserve(cellCount);
        for (std::int64_t d = 0; d < m_days; ++d) {
            for (std::int64_t p = 0; p < m_periodsPerDay; ++p) {
                m_cellDay.push_back(d);
                m_cellKey.push_back(d * 100 + p);
            }
        }
        m_cells.resize(cellCount);
        m_tryCells.resize(cellCount);
        m_owner.resize(cellCount);
    }

    ClassTimetable generate(const SchoolClass &schoolClass, const QSet<QString> &knownSubjects)
    {
        collectAssignments(schoolClass, knownSubjects);

        std::fill(m_owner.begin(), m_owner.end(), kNoAssignment);
        for (std::size_t cell = 0; cell < m_cells.size(); ++cell)
            m_cells[cell] = cell;
        shuffleInPlace(m_cells, m_random);

        m_placed.assign(m_assignments.size(), 0);
        m_dayCounts.assign(m_assignments.size() * std::size_t(m_days), 0);

        bool placedAny = true;
        while (placedAny) {
            placedAny = false;
            for (std::size_t a = 0; a < m_assignments.size(); ++a) {
                if (m_placed[a] >= m_assignments[a].periods)
                    continue;
                const std::int64_t cap =
                    dayCap(m_assignments[a], schoolClass, m_days, m_periodsPerDay);
                if (placeOnePeriod(a, cap) || placeOnePeriod(a, m_periodsPerDay))
                    placedAny = true;
            }
        }
        return collectEntries(schoolClass);
    }

private:
    void collectAssignments(const SchoolClass &schoolClass, const QSet<QString> &knownSubjects)
    {
        m_assignments.clear();
        for (const auto &[subjectId, slots] : schoolClass.subjectAssignments) {
            if (!knownSubjects.contains(subjectId))
                continue;
            for (const auto &slot : slots) {
                if (slot.periods == 0)
                    continue;
                m_assignments.push_back(_Assignment{
                    .subjectId = subjectId,
                    .teacherId = slot.teacherId,
                    .periods = slot.periods,
                    .busyRow = m_busy.rowOf(slot.teacherId),
                });
            }
        }
        std::stable_sort(m_assignments.begin(), m_assignments.end(),
                         [](const _Assignment &first, const _Assignment &second) {
                             return second.periods < first.periods;
                         });
    }

    // One try: the first cell of a freshly shuffled copy of the cell list that is free, where
    // the teacher is free, and on a day that has not reached the limit.
    bool placeOnePeriod(std::size_t a, std::int64_t dayLimit)
    {
        std::copy(m_cells.begin(), m_cells.end(), m_tryCells.begin());
        shuffleInPlace(m_tryCells, m_random);

        const _Assignment &assignment = m_assignments[a];
        std::int64_t *dayCounts = m_dayCounts.data() + a * std::size_t(m_days);
        for (const std::size_t cell : m_tryCells) {
            if (m_owner[cell] != kNoAssignment)
                continue;
            const std::int64_t day = m_cellDay[cell];
            if (dayCounts[day] >= dayLimit || m_busy.isBusy(assignment.busyRow, m_cellKey[cell]))
                continue;
            m_owner[cell] = std::int64_t(a);
            m_busy.markBusy(assignment.busyRow, m_cellKey[cell]);
            ++dayCounts[day];
            ++m_placed[a];
            return true;
        }
        return false;
    }

    ClassTimetable collectEntries(const SchoolClass &schoolClass) const
    {
        QList<QList<TimetableEntry>> entries;
        entries.reserve(qsizetype(m_days));
        std::size_t cell = 0;
        for (std::int64_t d = 0; d < m_days; ++d) {
            QList<TimetableEntry> row;
            row.reserve(qsizetype(m_periodsPerDay));
            for (std::int64_t p = 0; p < m_periodsPerDay; ++p, ++cell) {
                TimetableEntry entry{.day = d, .period = p, .subjectId = {}, .teacherId = {}};
                if (const std::int64_t owner = m_owner[cell]; owner != kNoAssignment) {
                    entry.subjectId = m_assignments[std::size_t(owner)].subjectId;
                    entry.teacherId = m_assignments[std::size_t(owner)].teacherId;
                }
                row.append(std::move(entry));
            }
            entries.append(std::move(row));
        }
        return ClassTimetable{.classId = schoolClass.id, .entries = std::move(entries)};
    }

    const std::int64_t m_days;
    const std::int64_t m_periodsPerDay;
    std::mt19937_64 &m_random;
    _BusyTable &m_busy;

    // Indexed by cell (day × periodsPerDay + period).
    std::vector<std::int64_t> m_cellDay;
    std::vector<std::int64_t> m_cellKey;
    std::vector<std::int64_t> m_owner;
    // The class's shuffled cell list and the copy that each try shuffles again.
    std::vector<std::size_t> m_cells;
    std::vector<std::size_t> m_tryCells;

    std::vector<_Assignment> m_assignments;
    std::vector<std::int64_t> m_placed;
    // Periods placed per assignment and day, one row of `days` counts per assignment.
    std::vector<std::int64_t> m_dayCounts;
};

} // namespace

QList<ClassTimetable> TimetableGenerator::generate(const QList<SchoolClass> &classes,
                                                   const School &school,
                                                   const QList<Subject> &subjects,
                                                   const QList<Teacher> &teachers)
{
    QList<ClassTimetable> result;
    if (classes.isEmpty())
        return result;

    const std::int64_t days = school.numberOfDays;
    const std::int64_t periodsPerDay = school.periodsPerDay;
    checkWeekShape(days, periodsPerDay);

    std::mt19937_64 random = freshRandomSource();
    _BusyTable busy(teachers, days, periodsPerDay);
    QSet<QString> knownSubjects;
    for (const auto &subject : subjects)
        knownSubjects.insert(subject.id);

    _ClassGenerator generator(days, periodsPerDay, random, busy);
    result.reserve(classes.size());
    for (const auto &schoolClass : classes)
        result.append(generator.generate(schoolClass, knownSubjects));
    return result;
}
