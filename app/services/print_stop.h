#pragma once

#include <functional>

// Asked now and then by the long steps of building a print (laying out its rows, painting a
// page), from whichever thread does the work: true ends the work early, its result unused.
using PrintStop = std::function<bool()>;

// Thrown out of laying out a print that was told to stop.
struct PrintStopped
{
};
