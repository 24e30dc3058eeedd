#pragma once

// The main window's title and place in logical units, the same on every platform's host program.
// Each host scales the place by the DPI of the screen at the origin.
namespace host {

inline constexpr char kMainWindowTitle[] = "brevanto";
inline constexpr wchar_t kMainWindowTitleWide[] = L"brevanto";

struct LogicalPlacement
{
    int x;
    int y;
    int width;
    int height;
};

inline constexpr LogicalPlacement kMainWindowPlacement{10, 10, 1280, 720};

// Logical units to device pixels at the given DPI, truncated toward zero (10 at 120 DPI gives 12),
// so that a window keeps the same physical size on every screen density.
constexpr int scaleToDpi(int logical, double dotsPerInch)
{
    return static_cast<int>(logical * (dotsPerInch / 96.0));
}

static_assert(scaleToDpi(10, 120) == 12);

} // namespace host
