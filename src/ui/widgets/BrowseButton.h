#pragma once

class QAction;
class QLineEdit;

// The browse button of a path field, drawn inside the field at its end. It belongs to the field: it
// is no tab stop of its own (Tab goes from the path straight on to the next field), and Ctrl+O
// presses it from anywhere in the dialog. Connect to the action's triggered signal.
QAction* AddBrowseButton(QLineEdit* field);
// Its tooltip in the loaded language, with the shortcut.
void TranslateBrowseButton(QAction* button);
