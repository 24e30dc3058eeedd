/*
 * Drives the whole set-up flow from a home screen over an empty store. The flow covers the School
 * Setup page, then the Subjects, Teachers and Classes pages reached through the home step cards,
 * then the generate button. This fixture replaces the stack with one rooted at a HomeScreen and
 * attaches the set-up routes to it, so clicking a card pushes a real page. Its helpers open a page
 * from a card, go back through the app bar, press stepper buttons, and fill the slot rows of the
 * class dialog. After generation the test checks placed periods against each class's assignments,
 * checks that no teacher is in two classes in one cell, and checks that the stored slot holds what
 * was typed.
 */
#include "setup_screen_fixture.h"

#include "app_bar.h"
#include "class_dialog.h"
#include "class_dialog_parts.h"
#include "classes_screen.h"
#include "floating_action_button.h"
#include "home_screen.h"
#include "home_step_card.h"
#include "school_setup_screen.h"
#include "setup_routes.h"
#include "slider_row.h"
#include "snack_bar.h"
#include "stepper.h"
#include "subjects_screen.h"
#include "teacher_dialog.h"
#include "teachers_screen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QToolButton>

#include <map>

namespace {

// A newcomer describes a school from an empty store through the screens alone, generates it
// from the home screen, and finds it saved.
class SetupEndToEndTest : public SetupScreenFixture
{
public:
    // Root of this fixture's stack. back() returns here after each page.
    HomeScreen *home = nullptr;

    // The base SetUp runs first, then the stack is rebuilt so root and the home page are the same
    // widget. The card clicks rely on the routes attached here to push their pages.
    void SetUp() override
    {
        SetupScreenFixture::SetUp();
        home = new HomeScreen(provider);
        stack = std::make_unique<NavigationStack>(home);
        root = home;
        SetupRoutes::attach(home, provider);
        stack->resize(1000, 800);
        stack->show();
    }

    // Clicks the named step card and returns the page now on top. Returns null, with a test
    // failure naming the card, when the top page is of another type.
    template <typename Page> Page *openFromCard(const char *card)
    {
        click(home->findChild<HomeStepCard *>(QString::fromLatin1(card)));
        auto *page = qobject_cast<Page *>(stack->currentPage());
        EXPECT_NE(page, nullptr) << card;
        return page;
    }
    void back()
    {
        // An ASSERT inside a void helper ends only this helper, not the test that called it.
        click(stack->currentPage()->findChild<AppBar *>()->backButton());
        ASSERT_TRUE(waitUntil([this] { return stack->currentPage() == home; }));
    }
    // Clicks the button the given number of times. Zero or a negative count clicks nothing.
    void press(QAbstractButton *button, int times)
    {
        for (int i = 0; i < times; ++i)
            click(button);
    }
    void saveDialog()
    {
        // Saves the open form dialog and waits for every dialog to close.
        click(formDialog()->saveButton());
        ASSERT_TRUE(waitForDialogsToClose());
    }
    QWidget *subjectRow(const QString &name) const
    {
        // Finds the teacher dialog's subject row whose check box shows the name. Rows without a
        // parent widget are passed over.
        for (QWidget *row : formDialog()->findChildren<QWidget *>(QStringLiteral("subjectRow")))
            if (row->findChild<QCheckBox *>()->text() == name && row->parentWidget())
                return row;
        return nullptr;
    }
    _SubjectBlock *block(const QString &name) const
    {
        // Finds the class dialog's block whose subjectName label shows the name, again passing
        // over blocks without a parent widget.
        for (_SubjectBlock *block : formDialog()->findChildren<_SubjectBlock *>())
            if (block->parentWidget() &&
                block->findChild<QLabel *>(QStringLiteral("subjectName"))->text() == name)
                return block;
        return nullptr;
    }
    // Assigns a subject's next slot to the named teacher for the given periods.
    void assign(const QString &subject, const QString &teacher, int periods)
    {
        _SubjectBlock *b = block(subject);
        ASSERT_NE(b, nullptr) << qPrintable(subject);
        // Each click adds a slot row, and the new slot is the last row of the block.
        click(b->addButton());
        _SlotRow *row = b->rows().last();
        QComboBox *box = row->teacherBox();
        // MatchStartsWith picks the first entry whose text begins with the teacher's name.
        const int at = box->findText(teacher, Qt::MatchStartsWith);
        ASSERT_GE(at, 0) << qPrintable(teacher);
        box->setCurrentIndex(at);
        // setCurrentIndex alone does not emit activated, so the signal a user's choice would send
        // is emitted by hand.
        Q_EMIT box->activated(at);
        // The count of periods - 1 presses assumes a new slot starts at one period. For example, 4
        // periods take 3 presses.
        press(b->rows().last()->stepper()->plusButton(), periods - 1);
    }
};

TEST_F(SetupEndToEndTest, DescribesGeneratesAndSavesASchool)
{
    // The school: 5 days of 6 periods.
    auto *setup = openFromCard<SchoolSetupScreen>("schoolInfoCard");
    retype(setup->findChild<QLineEdit *>(QStringLiteral("schoolNameField")),
           QStringLiteral("Hill School"));
    retype(setup->findChild<QLineEdit *>(QStringLiteral("timetableNameField")),
           QStringLiteral("Autumn"));
    // Only the periods slider is moved. The day count stays at the page's opening value, which the
    // stored slot must show as 5 below.
    setup->findChild<SliderRow *>(QStringLiteral("periodsSlider"))->slider()->setValue(6);
    click(setup->findChild<QPushButton *>(QStringLiteral("saveButton")));
    ASSERT_TRUE(waitUntil([this] { return stack->currentPage() == home; }));

    // Three subjects.
    auto *subjects = openFromCard<SubjectsScreen>("subjectsCard");
    for (const QString &name : {QStringLiteral("Maths"), QStringLiteral("English"),
                                QStringLiteral("Science")}) {
        click(subjects->findChild<FloatingActionButton *>());
        typeName(formDialog(), name);
        saveDialog();
    }
    back();

    // Two teachers with capacities.
    auto *teachers = openFromCard<TeachersScreen>("teachersCard");
    click(teachers->findChild<FloatingActionButton *>());
    typeName(formDialog(), QStringLiteral("Ann"));
    click(subjectRow(QStringLiteral("Maths"))->findChild<QCheckBox *>());
    // The stored capacities of 10 and 5 show that each ticked subject's stepper starts at zero
    // before these presses.
    press(subjectRow(QStringLiteral("Maths"))->findChild<Stepper *>()->plusButton(), 10);
    click(subjectRow(QStringLiteral("English"))->findChild<QCheckBox *>());
    press(subjectRow(QStringLiteral("English"))->findChild<Stepper *>()->plusButton(), 5);
    saveDialog();
    click(teachers->findChild<FloatingActionButton *>());
    typeName(formDialog(), QStringLiteral("Bo"));
    click(subjectRow(QStringLiteral("Science"))->findChild<QCheckBox *>());
    press(subjectRow(QStringLiteral("Science"))->findChild<Stepper *>()->plusButton(), 8);
    // Bo's English is ticked without any press. It shows up in his subject ids but not in his
    // stored capacities.
    click(subjectRow(QStringLiteral("English"))->findChild<QCheckBox *>());
    saveDialog();
    back();

    // Two classes with their assignments.
    auto *classes = openFromCard<ClassesScreen>("classesCard");
    click(classes->findChild<FloatingActionButton *>());
    typeName(formDialog(), QStringLiteral("7A"));
    // 7A and 7B each need 10 periods, well under the 30 cells of a 5 by 6 week.
    assign(QStringLiteral("Maths"), QStringLiteral("Ann"), 4);
    assign(QStringLiteral("English"), QStringLiteral("Ann"), 3);
    assign(QStringLiteral("Science"), QStringLiteral("Bo"), 3);
    saveDialog();
    click(classes->findChild<FloatingActionButton *>());
    typeName(formDialog(), QStringLiteral("7B"));
    assign(QStringLiteral("Maths"), QStringLiteral("Ann"), 4);
    assign(QStringLiteral("English"), QStringLiteral("Bo"), 2);
    assign(QStringLiteral("Science"), QStringLiteral("Bo"), 4);
    saveDialog();
    back();

    // The home card's subtitle counts the classes just saved.
    EXPECT_EQ(home->findChild<HomeStepCard *>(QStringLiteral("classesCard"))->subtitle(),
              QStringLiteral("2 classes added"));
    auto *generate = home->findChild<QPushButton *>(QStringLiteral("generateButton"));
    ASSERT_TRUE(generate->isEnabled());
    click(generate);
    // The success message is polled for because it is not shown at once.
    ASSERT_TRUE(waitUntil([this] { return SnackBar::current(home) != nullptr; }));
    EXPECT_EQ(SnackBar::current(home)->text(), QStringLiteral("Timetable generated successfully!"));

    // The generated week keeps the rules: every period of every class placed, no teacher in
    // two classes at once.
    const QList<SchoolClass> typed = provider->classes();
    const QList<ClassTimetable> timetables = provider->timetables();
    ASSERT_EQ(timetables.size(), 2);
    // Maps each (day, period) cell to the teachers any class has already placed there, so a
    // teacher placed twice in one cell is caught.
    std::map<std::pair<qsizetype, qsizetype>, QSet<QString>> busy;
    for (const ClassTimetable &timetable : timetables) {
        const auto schoolClass = std::find_if(typed.cbegin(), typed.cend(),
                                              [&](const SchoolClass &c) { return c.id == timetable.classId; });
        ASSERT_NE(schoolClass, typed.cend());
        // The week must be the 5 days of 6 periods saved on the setup page.
        ASSERT_EQ(timetable.entries.size(), 5);
        std::map<std::pair<QString, QString>, std::int64_t> placed;
        for (qsizetype day = 0; day < timetable.entries.size(); ++day) {
            ASSERT_EQ(timetable.entries.at(day).size(), 6);
            for (qsizetype period = 0; period < 6; ++period) {
                const TimetableEntry &cell = timetable.entries.at(day).at(period);
                // Empty cells carry no subject and are skipped.
                if (!cell.subjectId)
                    continue;
                // Counts periods per (subject, teacher) pair. A cell without a teacher is counted
                // under an empty id and then fails the assert below.
                ++placed[{*cell.subjectId, cell.teacherId.value_or(QString())}];
                ASSERT_TRUE(cell.teacherId.has_value());
                QSet<QString> &teachersThen = busy[std::make_pair(day, period)];
                EXPECT_FALSE(teachersThen.contains(*cell.teacherId))
                    << "a teacher in two classes at day " << day << ", period " << period;
                teachersThen.insert(*cell.teacherId);
            }
        }
        // Sums the class's assigned periods per pair, so placed must match exactly. For 7A,
        // (Maths, Ann) must appear 4 times.
        std::map<std::pair<QString, QString>, std::int64_t> wanted;
        for (const auto &[subjectId, slots] : schoolClass->subjectAssignments)
            for (const SubjectTeacherSlot &slot : slots)
                wanted[{subjectId, slot.teacherId}] += slot.periods;
        EXPECT_EQ(placed, wanted) << qPrintable(schoolClass->name);
    }

    // The store holds what was typed, with the generated week.
    const QList<TimetableSlot> stored = storedSlots();
    ASSERT_EQ(stored.size(), 1);
    const TimetableSlot &slot = stored.first();
    EXPECT_EQ(slot.name, QStringLiteral("Hill School"));
    EXPECT_EQ(slot.school.name, QStringLiteral("Hill School"));
    EXPECT_EQ(slot.school.timetableName, QStringLiteral("Autumn"));
    EXPECT_EQ(slot.school.numberOfDays, 5);
    EXPECT_EQ(slot.school.periodsPerDay, 6);
    QStringList subjectNames;
    for (const Subject &subject : slot.subjects)
        subjectNames << subject.name;
    EXPECT_EQ(subjectNames, (QStringList{"Maths", "English", "Science"}));
    ASSERT_EQ(slot.teachers.size(), 2);
    // Ids are read back by position, in the order the subjects and teachers were added, which the
    // name checks establish.
    const QString maths = slot.subjects.at(0).id;
    const QString english = slot.subjects.at(1).id;
    const QString science = slot.subjects.at(2).id;
    const QString ann = slot.teachers.at(0).id;
    const QString bo = slot.teachers.at(1).id;
    EXPECT_EQ(slot.teachers.at(0).name, QStringLiteral("Ann"));
    EXPECT_EQ(slot.teachers.at(0).subjectIds, (QStringList{maths, english}));
    EXPECT_EQ(slot.teachers.at(0).subjectCapacities,
              (OrderedMap<std::int64_t>{{maths, 10}, {english, 5}}));
    // A teacher's subject ids keep the order of ticking: Bo ticked Science before English.
    EXPECT_EQ(slot.teachers.at(1).subjectIds, (QStringList{science, english}));
    EXPECT_EQ(slot.teachers.at(1).subjectCapacities, (OrderedMap<std::int64_t>{{science, 8}}));
    ASSERT_EQ(slot.classes.size(), 2);
    EXPECT_EQ(slot.classes.at(0).name, QStringLiteral("7A"));
    EXPECT_EQ(slot.classes.at(0).subjectAssignments,
              (SubjectAssignments{{maths, {{ann, 4}}}, {english, {{ann, 3}}}, {science, {{bo, 3}}}}));
    EXPECT_EQ(slot.classes.at(1).subjectAssignments,
              (SubjectAssignments{{maths, {{ann, 4}}}, {english, {{bo, 2}}}, {science, {{bo, 4}}}}));
    EXPECT_EQ(slot.timetables, timetables);
}

} // namespace
