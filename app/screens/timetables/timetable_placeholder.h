#pragma once

#include <QString>

class QLabel;
class QWidget;

// The grey line that a timetable view shows in the middle of its body when it has nothing to
// show.
QLabel *makeTimetablePlaceholder(const QString &text, QWidget *parent);
