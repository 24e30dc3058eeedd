// Renders the home screen of an empty school and of a generated one into PNG files in the
// folder given as the first argument (default /tmp), for looking at the screen by eye.

#include "widget_shots.h"
#include "app_theme.h"
#include "home_screen.h"
#include "snack_bar.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget *widget, const QDir &dir, const QString &name)
{
    return widget_shots::save(widget, dir, name, "HomeScreenShots");
}

// A small school of four subjects, four teachers (one with nothing to teach) and three classes.
void describeSchool(SchoolProvider &provider)
{
    QCoro::waitFor(provider.updateSchool(School{.name = QStringLiteral("Greenfield Primary")}));
    const QStringList subjects = {QStringLiteral("Maths"), QStringLiteral("English"),
                                  QStringLiteral("Science"), QStringLiteral("Art")};
    for (qsizetype i = 0; i < subjects.size(); ++i)
        QCoro::waitFor(provider.addSubject(subjects[i], 4, i));
    const QList<Subject> s = provider.subjects();
    QCoro::waitFor(provider.addTeacher(QStringLiteral("Mrs. Okafor"), {s[0].id, s[2].id}, {}));
    QCoro::waitFor(provider.addTeacher(QStringLiteral("Mr. Lindqvist"), {s[1].id}, {}));
    QCoro::waitFor(provider.addTeacher(QStringLiteral("Ms. Haddad"), {s[3].id}, {}));
    QCoro::waitFor(provider.addTeacher(QStringLiteral("Mr. Novak"), {}, {}));
    const QList<Teacher> t = provider.teachers();
    for (const QString &name : {QStringLiteral("7A"), QStringLiteral("7B"), QStringLiteral("8A")}) {
        QCoro::waitFor(provider.addClass(name, {{s[0].id, {{t[0].id, 5}}},
                                                {s[1].id, {{t[1].id, 4}}},
                                                {s[2].id, {{t[0].id, 3}}},
                                                {s[3].id, {{t[2].id, 2}}}}));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp"));
    QTemporaryDir dir;

    auto provider = SchoolProvider::create(
        std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json"))));
    QCoro::waitFor(provider->loadData());
    auto screen = std::make_unique<HomeScreen>(provider);
    screen->resize(1280, 720);
    screen->show();
    bool ok = save(screen.get(), out, "home_empty");

    describeSchool(*provider);
    ok = save(screen.get(), out, "home_ready") && ok;
    auto generation = provider->generateTimetable();
    ok = save(screen.get(), out, "home_generating") && ok;
    QCoro::waitFor(std::move(generation));
    SnackBar::showMessage(screen.get(), QStringLiteral("Timetable generated successfully!"),
                          SnackBar::Kind::Success);
    ok = save(screen.get(), out, "home_generated") && ok;
    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("homeScroll"));
    if (scroll)
        ok = save(scroll->widget(), out, "home_generated_full") && ok;
    // In a window that sets the screen's size as the app's window does, without asking it.
    QWidget narrow;
    narrow.resize(400, 720);
    screen->setParent(&narrow);
    screen->setGeometry(0, 0, 400, 720);
    narrow.show();
    ok = save(&narrow, out, "home_generated_400") && ok;
    if (scroll)
        ok = save(scroll->widget(), out, "home_generated_400_full") && ok;
    screen->setParent(nullptr);
    screen.reset();
    provider->dispose();
    return ok ? 0 : 1;
}
