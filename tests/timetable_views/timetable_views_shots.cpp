// Renders the four timetable views of a generated school of ten classes and fourteen teachers
// into PNG files in the folder given as the first argument (default /tmp), for looking at
// them by eye. With --window it opens the home screen of that school in a window instead, its
// timetable lists wired as in the app (printing only recorded), to be worked by hand. With
// --large it renders instead the full table of 60 classes in 33 days scrolled to its middle,
// and the teachers' timetables of a school of 600 teachers opened on the 301st.

#include "widget_shots.h"
#include "school_samples.h"
#include "views_fixture.h"

#include <all_timetables_screen.h>
#include <app_theme.h>
#include <full_timetable_screen.h>
#include <home_screen.h>
#include <navigation_stack.h>
#include <teacher_timetable_screen.h>
#include <timetable_routes.h>
#include <timetable_view_screen.h>

#include <account_provider.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <view_tab_bar.h>

#include <cstdio>

namespace {

// Every shot in this file is saved under the same fixed tag passed to widget_shots::save.
bool save(QWidget *widget, const QDir &dir, const QString &name)
{
    return widget_shots::save(widget, dir, name, "TimetableViewsShots");
}

// Ten classes of grades 7 to 11 over eight subjects, fourteen teachers.
void describeSchool(SchoolProvider &provider)
{
    // Each provider call is awaited before the next, so later calls see the subjects, teachers and
    // classes already added.
    QCoro::waitFor(
        provider.updateSchool(School{.name = QStringLiteral("Riverside Secondary School"),
                                     .numberOfDays = 5,
                                     .periodsPerDay = 7}));
    const QStringList subjects = {"Mathematics", "English Language", "Physics",   "Chemistry",
                                  "Biology",     "History",          "Geography", "Art & Design"};
    for (qsizetype i = 0; i < subjects.size(); ++i)
        QCoro::waitFor(provider.addSubject(subjects[i], 4, i));
    const QList<Subject> s = provider.subjects();
    const QStringList teachers = {
        "Amelia Okafor",           "Benedikt Lindqvist", "Chiara Haddad", "Dmitri Novak",
        "Esther Abernathy-Wright", "Farid Rahimi",       "Grace Mbeki",   "Hiroshi Tanaka",
        "Isabel Moreno",           "Jonas Weber",        "Kavya Iyer",    "Liam O'Connor",
        "Maya Rosenthal",          "Nikolai Petrov"};
    for (qsizetype i = 0; i < teachers.size(); ++i)
        QCoro::waitFor(provider.addTeacher(teachers[i], {s[i % s.size()].id}, {}));
    const QList<Teacher> t = provider.teachers();
    // Per class these add up to 28 periods a week, within the 35 slots of 5 days × 7 periods.
    const int periods[] = {6, 5, 3, 3, 3, 3, 3, 2};
    const QStringList classes = {"Grade 7A", "Grade 7B",  "Grade 8A",  "Grade 8B",  "Grade 9A",
                                 "Grade 9B", "Grade 10A", "Grade 10B", "Grade 11A", "Grade 11B"};
    for (qsizetype c = 0; c < classes.size(); ++c) {
        SubjectAssignments assignments;
        for (qsizetype k = 0; k < s.size(); ++k) {
            // Odd classes shift by eight teachers: for class 1, subject 0 goes to teacher 8, while
            // class 0 gives subject 7 to teacher 7.
            const qsizetype teacher = (k + (c % 2) * s.size()) % t.size();
            assignments.insert(s[k].id, {{t[teacher].id, periods[k]}});
        }
        QCoro::waitFor(provider.addClass(classes[c], assignments));
    }
    // The timetable is generated once, after every class and its assignments exist.
    QCoro::waitFor(provider.generateTimetable());
}

// The large schools' views; each is saved once it has settled.
bool saveLarge(const QDir &out, const std::shared_ptr<PrintRecord> &record)
{
    QTemporaryDir dir;
    auto store = std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json")));
    auto provider = SchoolProvider::create(store);
    TimetableSlot school = samples::largeSchool(60, 33, 10);
    for (int t = 2; t < 600; ++t)
        school.teachers.append(Teacher{.id = QStringLiteral("t-%1").arg(t),
                                       .name = QStringLiteral("Teacher %1").arg(t)});
    school.id = QStringLiteral("large");
    school.name = QStringLiteral("Large");
    school.createdAt = school.updatedAt = QDateTime::currentDateTime();
    // The slot list and the active slot id are written straight into the store and then loaded, so
    // the provider reads the large school as stored data.
    QCoro::waitFor(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({school})));
    QCoro::waitFor(store->setString(QStringLiteral("activeSlotId"), school.id));
    QCoro::waitFor(provider->loadData());

    bool ok = true;
    {
        FullTimetableScreen screen(provider, std::nullopt, recordingPrinting(record));
        screen.resize(1280, 720);
        screen.show();
        widget_shots::settle();
        auto *grid = screen.findChild<TimetableGrid *>();
        // Both bars are set to half of their maximum only after widget_shots::settle has run, so
        // the view is taken near the middle of the grid.
        for (QScrollBar *bar : {grid->horizontalScrollBar(), grid->verticalScrollBar()})
            bar->setValue(bar->maximum() / 2);
        // save() is called before the && ok, so each shot is still attempted after an earlier one
        // failed.
        ok = save(&screen, out, "view_full_large_middle") && ok;
    }
    {
        // With the 598 added teachers, index 300 is the 301st teacher.
        TeacherTimetableScreen screen(provider, provider->teachers().at(300).id,
                                      recordingPrinting(record));
        screen.resize(1280, 720);
        screen.show();
        ok = save(&screen, out, "view_teacher_600_on_300") && ok;
        // The page scrolled down and the week sideways: the days and periods stay in view.
        screen.findChild<QScrollArea *>()->verticalScrollBar()->setValue(240);
        QScrollBar *sideways = screen.findChild<TimetableGrid *>()->horizontalScrollBar();
        sideways->setValue(sideways->maximum() / 2);
        ok = save(&screen, out, "view_teacher_600_on_300_scrolled") && ok;
    }
    // The provider is disposed before the function returns; the screens were already destroyed at
    // the end of their blocks.
    provider->dispose();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));
    // An argument starting with '-' is taken as an option, not a folder, so running with only
    // --window or --large writes to /tmp.
    const QDir out(argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1])
                                                 : QStringLiteral("/tmp"));
    QTemporaryDir dir;
    auto record = std::make_shared<PrintRecord>();
    if (app.arguments().contains(QStringLiteral("--large")))
        return saveLarge(out, record) ? 0 : 1;

    auto provider = SchoolProvider::create(
        std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json"))),
        SchoolProviderSettings{.generationPause = std::chrono::milliseconds(0)});
    QCoro::waitFor(provider->loadData());
    describeSchool(*provider);
    // The account provider is built on a test cloud stack with a dead host, so account calls made
    // from the views reach no server.
    CloudTestStack cloud(CloudTestStack::deadHost());
    auto account =
        AccountProvider::create(cloud.auth(), FirebaseService(cloud.firestore()), cloud.store());

    if (app.arguments().contains(QStringLiteral("--window"))) {
        auto *home = new HomeScreen(provider);
        NavigationStack window(home);
        TimetableRoutes::attach(home, provider, account, recordingPrinting(record));
        window.resize(1280, 720);
        window.show();
        // The event loop runs until the window is closed; the providers are disposed after it,
        // then the window is destroyed at the end of the block.
        const int code = app.exec();
        account->dispose();
        provider->dispose();
        return code;
    }

    bool ok = true;
    const QSize size(1280, 720);
    {
        TimetableViewScreen screen(provider, account, provider->classes().first(),
                                   provider->timetables().first(), recordingPrinting(record));
        screen.resize(size);
        screen.show();
        ok = save(&screen, out, "view_class") && ok;
        // The same screen is narrowed to 760 pixels for a second shot of the narrow layout.
        screen.resize(760, 720);
        ok = save(&screen, out, "view_class_narrow") && ok;
    }
    {
        AllTimetablesScreen screen(provider);
        screen.resize(size);
        screen.show();
        // Opened on the third tab, so the shot shows a class other than the first.
        screen.findChild<ViewTabBar *>()->setCurrentIndex(2);
        ok = save(&screen, out, "view_all") && ok;
    }
    {
        FullTimetableScreen screen(provider, std::nullopt, recordingPrinting(record));
        screen.resize(size);
        screen.show();
        ok = save(&screen, out, "view_full") && ok;
    }
    {
        TeacherTimetableScreen screen(provider, provider->teachers().at(4).id,
                                      recordingPrinting(record));
        screen.resize(size);
        screen.show();
        ok = save(&screen, out, "view_teacher") && ok;
        // The teacher screen is taken again at 1400 pixels tall, to show more of the page in one
        // image.
        screen.resize(size.width(), 1400);
        ok = save(&screen, out, "view_teacher_tall") && ok;
    }
    account->dispose();
    provider->dispose();
    return ok ? 0 : 1;
}
