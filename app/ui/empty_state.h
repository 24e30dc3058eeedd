#pragma once

#include <QWidget>

class QLabel;

// What a list page shows while it has nothing to list: a large grey icon, a line saying so
// and a smaller hint under it, centred.
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    EmptyState(char16_t glyph, const QString &title, const QString &hint,
               QWidget *parent = nullptr);

    QString title() const;
    QString hint() const;

private:
    QLabel *_title = nullptr;
    QLabel *_hint = nullptr;
};
