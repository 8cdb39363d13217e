#pragma once

class QComboBox;

// The Theme box of Options › General: Light, Dark, Follow the desktop.
// Captions in the current language; the selection is kept when they change.
void TranslateThemeBox(QComboBox* box);
// Selects the stored choice.
void SelectStoredTheme(QComboBox* box);
// Stores the selected choice and shows it at once in every open window.
void StoreSelectedTheme(const QComboBox* box);
