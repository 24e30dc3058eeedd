#pragma once

#include <QString>
#include <QWidget>

// The message line of the sign-in form: a rounded box in small type, light red with a red
// border and dark red text for an error, light green with green and dark green for a success.
class AuthMessageBox : public QWidget
{
    Q_OBJECT

public:
    explicit AuthMessageBox(QWidget *parent = nullptr);

    QString text() const { return _text; }
    bool isError() const { return _error; }
    void setMessage(const QString &text, bool error);

    QColor fillColor() const;
    QColor borderColor() const;
    QColor textColor() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect _textRect(const QRect &box) const;

    QString _text;
    bool _error = true;
};
