#pragma once

class QComboBox;

// The Theme box of Options › General: Light, Dark, Follow the desktop.
// Captions in the current language; the selection is kept when they change.
void TranslateThemeBox(QComboBox* box);
// Selects the stored choice.
void SelectStoredTheme(QComboBox* box);
// Stores the selected choice.
void StoreSelectedTheme(const QComboBox* box);
