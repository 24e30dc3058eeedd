/*
 * Checks the user manual screen through its object names: contents entries, section cards named
 * manualSection, and blocks that are direct children of a section named manual followed by a kind.
 * The fixture shows a 900 by 800 screen; helpers collect sections in order, the kinds of a
 * section's blocks and every non-empty label text below a widget. Tests compare the twelve
 * headings, each section's block sequence, selected block texts, layout when narrowed to 360
 * pixels, and, through a NavigationStack, that page keys scroll the manual as soon as it opens.
 */
#include <card.h>
#include <navigation_stack.h>
#include <style_sheet.h>
#include <user_manual_screen.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

class UserManualScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sets the style sheet only if none is set, so it never replaces one already in place.
        if (qApp->styleSheet().isEmpty())
            qApp->setStyleSheet(applicationStyleSheet());
        screen = std::make_unique<UserManualScreen>();
        screen->resize(900, 800);
        screen->show();
        // Waits until the screen is exposed, so layout and sizes are real before any check.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }

    QList<Card *> sections() const
    {
        // The tests rely on the returned order matching the order of the sections on screen.
        return screen->findChildren<Card *>(QStringLiteral("manualSection"));
    }

    // The block widgets of a section, in their order, by kind name without the prefix.
    static QStringList blockKinds(const Card *section)
    {
        QStringList kinds;
        // Direct children whose names start with manual, except the section heading, so nested
        // labels and the heading are not counted as blocks.
        const auto blocks = section->findChildren<QWidget *>(
            QRegularExpression(QStringLiteral("^manual(?!SectionHeading)")),
            Qt::FindDirectChildrenOnly);
        for (const QWidget *block : blocks)
            kinds << block->objectName().mid(6);
        return kinds;
    }

    static QStringList texts(const QWidget *widget)
    {
        QStringList found;
        // Searches the whole subtree and skips labels with empty text.
        for (const QLabel *label : widget->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                found << label->text();
        return found;
    }

    std::unique_ptr<UserManualScreen> screen;
};

// The twelve headings in order, used for both the contents and the section headings.
const QStringList headings = {
    QStringLiteral("1. Introduction"),
    QString::fromUtf8("2. Getting Started — Account"),
    QStringLiteral("3. School Setup"),
    QStringLiteral("4. Subjects"),
    QStringLiteral("5. Teachers"),
    QStringLiteral("6. Classes & Subject Assignments"),
    QStringLiteral("7. Generating the Timetable"),
    QStringLiteral("8. Viewing Timetables"),
    QStringLiteral("9. Saving Full Timetable Snapshots"),
    QStringLiteral("10. Printing & Exporting"),
    QStringLiteral("11. Backup & Restore"),
    QStringLiteral("12. Troubleshooting"),
};

} // namespace

TEST_F(UserManualScreenTest, ContentsAndSectionsListTheTwelveHeadingsInOrder)
{
    QStringList contents;
    for (const QLabel *entry :
         screen->findChildren<QLabel *>(QStringLiteral("manualContentsEntry")))
        contents << entry->text();
    EXPECT_EQ(contents, headings);

    QStringList sectionHeadings;
    for (const Card *section : sections()) {
        const auto *heading = section->findChild<QLabel *>(QStringLiteral("manualSectionHeading"));
        ASSERT_NE(heading, nullptr);
        sectionHeadings << heading->text();
    }
    EXPECT_EQ(sectionHeadings, headings);

    // The contents rows are text only: a click on one moves nothing.
    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("manualScroll"));
    const int before = scroll->verticalScrollBar()->value();
    const auto entries = screen->findChildren<QLabel *>(QStringLiteral("manualContentsEntry"));
    // Clicks the last contents entry; the scroll bar must not move.
    QTest::mouseClick(entries.at(11), Qt::LeftButton);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), before);
}

TEST_F(UserManualScreenTest, EachSectionHoldsItsBlockKindsInOrder)
{
    const QString p = QStringLiteral("Para"), s = QStringLiteral("SubTitle"),
                  b = QStringLiteral("BulletList"), n = QStringLiteral("NumberedList"),
                  w = QStringLiteral("Warning"), i = QStringLiteral("Info"),
                  f = QStringLiteral("FieldTable"), t = QStringLiteral("TroubleshootItem"),
                  g = QStringLiteral("Gap");
    // One list per section, in heading order, naming the kinds of its blocks from top to bottom.
    const QList<QStringList> expected = {
        {p, b},
        {s, n, g, s, n},
        {p, f, w},
        {p, s, n, g, s, b, i},
        {p, s, n, g, s, b},
        {p, s, n, g, s, n, i},
        {p, s, b, g, s, b, i},
        {s, p, b, g, s, p, b, g, s, p, b},
        {s, b, i},
        {s, b, g, s, b},
        {p, p, s, b, s, b, i},
        {t, t},
    };
    const QList<Card *> cards = sections();
    ASSERT_EQ(cards.size(), expected.size());
    for (qsizetype k = 0; k < cards.size(); ++k)
        EXPECT_EQ(blockKinds(cards.at(k)), expected.at(k)) << headings.at(k).toStdString();
}

TEST_F(UserManualScreenTest, BlocksShowTheirTextsWithMarkers)
{
    const QList<Card *> cards = sections();
    ASSERT_EQ(cards.size(), 12);

    // Looks only among the section's direct children and returns the first block of that kind.
    const auto block = [&](int section, const char *name) {
        return cards.at(section)->findChild<QWidget *>(QString::fromLatin1(name),
                                                       Qt::FindDirectChildrenOnly);
    };
    // Numbered items carry 1., 2., ... in their own column; bullets a dot.
    const QStringList account = texts(block(1, "manualNumberedList"));
    EXPECT_EQ(account.mid(0, 4),
              (QStringList{
                  QStringLiteral("1."),
                  QString::fromUtf8("Open the app — you will see the Sign In / Register screen."),
                  QStringLiteral("2."), QStringLiteral("Tap Register.")}));
    EXPECT_EQ(texts(block(0, "manualBulletList")).at(0), QStringLiteral("\u2022 "));

    // Ten labels in five rows, names at even positions and descriptions at odd ones, so position 2
    // is the second name and 3 its description.
    const QStringList fields = texts(block(2, "manualFieldTable"));
    EXPECT_EQ(fields.size(), 10);
    EXPECT_EQ(fields.at(2), QStringLiteral("Timetable Name"));
    EXPECT_EQ(fields.at(3),
              QStringLiteral("A label for this timetable set (e.g. \"Primary Grade 1-5\")."));
    EXPECT_EQ(texts(block(2, "manualWarning")),
              QStringList{QStringLiteral("Changing School Setup clears all existing timetables. "
                                         "Subjects, teachers, and classes are kept.")});
    EXPECT_EQ(texts(block(5, "manualNumberedList")).at(3),
              QStringLiteral("Enter the Class Name (e.g. \"Grade 5A\", \"10B\")."));

    // Saved timetables: more than five may come from the cloud, and all are kept.
    const QStringList limit = texts(block(8, "manualInfo"));
    ASSERT_FALSE(limit.isEmpty());
    EXPECT_TRUE(limit.join(QString()).contains(QStringLiteral("all of them are kept and none is deleted")))
        << limit.join(QLatin1Char('|')).toStdString();

    // The troubleshooting section holds exactly two question blocks, each with its question as the
    // first label.
    const auto questions = cards.at(11)->findChildren<QWidget *>(
        QStringLiteral("manualTroubleshootItem"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(texts(questions.at(0)).at(0),
              QStringLiteral("App closes when clicking Generate Timetable"));
    EXPECT_EQ(texts(questions.at(1)),
              (QStringList{QStringLiteral("\"No timetables generated yet\""),
                           QStringLiteral("Generate a timetable first from the Home screen.")}));
}

TEST_F(UserManualScreenTest, NarrowWindowWrapsTextAndKeepsTheFixedColumns)
{
    screen->resize(360, 700);
    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("manualScroll"));
    // The cards follow the narrower viewport over a few turns of the event loop.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (const Card *card : sections())
                if (card->width() > scroll->viewport()->width())
                    return false;
            return true;
        },
        5000));
    const int viewport = scroll->viewport()->width();
    for (const Card *card : sections())
        EXPECT_LE(card->width(), viewport) << card->objectName().toStdString();

    const auto *table = sections().at(2)->findChild<QWidget *>(QStringLiteral("manualFieldTable"));
    const QList<QLabel *> cells = table->findChildren<QLabel *>();
    // Every name has the same column width, however long the name, and the descriptions wrap.
    EXPECT_EQ(cells.at(0)->width(), cells.at(8)->width());
    // More than one and a half lines tall means the description wrapped.
    EXPECT_GT(cells.at(3)->height(), cells.at(3)->fontMetrics().height() * 3 / 2);

    const auto *list = sections().at(1)->findChild<QWidget *>(QStringLiteral("manualNumberedList"));
    const QList<QLabel *> items = list->findChildren<QLabel *>();
    // Positions 0 and 8 are number labels of the same width, and positions 1 and 9 are item texts
    // starting at the same x.
    EXPECT_EQ(items.at(0)->width(), items.at(8)->width());
    EXPECT_EQ(items.at(1)->x(), items.at(9)->x());
}

// Opened from a button as the sign-in screen opens it, the manual takes the page keys at once,
// before the user has moved the focus anywhere.
TEST(UserManualKeysTest, PageKeysScrollTheManualRightAfterItOpens)
{
    if (qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(applicationStyleSheet());
    auto *opener = new QWidget;
    auto *button = new QPushButton(QStringLiteral("User Manual"), opener);
    NavigationStack window(opener);
    // Each click pushes a new manual screen onto the stack, as the sign-in screen does.
    QObject::connect(button, &QPushButton::clicked, &window,
                     [&window] { window.push(new UserManualScreen); });
    window.resize(900, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The button has the focus, so the Space below clicks it and opens the manual.
    button->setFocus(Qt::TabFocusReason);

    // Keys go to the window, which hands them to whatever has the focus, as typing does.
    QWindow *typing = window.windowHandle();
    // Keys go to the native window so they reach whatever widget holds the focus, not a chosen
    // widget.
    QTest::keyClick(typing, Qt::Key_Space);
    ASSERT_NE(qobject_cast<UserManualScreen *>(window.currentPage()), nullptr);
    const QScrollBar *bar =
        window.currentPage()->findChild<QScrollArea *>(QStringLiteral("manualScroll"))
            ->verticalScrollBar();
    // Waits until layout gives the scroll area a range; the bar must still start at the top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000));
    ASSERT_EQ(bar->value(), 0);

    QTest::keyClick(typing, Qt::Key_PageDown);
    // One Page Down from the top moves exactly one page step; End then goes to the maximum and
    // Home back to zero.
    EXPECT_EQ(bar->value(), bar->pageStep());
    QTest::keyClick(typing, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(typing, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
}
