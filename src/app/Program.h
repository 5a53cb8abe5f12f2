#pragma once

#include "ui/Win32.h"

// Start-up, the run loop and shutdown in their fixed order. Returns the exit code.
int RunProgram(HINSTANCE instance, int showCommand);
