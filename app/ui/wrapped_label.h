#pragma once

#include <QLabel>

class QTextLayout;

// A label of several lines for a text that holds a user's text (a question naming a subject):
// it breaks lines between words, and inside a word only where that word alone is wider than
// the line, so that one long unbroken name never asks for more width than it is given. The
// whole text is always shown; the label grows in height instead.
class WrappedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedLabel(const QString &text = {}, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of at most width pixels; returns the height they take.
    qreal _layOut(QTextLayout &layout, qreal width) const;
    QMargins _chrome() const;
};
