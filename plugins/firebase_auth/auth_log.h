#pragma once

#include <QString>

// Writes one "[firebase_auth] ..." line to standard output. Only fixed texts and error codes
// go here: never an e-mail address, password, token, API key or URL.
void authLog(const QString &text);
