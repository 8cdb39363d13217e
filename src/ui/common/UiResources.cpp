/*
 * Registers the compiled-in resources once, on the first call; later calls do nothing.
 */
#include "ui/common/UiResources.h"

#include <QtGlobal>

static void registerUiResources()
{
    Q_INIT_RESOURCE(ui);
}

void InitUiResources()
{
    static const bool registered = (registerUiResources(), true);
    Q_UNUSED(registered);
}
