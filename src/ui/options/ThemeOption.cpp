/*
 * Fills, selects and stores the theme combo box. Each item carries its ThemeChoice as int data,
 * which all three functions look up.
 */
#include "ui/options/ThemeOption.h"

#include "app/Language.h"
#include "ui/theme/Theme.h"

#include <QComboBox>

void TranslateThemeBox(QComboBox* box)
{
    const QVariant selected = box->currentData();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(GetLangText(901), int(ThemeChoice::Light));
    box->addItem(GetLangText(902), int(ThemeChoice::Dark));
    box->addItem(GetLangText(903), int(ThemeChoice::FollowDesktop));
    // On the first fill there is no current data, so the stored choice is looked up. If no item
    // matches, index 2 selects the third item added.
    const int index = box->findData(selected.isValid() ? selected : QVariant(int(ReadThemeChoice())));
    box->setCurrentIndex(index >= 0 ? index : 2);
}

void SelectStoredTheme(QComboBox* box)
{
    const int index = box->findData(int(ReadThemeChoice()));
    if (index >= 0)
        box->setCurrentIndex(index);
}

void StoreSelectedTheme(const QComboBox* box)
{
    const QVariant data = box->currentData();
    if (!data.isValid())
        return;
    const auto choice = ThemeChoice(data.toInt());
    WriteThemeChoice(choice);
    ThemeManager::instance().apply(choice);
}
