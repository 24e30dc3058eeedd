/*
 * Fills the "Periods by Grade" section of a teacher's page. setWeek groups the teacher's lessons
 * by class with TeacherWeek::byClass and compares those groups, together with a list of displayed
 * names, against what the current cards were built from. Only when something differs does it
 * delete every card and build one per group with _card. Each card shows a badge, the class name, a
 * chip with the period count, and one line per day. Each day line holds a chip per lesson, laid
 * out in a flow layout so the chips wrap.
 */
#include "teacher_grade_breakdown.h"

#include "timetable_index.h"

#include <badge.h>
#include <card.h>
#include <chip.h>
#include <divider.h>
#include <flow_layout.h>
#include <material_icons.h>
#include <style.h>
#include <theme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int dayColumnWidth = 96;

// For example, 1 gives "1 period", while 0 and 3 give "0 periods" and "3 periods".
QString periodsText(int n)
{
    return QStringLiteral("%1 period%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

QLabel *classBadge(QWidget *parent)
{
    constexpr int size = 36;
    auto *mark = new QLabel(parent);
    mark->setPixmap(badge::icon(icons::className, theme::color(theme::teachersAccent),
                                theme::color(theme::textOnDark), badge::Shape::RoundedSquare,
                                size));
    mark->setFixedSize(size, size);
    return mark;
}

} // namespace

TeacherGradeBreakdown::TeacherGradeBreakdown(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gradeBreakdown"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new Divider(this));
    auto *heading = new QLabel(QStringLiteral("Periods by Grade"), this);
    heading->setObjectName(QStringLiteral("gradeHeading"));
    Style::setTextStyle(heading, Style::TextStyle::Heading);
    Style::setAccent(heading, theme::Accent::Teachers);
    column->addWidget(heading);
    _cards = new QVBoxLayout;
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(4);
    column->addLayout(_cards);
}

void TeacherGradeBreakdown::setWeek(const TeacherWeek &week, const School &school,
                                    const QList<Subject> &subjects,
                                    const QList<SchoolClass> &classes)
{
    const QList<TeacherWeek::ClassLessons> groups = week.byClass(classes);
    QHash<QString, Subject> subjectIndex;
    QStringList names; // every name the cards show, so that a rename rebuilds them
    for (const Subject &subject : subjects) {
        subjectIndex.insert(subject.id, subject);
        // Joins the id, name and colour into one string, so a change to any of them changes names.
        names << subject.id + subject.name + QString::number(subject.color());
    }
    for (const SchoolClass &schoolClass : classes)
        names << schoolClass.id + schoolClass.name;
    names << school.dayNames;
    // Both must match. The names catch renames and recolouring that leave the lesson groups
    // unchanged.
    if (groups == _shown && names == _names)
        return;
    _shown = groups;
    _names = names;
    // Repeatedly taking item 0 empties the layout. Each card widget and its layout item are
    // deleted here, before the new cards are added.
    while (QLayoutItem *item = _cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TeacherWeek::ClassLessons &group : groups)
        _cards->addWidget(_card(group, school, subjectIndex, classes));
}

QWidget *TeacherGradeBreakdown::_card(const TeacherWeek::ClassLessons &group, const School &school,
                                      const QHash<QString, Subject> &subjects,
                                      const QList<SchoolClass> &classes)
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("classCard"));
    // Falls back to the raw class id when no class in the list has that id.
    QString name = group.classId;
    for (const SchoolClass &schoolClass : classes) {
        if (schoolClass.id == group.classId) {
            name = schoolClass.name;
            break;
        }
    }
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(classBadge(card));
    auto *title = new QLabel(name, card);
    title->setObjectName(QStringLiteral("className"));
    // Plain text, so a class name is never interpreted as rich-text markup.
    title->setTextFormat(Qt::PlainText);
    Style::setTextStyle(title, Style::TextStyle::Title);
    top->addWidget(title, 1);
    auto *count = new Chip(card);
    count->setText(periodsText(group.count));
    count->setColors(theme::color(theme::teachersAccent),
                     theme::withOpacity(theme::teachersAccent, 0.12));
    count->setObjectName(QStringLiteral("classCount"));
    top->addWidget(count);
    card->contentLayout()->addLayout(top);

    for (const TeacherWeek::DayLessons &day : group.days) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *dayName = new QLabel(TimetableIndex::dayHeading(school.dayNames, day.day), card);
        dayName->setObjectName(QStringLiteral("dayName"));
        dayName->setTextFormat(Qt::PlainText);
        dayName->setFixedWidth(dayColumnWidth);
        Style::setTextStyle(dayName, Style::TextStyle::Secondary);
        // As tall as a line of chips, so that the day's name sits level with the first.
        dayName->setMinimumHeight(QFontMetrics(dayName->font()).height() + 6);
        line->addWidget(dayName, 0, Qt::AlignTop);
        auto *chips = new QWidget(card);
        auto *flow = new FlowLayout(chips, 6, 6);
        // Periods are zero-based, so period 0 is shown as "P1".
        for (const auto &[period, subjectId] : day.periods) {
            const auto found = subjects.constFind(subjectId);
            // A subject id missing from the index gets the hint colour and "?" instead of a name.
            const bool known = found != subjects.cend();
            const QRgb colour = known ? found->color() : theme::textHint;
            auto *chip = new Chip(chips);
            chip->setText(QStringLiteral("P%1  ").arg(period + 1),
                          known ? found->name : QStringLiteral("?"), QString());
            chip->setColors(theme::color(colour), theme::withOpacity(colour, 0.15));
            chip->setBorder(theme::withOpacity(colour, 0.5));
            chip->setObjectName(QStringLiteral("lessonChip"));
            flow->addWidget(chip);
        }
        line->addWidget(chips, 1);
        card->contentLayout()->addLayout(line);
    }
    return card;
}
