#pragma once

// Registers the pictures compiled into the window library (icons, flags). A static library's
// resources are not registered by themselves; every routine that loads one calls this first.
void InitUiResources();
