#pragma once

#include <QString>
#include <QWidget>

// What stands in for a part of the view that could not be built: a plain page with the error's
// text, as the toolkit shows a failed build, instead of a crash.
class ErrorPage : public QWidget
{
    Q_OBJECT

public:
    ErrorPage(const QString &errorText, const QString &objectName, QWidget *parent = nullptr);
};
