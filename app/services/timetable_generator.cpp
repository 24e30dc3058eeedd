#include "timetable_generator.h"

#include <pcg_random.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using RandomSource = pcg64;

constexpr std::int64_t kNoAssignment = -1;
constexpr std::int64_t kNeverBusy = -1;
// Beyond this a week could not be held in memory anyway, and the index arithmetic below stays
// far from overflowing.
constexpr std::int64_t kMaxWeekDimension = std::numeric_limits<std::int32_t>::max();
// A teacher's busy cells are keyed day × 100 + period, so a key names one cell only while a day
// has at most this many periods.
constexpr std::int64_t kPeriodsPerKeyedDay = 100;

// One teacher's weekly share of one subject in the class being generated.
struct _Assignment
{
    QString subjectId;
    const QString *subjectName = nullptr;
    QString teacherId;
    std::int64_t periods = 0;
    // Row of the teacher in the busy table; teachers outside the teacher list have none.
    std::int64_t busyRow = kNeverBusy;
    // The even share of a day, which the share may not exceed before every day has had its turn.
    std::int64_t dayCap = 0;
    std::int64_t placed = 0;
    // Cells only fill up and teachers only get busier while a class is generated, so a try that
    // finds nothing once finds nothing in any later sweep either and need not be made again.
    bool cappedTryExhausted = false;
    bool stuck = false;
};

// Ids are looked up through views of their text in a standard hash table: lookups in a
// QHash<QString> took longer than placing the periods of a large school. The views point into
// the call's inputs, which outlive the lookup tables.
std::u16string_view idView(const QString &id)
{
    return {reinterpret_cast<const char16_t *>(id.utf16()), std::size_t(id.size())};
}

template <typename Value> using _IdTable = std::unordered_map<std::u16string_view, Value>;

// Which teacher is busy in which cell, shared by every class of one call.
class _BusyTable
{
public:
    _BusyTable(const QList<Teacher> &teachers, std::int64_t keySpan) : m_keySpan(keySpan)
    {
        // A later teacher with an id already seen replaces the earlier, still empty, set: both
        // come to the same row.
        m_rows.reserve(std::size_t(teachers.size()));
        for (const auto &teacher : teachers)
            m_rows.try_emplace(idView(teacher.id), std::int64_t(m_rows.size()));
        m_busy.assign(m_rows.size() * std::size_t(m_keySpan), 0);
    }

    std::int64_t rowOf(const QString &teacherId) const
    {
        const auto it = m_rows.find(idView(teacherId));
        return it == m_rows.end() ? kNeverBusy : it->second;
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
    _IdTable<std::int64_t> m_rows;
    std::vector<std::uint8_t> m_busy;
};

RandomSource freshRandomSource()
{
    pcg_extras::seed_seq_from<std::random_device> seed;
    return RandomSource(seed);
}

// The free cells of the class being generated, in no meaningful order. A try visits them in a
// uniformly random order, drawn lazily in the Fisher–Yates manner (from the end, one swap per
// visited cell) and stopped at the first cell that fits. Each try draws afresh, so its order is
// uniform whatever order earlier tries left behind, and its cost is the number of cells it
// looks at rather than the size of the week. Taken cells leave the pool: a try would only have
// skipped them.
class _FreeCells
{
public:
    void reset(std::size_t cellCount)
    {
        m_cells.resize(cellCount);
        std::iota(m_cells.begin(), m_cells.end(), std::size_t(0));
        m_count = cellCount;
    }

    template <typename Fits>
    std::optional<std::size_t> takeFirstFitting(RandomSource &random, Fits fits)
    {
        std::size_t unvisited = m_count;
        while (unvisited > 0) {
            const std::size_t drawn =
                std::uniform_int_distribution<std::size_t>(0, unvisited - 1)(random);
            --unvisited;
            std::swap(m_cells[unvisited], m_cells[drawn]);
            const std::size_t cell = m_cells[unvisited];
            if (fits(cell)) {
                --m_count;
                std::swap(m_cells[unvisited], m_cells[m_count]);
                return cell;
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::size_t> m_cells;
    std::size_t m_count = 0;
};

// A subject or class by its name, or by its id when it has no name.
QString shownName(const QString &name, const QString &id)
{
    return name.isEmpty() ? id : name;
}

std::string describe(const _Assignment &assignment, const SchoolClass &schoolClass)
{
    return QStringLiteral("%1 periods of subject \"%2\" in class \"%3\"")
        .arg(assignment.periods)
        .arg(shownName(*assignment.subjectName, assignment.subjectId),
             shownName(schoolClass.name, schoolClass.id))
        .toStdString();
}

// The even share of a day, clamped to the periods a day has.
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

// Busy keys: up to 100 periods a day, day × 100 + period names one cell, so the cell's own
// index serves and keeps the busy table small. Longer days share keys with the next day, and
// the table keeps that sharing.
bool keysAreCells(std::int64_t periodsPerDay)
{
    return periodsPerDay <= kPeriodsPerKeyedDay;
}

std::int64_t busyKeySpan(std::int64_t days, std::int64_t periodsPerDay)
{
    if (days <= 0 || periodsPerDay <= 0)
        return 0;
    return keysAreCells(periodsPerDay) ? days * periodsPerDay
                                       : (days - 1) * kPeriodsPerKeyedDay + periodsPerDay;
}

// Everything one class needs while it is generated. The buffers are sized once per call and
// reused for every class, so placing a period allocates nothing.
class _ClassGenerator
{
public:
    _ClassGenerator(std::int64_t days, std::int64_t periodsPerDay, RandomSource &random,
                    _BusyTable &busy, const _IdTable<const QString *> &subjectNames)
        : m_days(days), m_periodsPerDay(std::max<std::int64_t>(periodsPerDay, 0)), m_random(random),
          m_busy(busy), m_subjectNames(subjectNames)
    {
        const auto cellCount = std::size_t(m_days * m_periodsPerDay);
        m_cellDay.reserve(cellCount);
        m_cellKey.reserve(cellCount);
        for (std::int64_t d = 0; d < m_days; ++d) {
            for (std::int64_t p = 0; p < m_periodsPerDay; ++p) {
                m_cellDay.push_back(d);
                m_cellKey.push_back(keysAreCells(m_periodsPerDay) ? d * m_periodsPerDay + p
                                                                  : d * kPeriodsPerKeyedDay + p);
            }
        }
        m_owner.resize(cellCount);
    }

    ClassTimetable generate(const SchoolClass &schoolClass)
    {
        collectAssignments(schoolClass);
        std::fill(m_owner.begin(), m_owner.end(), kNoAssignment);
        m_freeCells.reset(m_owner.size());
        m_dayCounts.assign(m_assignments.size() * std::size_t(m_days), 0);

        // At most one period of an assignment per sweep, larger shares first in every sweep.
        bool placedAny = true;
        while (placedAny) {
            placedAny = false;
            for (std::size_t a = 0; a < m_assignments.size(); ++a) {
                _Assignment &assignment = m_assignments[a];
                if (assignment.placed >= assignment.periods || assignment.stuck)
                    continue;
                if (!assignment.cappedTryExhausted) {
                    if (placeOnePeriod(a, assignment.dayCap)) {
                        placedAny = true;
                        continue;
                    }
                    assignment.cappedTryExhausted = true;
                }
                // With a cap of a whole day the second try would repeat the first.
                if (assignment.dayCap < m_periodsPerDay && placeOnePeriod(a, m_periodsPerDay)) {
                    placedAny = true;
                    continue;
                }
                assignment.stuck = true;
            }
        }
        return collectEntries(schoolClass);
    }

private:
    void collectAssignments(const SchoolClass &schoolClass)
    {
        m_assignments.clear();
        for (const auto &[subjectId, slots] : schoolClass.subjectAssignments) {
            const auto subject = m_subjectNames.find(idView(subjectId));
            if (subject == m_subjectNames.end())
                continue;
            for (const auto &slot : slots) {
                if (slot.periods == 0)
                    continue;
                m_assignments.push_back(_Assignment{
                    .subjectId = subjectId,
                    .subjectName = subject->second,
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
        // In sorted order, so that a week that cannot take a share names the share that would
        // have been placed first.
        for (_Assignment &assignment : m_assignments)
            if (assignment.periods > 0)
                assignment.dayCap = dayCap(assignment, schoolClass, m_days, m_periodsPerDay);
    }

    // One try: a free cell where the teacher is free, on a day that has not reached the limit,
    // every such cell equally likely.
    bool placeOnePeriod(std::size_t a, std::int64_t dayLimit)
    {
        _Assignment &assignment = m_assignments[a];
        std::int64_t *dayCounts = m_dayCounts.data() + a * std::size_t(m_days);
        const std::optional<std::size_t> cell =
            m_freeCells.takeFirstFitting(m_random, [&](std::size_t candidate) {
                return dayCounts[m_cellDay[candidate]] < dayLimit &&
                       !m_busy.isBusy(assignment.busyRow, m_cellKey[candidate]);
            });
        if (!cell)
            return false;
        m_owner[*cell] = std::int64_t(a);
        m_busy.markBusy(assignment.busyRow, m_cellKey[*cell]);
        ++dayCounts[m_cellDay[*cell]];
        ++assignment.placed;
        return true;
    }

    ClassTimetable collectEntries(const SchoolClass &schoolClass) const
    {
        QList<QList<TimetableEntry>> entries;
        entries.reserve(qsizetype(m_days));
        std::size_t cell = 0;
        for (std::int64_t d = 0; d < m_days; ++d) {
            // Sized up front and filled in place: a large school has a hundred thousand cells.
            QList<TimetableEntry> row(static_cast<qsizetype>(m_periodsPerDay));
            TimetableEntry *entry = row.data();
            for (std::int64_t p = 0; p < m_periodsPerDay; ++p, ++cell, ++entry) {
                entry->day = d;
                entry->period = p;
                if (const std::int64_t owner = m_owner[cell]; owner != kNoAssignment) {
                    entry->subjectId = m_assignments[std::size_t(owner)].subjectId;
                    entry->teacherId = m_assignments[std::size_t(owner)].teacherId;
                }
            }
            entries.append(std::move(row));
        }
        return ClassTimetable{.classId = schoolClass.id, .entries = std::move(entries)};
    }

    const std::int64_t m_days;
    const std::int64_t m_periodsPerDay;
    RandomSource &m_random;
    _BusyTable &m_busy;
    const _IdTable<const QString *> &m_subjectNames;

    // Indexed by cell (day × periodsPerDay + period).
    std::vector<std::int64_t> m_cellDay;
    std::vector<std::int64_t> m_cellKey;
    std::vector<std::int64_t> m_owner;
    _FreeCells m_freeCells;

    std::vector<_Assignment> m_assignments;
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

    RandomSource random = freshRandomSource();
    _BusyTable busy(teachers, busyKeySpan(days, periodsPerDay));
    // A later subject with an id already seen replaces the earlier one.
    _IdTable<const QString *> subjectNames;
    subjectNames.reserve(std::size_t(subjects.size()));
    for (const auto &subject : subjects)
        subjectNames[idView(subject.id)] = &subject.name;

    _ClassGenerator generator(days, periodsPerDay, random, busy, subjectNames);
    result.reserve(classes.size());
    for (const auto &schoolClass : classes)
        result.append(generator.generate(schoolClass));
    return result;
}
