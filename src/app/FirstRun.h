#pragma once

// Settings matters of the main window's creation: drops the saved bar layout when "RegVer" is below 3,
// and writes the first-run values once per store (when "Verification" is not "A1").
void ApplyRegVer();
void WriteFirstRunValues();
