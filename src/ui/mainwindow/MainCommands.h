#pragma once

#include <QKeySequence>
#include <QObject>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// How a command's caption comes from the language file.
enum class CaptionKind
{
    Text,         // text id
    TextWithName, // text id with "%s" replaced by "Trelvani"
    TextWithArg,  // text id with "%s" replaced by the argument
    ExportItem    // a short caption (text id, or the designed one when 0); hint: text 44 with the argument
};

// Every command of the main window: ribbon items, menus, the view menu and the tray menu. The names
// are those the handlers and the other windows know them by.
class TMainCommands : public QObject
{
    Q_OBJECT
public:
    struct CommandInfo
    {
        QAction* TMainCommands::*member;
        const char* name;
        const char* caption; // the designed caption
        CaptionKind kind;
        int textId;
        const char* argument;
        QKeySequence shortcut;
        const char* icon;
        bool checkable;
    };
    static const std::vector<CommandInfo>& Table();

    // Commands with a shortcut are added to the window so that their keys work anywhere in it.
    explicit TMainCommands(QWidget* window);

    // The caption a command shows in the loaded language.
    static QString Caption(const CommandInfo& info);
    // The tooltip: the caption with the shortcut, if any.
    static QString Hint(const CommandInfo& info, const QString& caption);
    void TranslateForm();
    QAction* byName(const QString& name) const;

    QAction* miNewL = nullptr;
    QAction* miNewPellora = nullptr;
    QAction* miNewCreditCard = nullptr;
    QAction* miOpenL = nullptr;
    QAction* miDeleteL = nullptr;
    QAction* miPrintPreviewL = nullptr;
    QAction* miInstantSearchL = nullptr;
    QAction* miShowAllL = nullptr;
    QAction* miFindAll = nullptr;
    QAction* miExpiredPasswords = nullptr;
    QAction* miNotUniquePassword = nullptr;
    QAction* miQuickFilterL = nullptr;
    QAction* miGroupBy = nullptr;
    QAction* miGroupByNone = nullptr;
    QAction* miGroupByGroupName = nullptr;
    QAction* miGroupByUserName = nullptr;
    QAction* miGroupByNameOnCard = nullptr;
    QAction* miUnmaskPasswordsL = nullptr;
    QAction* miClearClipboardL = nullptr;
    QAction* miLockL = nullptr;
    QAction* miCopyUsernametoClipboard = nullptr;
    QAction* miCopyPasswordtoClipboard = nullptr;
    QAction* miCopyOneTimeCode = nullptr;
    QAction* miNewDatabaseL = nullptr;
    QAction* miChangeDbPasswordL = nullptr;
    QAction* miBackupDatabaseL = nullptr;
    QAction* miRestoreBackupL = nullptr;
    QAction* miExport = nullptr;
    QAction* miHtml = nullptr;
    QAction* miXml = nullptr;
    QAction* miExcel = nullptr;
    QAction* miTextfile = nullptr;
    QAction* miImport = nullptr;
    QAction* miPasswordHealth = nullptr;
    QAction* miOptionsL = nullptr;
    QAction* miExitL = nullptr;
    QAction* miAboutL = nullptr;
    QAction* miTouchMouseModeL = nullptr;
    QAction* dxBarLargeButton2 = nullptr; // the social page
    QAction* dxBarLargeButton3 = nullptr; // Send Feedback
    QAction* miHelp = nullptr;            // the ribbon's help button
    // Tray menu.
    QAction* miLockPellora = nullptr;
    QAction* miRestoreWindow = nullptr;
    QAction* miExit2 = nullptr;

    QMenu* popupNew = nullptr;
    QMenu* FindAllMenu = nullptr;
    QMenu* GroupByMenu = nullptr;
    QMenu* ExportMenu = nullptr;
    QMenu* popupView = nullptr; // the pop-up menu of both lists

private:
    std::vector<std::pair<const CommandInfo*, QAction*>> m_actions;
};
