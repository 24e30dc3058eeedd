#pragma once

#include "contact_details.h"
#include "settings_card.h"

// Who made the app and how to reach them; the rows are text only.
class SettingsContactCard : public SettingsCard
{
    Q_OBJECT

public:
    explicit SettingsContactCard(const ContactDetails &contact, QWidget *parent = nullptr);

private:
    void _addRow(char16_t glyph, const QString &label, const QString &value, const char *name);
};

// The app's name, its version and what it is for.
class SettingsAboutCard : public SettingsCard
{
    Q_OBJECT

public:
    explicit SettingsAboutCard(QWidget *parent = nullptr);

    // Fixed here on purpose: not read from the build or the host program.
    static QString versionText() { return QStringLiteral("Version 1.0.0"); }
};
