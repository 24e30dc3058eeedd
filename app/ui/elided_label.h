#pragma once

#include <QLabel>

class QFontMetrics;

// A one-line label for a user's text (a name, a title): it shows as much of the text as fits,
// cut with "…", and the whole text in its tooltip when it is cut. However long the text, it
// asks for no more than the room of the ellipsis, so it never widens what holds it; its size
// hint is still the whole text, which it takes where there is room.
//
// A text made of a name between fixed words ("Exceeds ", name, "'s capacity by 3 periods")
// is cut in the name, so that the words around it stay readable.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The whole text; text() is what is shown.
    QString fullText() const { return _before + _name + _after; }
    void setFullText(const QString &text);
    void setFullText(const QString &before, const QString &name, const QString &after);
    bool isElided() const { return text() != fullText(); }

    // before + name + after in at most width pixels: the name is cut first, then, when even
    // the fixed words do not fit, the whole.
    static QString elide(const QFontMetrics &metrics, const QString &before, const QString &name,
                         const QString &after, int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int _chromeWidth() const;
    void _elide();

    QString _before;
    QString _name;
    QString _after;
};
