#pragma once

#include <QColor>
#include <QWidget>

class LinearProgress;
class QLabel;

// A small tinted box that measures something against a limit: an icon and the main figure at
// the start, what is left (or how far over it is) at the end, and, if asked for, a thin bar
// under them. The owner sets texts and colours; the box only shows them.
class CapacityBar : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor border; // none when invalid
        QColor main; // the icon and the main text
        QColor trailing;
    };

    CapacityBar(char16_t glyph, bool withProgress, QWidget *parent = nullptr);

    void setTexts(const QString &main, const QString &trailing);
    void setLook(const Look &look);
    // Only for a bar made with a progress line.
    void setProgress(double fraction, const QColor &bar);

    QString mainText() const;
    QString trailingText() const;
    const Look &look() const { return _look; }
    LinearProgress *progress() const { return _progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t _glyph;
    Look _look;
    QLabel *_icon = nullptr;
    QLabel *_main = nullptr;
    QLabel *_trailing = nullptr;
    LinearProgress *_progress = nullptr;
};
