// The widget gallery: shows the shared look on a few pages, and with --screenshots DIR saves
// a picture of each state into DIR and quits.

#include "app_theme.h"
#include "confirmation_dialog.h"
#include "gallery_pages.h"
#include "navigation_stack.h"
#include "snack_bar.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>

namespace {

// Five passes, because events posted while one pass runs (layout, polish, repaint of a just-shown
// snack bar or dialog) are handled only in a later pass; the grab then shows the finished state.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Writes the widget's grab as name.png into dir, prints whether that worked, and returns the
// result.
bool save(QWidget *widget, const QDir &dir, const QString &name)
{
    settle();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const bool ok = widget->grab().save(path);
    std::printf("[Gallery] %s %s\n", ok ? "saved" : "could not save", qUtf8Printable(path));
    return ok;
}

// Each state is undone before the next is set up (snack bar dismissed, dialog rejected, page
// popped), so every picture shows one state. The result is 0 when every picture was written and 1
// otherwise, and it becomes the exit code.
int takeScreenshots(NavigationStack &stack, const QDir &dir)
{
    // Each later save is written as "save(...) && ok" so it runs even after an earlier failure,
    // which a leading ok would short-circuit.
    bool ok = save(&stack, dir, QStringLiteral("overview"));
    // The whole scrolling content, beyond what the window shows.
    if (auto *scroll = stack.currentPage()->findChild<QScrollArea *>())
        ok = save(scroll->widget(), dir, QStringLiteral("overview_full")) && ok;

    SnackBar::showMessage(&stack, QStringLiteral("Timetable generated successfully!"),
                          SnackBar::Kind::Success);
    ok = save(&stack, dir, QStringLiteral("snack_bar_success")) && ok;
    SnackBar::current(&stack)->dismiss();
    SnackBar::showMessage(&stack, QStringLiteral("Error: no class has subjects"),
                          SnackBar::Kind::Error);
    ok = save(&stack, dir, QStringLiteral("snack_bar_error")) && ok;
    SnackBar::current(&stack)->dismiss();

    auto *dialog = new ConfirmationDialog(
        QStringLiteral("Reset All Data"),
        QStringLiteral("This will delete all schools, teachers, subjects, and classes. Are you "
                       "sure?"),
        QStringLiteral("Reset"), &stack);
    dialog->open();
    ok = save(&stack, dir, QStringLiteral("confirmation_dialog")) && ok;
    dialog->reject();

    stack.push(gallery::buildAccentPage());
    ok = save(&stack, dir, QStringLiteral("accent_page")) && ok;
    // Popped so the navy page goes onto the overview and not onto the accent page; the last page
    // stays pushed because the program ends here.
    stack.pop();
    stack.push(gallery::buildNavyPage());
    ok = save(&stack, dir, QStringLiteral("navy_page")) && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption shots(QStringLiteral("screenshots"),
                                   QStringLiteral("Save screenshots into <dir> and quit."),
                                   QStringLiteral("dir"));
    parser.addOption(shots);
    parser.process(app);

    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));

    NavigationStack stack(gallery::buildOverviewPage());
    stack.setWindowTitle(QStringLiteral("Brevanto widget gallery"));
    stack.resize(1280, 720);
    stack.show();

    // With --screenshots, app.exec() never runs; settle's passes are the only event processing.
    if (parser.isSet(shots)) {
        const QDir dir(parser.value(shots));
        // An existing directory is used as it is; one that cannot be created ends with 1 before
        // any window is grabbed.
        if (!dir.exists() && !QDir().mkpath(dir.path()))
            return 1;
        return takeScreenshots(stack, dir);
    }
    return app.exec();
}
