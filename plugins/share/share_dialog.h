#pragma once

#include <QDialog>
#include <QString>

// Asks how a file should be passed on: opened with another application or sent by e-mail.
class ShareDialog : public QDialog
{
public:
    enum Choice
    {
        Dismissed = 0,
        OpenWith = 2,
        Email = 3,
    };

    ShareDialog(const QString &fileName, QWidget *parent = nullptr);
};
