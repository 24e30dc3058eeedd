#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// How one printed text looks. A pixel size of 0 and an invalid colour mean the body text of a
// white surface.
struct PrintedTextStyle
{
    int pixelSize = 0;
    bool bold = false;
    QColor color;

    QFont font() const;
    QColor penColor() const;
};

// A text of the printed pages, painted by itself so that the app's style sheet, which styles
// every label on screen, cannot change the paper. It wraps at its width like any label.
class PrintedText : public QWidget
{
public:
    PrintedText(QString text, PrintedTextStyle style, Qt::Alignment alignment = Qt::AlignLeft,
                QWidget *parent = nullptr);

    const QString &text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    PrintedTextStyle m_style;
    QFont m_font;
    Qt::Alignment m_alignment;
};
