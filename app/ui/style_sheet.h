#pragma once

#include <QString>

// The one application style sheet, built from the theme's named values. AppTheme applies it
// once to the whole application.
QString applicationStyleSheet();
