#pragma once

// Buttons that show only an icon are named for screen readers by their tooltip, which is already a
// language text and follows every change of language. A name given on purpose is kept.
void InstallIconButtonNames();
