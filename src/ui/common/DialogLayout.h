#pragma once

#include <QList>
#include <QStringList>

class QAbstractButton;
class QWidget;

// Layout touches that depend on the language texts, applied after a dialog's captions were set.

// Gives the labels (or check boxes in front of a box) one width, so that the boxes behind them line
// up across group boxes.
void AlignLabelColumn(const QList<QWidget*>& labels);
// Makes a button wide enough for each of its captions, so that it keeps its size when the caption changes.
void FitButtonToTexts(QAbstractButton* button, const QStringList& texts);
