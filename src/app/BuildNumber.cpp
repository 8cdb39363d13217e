#include "app/BuildNumber.h"

// Generated at every build; only this file depends on it, so a new commit recompiles this alone.
#include "trelvani_build_number.h"

quint16 BuildNumber()
{
    return TRELVANI_VERSION_BUILD;
}
