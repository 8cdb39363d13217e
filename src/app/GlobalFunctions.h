#pragma once

// The shared routines of the application core in one include.
#include "app/CodePage.h"
#include "app/FirstRun.h"
#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "app/TextFormat.h"
#include "app/WaitSeam.h"
