#pragma once

#include <QtGlobal>

// The build number of the running program (the fourth number of major.minor.release.build), taken
// at build time from the number of commits of the checkout or from the value given to the build.
quint16 BuildNumber();
