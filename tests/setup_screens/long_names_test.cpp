#include "setup_screen_fixture.h"

#include "class_dialog.h"
#include "class_dialog_parts.h"
#include "classes_screen.h"
#include "subjects_screen.h"
#include "teachers_screen.h"
#include "widget_checks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include <functional>

namespace {

// One word of 300 letters: nothing can wrap it.
QString longName(const QString &start)
{
    QString name = start;
    while (name.size() < 300)
        name += QStringLiteral("Montgomery");
    return name.left(300);
}

// A school whose subject, teacher and class each have a 300-letter name, shown in a window of
// 800 by 600.
class LongNamesTest : public SetupScreenFixture
{
public:
    const QString subjectName = longName(QStringLiteral("Subject"));
    const QString teacherName = longName(QStringLiteral("Teacher"));
    const QString className = longName(QStringLiteral("Class"));

    void SetUp() override
    {
        SetupScreenFixture::SetUp();
        stack->resize(800, 600);
        awaitTask(provider->updateSchool(School{.name = longName(QStringLiteral("School"))}));
        const QString subject = addSubject(subjectName, 3, 9);
        const QString teacher = addTeacher(teacherName, {subject}, {{subject, 2}});
        addClass(className, {{subject, {{teacher, 3}}}});
    }

    // Lets pending layouts and late-made rows happen.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The labels, buttons and drop-downs of root that show a text cut with "…" (a drop-down
    // says so with a tooltip): each must have the whole text, with one of the long names, in
    // its tooltip. count is how many show a cut text.
    QStringList cutWithoutTheWholeText(QWidget *root, int *count) const
    {
        QStringList wrong;
        const auto widgets = root->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!widget->isVisible())
                continue;
            bool cut = false;
            if (auto *label = qobject_cast<QLabel *>(widget))
                cut = label->text().contains(QChar(0x2026));
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                cut = button->text().contains(QChar(0x2026));
            else if (qobject_cast<QComboBox *>(widget))
                cut = !widget->toolTip().isEmpty();
            if (!cut)
                continue;
            ++*count;
            const QString tip = widget->toolTip();
            if (!tip.contains(subjectName) && !tip.contains(teacherName) &&
                !tip.contains(className))
                wrong << QString::fromStdString(widgetChecks::describe(widget));
        }
        return wrong;
    }
};

struct LongNameCase
{
    const char *name;
    // Opens a page and, where it says, a dialog on it; gives the name that page shows.
    std::function<void(LongNamesTest &)> open;
    bool dialog;
    const QString LongNamesTest::*shownName;
};

class LongNamePagesTest : public LongNamesTest, public ::testing::WithParamInterface<LongNameCase>
{
};

TEST_P(LongNamePagesTest, TheNameIsCutWithAnEllipsisAndNothingReachesPastTheWindow)
{
    const LongNameCase &c = GetParam();
    c.open(*this);
    settle();
    const QString &name = this->*c.shownName;

    ModalDialog *dialog = formDialog();
    ASSERT_EQ(dialog != nullptr, c.dialog);
    QWidget *page = stack->currentPage();
    EXPECT_EQ(widgetChecks::pastRightEdge(page, stack.get(), stack->rect())
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "");
    QWidget *shown = page;
    if (dialog) {
        // The surface's own rectangle, its shadow included.
        const QWidget *surface = dialog->findChild<QWidget *>(QStringLiteral("dialogSurface"));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(widgetChecks::pastRightEdge(dialog, dialog, surface->geometry())
                      .join(QStringLiteral(", "))
                      .toStdString(),
                  "");
        shown = dialog;
    }
    int cut = 0;
    EXPECT_EQ(cutWithoutTheWholeText(shown, &cut).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_GT(cut, 0) << "no text shows a long name cut";
    // The name that the page is about is among them.
    QStringList tips;
    for (QWidget *widget : shown->findChildren<QWidget *>())
        if (widget->isVisible())
            tips << widget->toolTip();
    EXPECT_TRUE(tips.join(QLatin1Char('\n')).contains(name));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LongNamePagesTest,
    ::testing::Values(
        LongNameCase{"SubjectsList", [](LongNamesTest &t) { t.open(new SubjectsScreen(t.provider)); },
                     false, &LongNamesTest::subjectName},
        LongNameCase{"TeachersList", [](LongNamesTest &t) { t.open(new TeachersScreen(t.provider)); },
                     false, &LongNamesTest::teacherName},
        LongNameCase{"ClassesList", [](LongNamesTest &t) { t.open(new ClassesScreen(t.provider)); },
                     false, &LongNamesTest::className},
        LongNameCase{"ClassDialog",
                     [](LongNamesTest &t) {
                         auto *page = t.open(new ClassesScreen(t.provider));
                         LongNamesTest::click(t.cards(page).value(0));
                     },
                     true, &LongNamesTest::teacherName},
        LongNameCase{"TeacherDialog",
                     [](LongNamesTest &t) {
                         auto *page = t.open(new TeachersScreen(t.provider));
                         LongNamesTest::click(t.cards(page).value(0));
                     },
                     true, &LongNamesTest::subjectName}),
    [](const ::testing::TestParamInfo<LongNameCase> &info) { return std::string(info.param.name); });

// In the class dialog the figures after a long name stay readable: the name is what is cut.
TEST_F(LongNamesTest, TheClassDialogCutsTheTeachersNameNotTheFigures)
{
    auto *page = open(new ClassesScreen(provider));
    click(cards(page).value(0));
    settle();
    auto *dialog = qobject_cast<_ClassDialog *>(formDialog());
    ASSERT_NE(dialog, nullptr);
    _SlotRow *row = dialog->findChild<_SlotRow *>();
    ASSERT_NE(row, nullptr);

    QLabel *note = row->findChild<QLabel *>(QStringLiteral("slotNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("\u26a0 Exceeds Teacher")));
    EXPECT_TRUE(note->text().endsWith(QStringLiteral("\u2026's capacity by 1 periods")))
        << note->text().toStdString();
    EXPECT_EQ(note->toolTip(),
              QStringLiteral("\u26a0 Exceeds %1's capacity by 1 periods").arg(teacherName));
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->width());

    EXPECT_EQ(row->teacherBox()->toolTip(), teacherName + QStringLiteral("  (-1 left)"));
}

} // namespace
