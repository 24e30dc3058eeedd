#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class LinearProgress;
class ElidedLabel;
class QLabel;

// The navy panel at the top of the home screen: the school's name, the active saved
// timetable and how many of the four set-up steps are done.
class HomeHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stepCount = 4;

    explicit HomeHeader(QWidget *parent = nullptr);

    // An empty name shows the welcome line; no slot name hides the slot line.
    void setSchoolName(const QString &name);
    void setSlotName(const std::optional<QString> &slotName);
    void setCompletedSteps(int completed);

    QString title() const;
    // Empty while the slot line is hidden.
    QString slotName() const;
    QString progressText() const;
    double progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedLabel *_title = nullptr;
    QWidget *_slotLine = nullptr;
    ElidedLabel *_slotName = nullptr;
    QLabel *_progressText = nullptr;
    LinearProgress *_progress = nullptr;
};
