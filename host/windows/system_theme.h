#pragma once

#include <windows.h>

// Sets the window's title bar dark or light after the user's app theme ("AppsUseLightTheme").
// Leaves it as it is when the theme cannot be read.
void ApplySystemTheme(HWND window);
