#pragma once

#include <timetable_slot.h>

#include <QColor>
#include <QWidget>

class QToolButton;

// One saved timetable in the settings' list: its initial, name, size and last update, an
// "Active" mark on the slot being edited, a warning once it is a year old, and buttons to view,
// print and delete it. A click anywhere else on the row, or Return and Space while it has the
// focus, activates the tile. The tile shows the slot as it was given; the card decides what
// each signal does.
class SettingsSlotTile : public QWidget
{
    Q_OBJECT

public:
    // keptOffCloud: the slot's current version is too large for the cloud and is on this
    // computer only.
    SettingsSlotTile(TimetableSlot slot, bool active, bool keptOffCloud = false, QWidget *parent = nullptr);

    const TimetableSlot &slot() const { return _slot; }
    bool isActive() const { return _active; }
    QColor fillColor() const;
    QColor borderColor() const;

    // Day and month without leading zeros, the year, two blanks, and the hour and minute as
    // two digits each, from the moment's own calendar fields: 5/3/2025  09:07.
    static QString dateText(const QDateTime &moment);

Q_SIGNALS:
    void activated();
    void viewRequested();
    void printRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *_addAction(char16_t glyph, QRgb colour, const QString &toolTip, const char *name);

    TimetableSlot _slot;
    bool _active;
    bool _pressed = false;
};
