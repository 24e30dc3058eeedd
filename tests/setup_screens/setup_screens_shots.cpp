// Shows the home screen of a realistic school in a window with its set-up pages wired, for
// looking at the pages by eye. With a folder as the first argument it opens every page in
// turn, saves a PNG of each into the folder and quits; with a page name ("school",
// "subjects", "teachers", "classes") it opens that page and stays, to be worked by hand; a
// second argument "empty" leaves the school undescribed, "long" adds 300-letter names; a third
// one ("800x600") sizes the window.

#include "widget_shots.h"
#include "realistic_school.h"

#include "app_theme.h"
#include "home_screen.h"
#include "navigation_stack.h"
#include "setup_routes.h"

#include <key_value_store.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

bool save(QWidget *widget, const QDir &dir, const QString &name)
{
    return widget_shots::save(widget, dir, name, "SetupScreensShots");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));
    const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    auto provider = SchoolProvider::create(
        std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json"))));
    QCoro::waitFor(provider->loadData());
    const QString kind = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (kind != QStringLiteral("empty"))
        describeRealisticSchool(*provider);
    if (kind == QStringLiteral("long"))
        addLongNames(*provider);

    auto *home = new HomeScreen(provider);
    NavigationStack stack(home);
    SetupRoutes::attach(home, provider);
    // A third argument WxH sizes the window, as "800x600".
    const QStringList size =
        argc > 3 ? QString::fromLocal8Bit(argv[3]).split(QLatin1Char('x')) : QStringList();
    stack.resize(size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(1280, 720));
    stack.setWindowTitle(QStringLiteral("Brevanto"));
    stack.show();

    const std::pair<QString, void (HomeScreen::*)()> pages[] = {
        {QStringLiteral("school"), &HomeScreen::schoolSetupRequested},
        {QStringLiteral("subjects"), &HomeScreen::subjectsRequested},
        {QStringLiteral("teachers"), &HomeScreen::teachersRequested},
        {QStringLiteral("classes"), &HomeScreen::classesRequested},
    };
    const bool grabAll = argument.contains(QLatin1Char('/'));
    if (!grabAll) {
        for (const auto &[name, signal] : pages)
            if (name == argument)
                Q_EMIT(home->*signal)();
        return app.exec();
    }

    const QDir out(argument);
    bool ok = true;
    for (const auto &[name, signal] : pages) {
        Q_EMIT(home->*signal)();
        if (stack.depth() < 2)
            continue;
        ok = save(&stack, out, QStringLiteral("setup_") + name) && ok;
        stack.pop();
    }
    provider->dispose();
    return ok ? 0 : 1;
}
