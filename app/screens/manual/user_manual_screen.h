#pragma once

#include <QWidget>

// The manual built into the app: a header, the contents and twelve sections of fixed text.
// It reads no state, so it looks the same before and after a sign-in.
class UserManualScreen : public QWidget
{
    Q_OBJECT

public:
    explicit UserManualScreen(QWidget *parent = nullptr);
};
