#pragma once

#include <QDir>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// For the programs that render screens to PNG files to be looked at by eye.
namespace widget_shots {

// Lets the event loop run for a while, so that layouts, deferred builds and animations settle.
inline void settle(int ms = 150)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Saves what the widget shows as dir/name.png and says so on standard output under tag.
inline bool save(QWidget *widget, const QDir &dir, const QString &name, const char *tag)
{
    settle();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const bool ok = widget->grab().save(path);
    std::printf("[%s] %s %s\n", tag, ok ? "saved" : "could not save", qUtf8Printable(path));
    return ok;
}

} // namespace widget_shots
