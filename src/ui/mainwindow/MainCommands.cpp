/*
 * Builds the main window's actions and menus from one static table of commands, then gives them
 * language texts on demand. The constructor walks the table once: each row creates a QAction with
 * its fixed caption, shortcut, icon and checkability, stores it in the member the row points to,
 * and keeps the pair of row and action. TranslateForm, which needs a loaded language, walks those
 * pairs to set each text and hint through Caption and Hint; byName looks an action up by its
 * object name.
 */
#include "ui/mainwindow/MainCommands.h"

#include "app/Language.h"
#include "ui/common/AppLook.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

using C = TMainCommands;

// Built once on first use and never changed afterwards, so the row pointers kept in m_actions stay
// valid. Fields per row: member, object name, fixed caption, caption kind, text id, argument,
// shortcut, icon name, checkable.
const std::vector<TMainCommands::CommandInfo>& TMainCommands::Table()
{
    using K = CaptionKind;
    // miLockL and miLockPellora share text id 101 and the lock icon, but only miLockL has a
    // shortcut. The four export rows carry their format as the argument; only the text file row
    // has a text id.
    static const std::vector<CommandInfo> table{
        {&C::miNewL, "miNewL", "New", K::Text, 10, nullptr, QKeySequence(Qt::CTRL | Qt::Key_N), "new", false},
        {&C::miNewPellora, "miNewPellora", "New Password", K::Text, 27, nullptr, {}, "new-password", false},
        {&C::miNewCreditCard,
         "miNewCreditCard",
         "New Credit Card",
         K::Text,
         196,
         nullptr,
         {},
         "new-credit-card",
         false},
        {&C::miOpenL, "miOpenL", "Edit", K::Text, 11, nullptr, QKeySequence(Qt::CTRL | Qt::Key_O), "edit",
         false},
        {&C::miDeleteL, "miDeleteL", "Delete", K::Text, 12, nullptr, QKeySequence(Qt::Key_Delete), "delete",
         false},
        {&C::miPrintPreviewL,
         "miPrintPreviewL",
         "Print Preview",
         K::Text,
         539,
         nullptr,
         {},
         "print-preview",
         false},
        {&C::miInstantSearchL, "miInstantSearchL", "Instant Search", K::Text, 13, nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_E), "instant-search", false},
        {&C::miShowAllL, "miShowAllL", "Show All", K::Text, 14, nullptr, QKeySequence(Qt::Key_F2), "show-all",
         false},
        {&C::miFindAll, "miFindAll", "Find All", K::Text, 15, nullptr, {}, "find-all", false},
        {&C::miExpiredPasswords,
         "miExpiredPasswords",
         "Items with expired passwords",
         K::Text,
         16,
         nullptr,
         {},
         nullptr,
         false},
        {&C::miNotUniquePassword,
         "miNotUniquePassword",
         "Items without a unique password",
         K::Text,
         17,
         nullptr,
         {},
         nullptr,
         false},
        {&C::miQuickFilterL,
         "miQuickFilterL",
         "QuickFilter",
         K::Text,
         122,
         nullptr,
         {},
         "quick-filter",
         true},
        {&C::miGroupBy, "miGroupBy", "Group By", K::Text, 18, nullptr, {}, "group-by", false},
        {&C::miGroupByNone, "miGroupByNone", "(no grouping)", K::Text, 19, nullptr, {}, nullptr, false},
        {&C::miGroupByGroupName, "miGroupByGroupName", "Group", K::Text, 28, nullptr, {}, nullptr, false},
        {&C::miGroupByUserName, "miGroupByUserName", "User Name", K::Text, 26, nullptr, {}, nullptr, false},
        {&C::miGroupByNameOnCard,
         "miGroupByNameOnCard",
         "Name on Card",
         K::Text,
         221,
         nullptr,
         {},
         nullptr,
         false},
        {&C::miUnmaskPasswordsL,
         "miUnmaskPasswordsL",
         "Unmask Passwords",
         K::Text,
         20,
         nullptr,
         {},
         "unmask",
         true},
        {&C::miClearClipboardL, "miClearClipboardL", "Clear Clipboard", K::Text, 109, nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_D), "clear-clipboard", false},
        {&C::miLockL, "miLockL", "Lock Pellora", K::TextWithName, 101, nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_L), "lock", false},
        {&C::miCopyUsernametoClipboard, "miCopyUsernametoClipboard", "Copy Username to Clipboard", K::Text,
         132, nullptr, QKeySequence(Qt::CTRL | Qt::Key_U), "copy-username", false},
        {&C::miCopyPasswordtoClipboard, "miCopyPasswordtoClipboard", "Copy Password to Clipboard", K::Text,
         133, nullptr, QKeySequence(Qt::CTRL | Qt::Key_P), "copy-password", false},
        {&C::miCopyOneTimeCode, "miCopyOneTimeCode", "Copy One-Time Code", K::Text, 731, nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_T), "one-time-code", false},
        {&C::miNewDatabaseL,
         "miNewDatabaseL",
         "New Database",
         K::Text,
         40,
         nullptr,
         {},
         "new-database",
         false},
        {&C::miChangeDbPasswordL,
         "miChangeDbPasswordL",
         "Change Database Password",
         K::Text,
         110,
         nullptr,
         {},
         "change-password",
         false},
        {&C::miBackupDatabaseL,
         "miBackupDatabaseL",
         "Backup Database",
         K::Text,
         41,
         nullptr,
         {},
         "backup",
         false},
        {&C::miRestoreBackupL,
         "miRestoreBackupL",
         "Restore Backup",
         K::Text,
         42,
         nullptr,
         {},
         "restore",
         false},
        {&C::miExport, "miExport", "Export", K::Text, 43, nullptr, {}, "export", false},
        // The export items: a short caption, the long text as the hint.
        {&C::miHtml, "miHtml", "HTML", K::ExportItem, 0, "HTML", {}, nullptr, false},
        {&C::miXml, "miXml", "XML", K::ExportItem, 0, "XML", {}, nullptr, false},
        {&C::miExcel, "miExcel", "Excel", K::ExportItem, 0, "Excel", {}, nullptr, false},
        {&C::miTextfile, "miTextfile", "Text file", K::ExportItem, 369, "TXT", {}, nullptr, false},
        {&C::miImport, "miImport", "Import", K::Text, 420, nullptr, {}, "import", false},
        {&C::miPasswordHealth,
         "miPasswordHealth",
         "Password Health",
         K::Text,
         440,
         nullptr,
         {},
         "health",
         false},
        {&C::miOptionsL, "miOptionsL", "Options", K::Text, 46, nullptr, {}, "options", false},
        {&C::miExitL, "miExitL", "Exit Trelvani", K::TextWithName, 525, nullptr, {}, "exit", false},
        {&C::miAboutL, "miAboutL", "About", K::TextWithName, 526, nullptr,
         QKeySequence(Qt::CTRL | Qt::Key_F1), "about", false},
        {&C::miTouchMouseModeL,
         "miTouchMouseModeL",
         "Touch/Mouse Mode",
         K::Text,
         229,
         nullptr,
         {},
         "touch-mode",
         true},
        // The social page is the community page of the maker's site, and says so.
        {&C::dxBarLargeButton2,
         "dxBarLargeButton2",
         "Trelvani Community",
         K::TextWithName,
         237,
         nullptr,
         {},
         "social",
         false},
        {&C::dxBarLargeButton3,
         "dxBarLargeButton3",
         "Send Feedback",
         K::Text,
         540,
         nullptr,
         {},
         "feedback",
         false},
        {&C::miHelp, "miHelp", "Help", K::Text, 541, nullptr, QKeySequence(Qt::Key_F1), "help", false},
        {&C::miLockPellora,
         "miLockPellora",
         "Lock Pellora",
         K::TextWithName,
         101,
         nullptr,
         {},
         "lock",
         false},
        {&C::miRestoreWindow, "miRestoreWindow", "Restore Window", K::Text, 102, nullptr, {}, nullptr, false},
        {&C::miExit2, "miExit2", "Exit", K::Text, 45, nullptr, {}, nullptr, false},
    };
    return table;
}

// Text is the language text alone; TextWithName formats it with a fixed name; TextWithArg with the
// row's argument, a kind no row in the table uses; ExportItem takes the language text when the id
// is above 0, else the fixed caption, so the HTML row keeps "HTML".
QString TMainCommands::Caption(const CommandInfo& info)
{
    switch (info.kind) {
    case CaptionKind::Text:
        return GetLangText(info.textId);
    case CaptionKind::TextWithName:
        return GetLangTextFmt(info.textId, QStringLiteral("Trelvani"));
    case CaptionKind::TextWithArg:
        return GetLangTextFmt(info.textId, QString::fromUtf8(info.argument));
    case CaptionKind::ExportItem:
        return info.textId > 0 ? GetLangText(info.textId) : QString::fromUtf8(info.caption);
    }
    // Reached only for a value outside the enumeration; yields an empty caption.
    return {};
}

// The object is parented to the window, so it and its actions live as long as the window does.
TMainCommands::TMainCommands(QWidget* window) : QObject(window)
{
    for (const CommandInfo& info : Table()) {
        // The fixed caption serves until TranslateForm replaces it.
        auto* action = new QAction(QString::fromUtf8(info.caption), this);
        action->setObjectName(QString::fromUtf8(info.name));
        // Actions with a shortcut are added to the window, so their key works while the window is
        // active even where the action sits in no shown menu or toolbar.
        if (!info.shortcut.isEmpty()) {
            action->setShortcut(info.shortcut);
            window->addAction(action);
        }
        // No status tip: the status bar keeps the record count and the messages. The hints are language
        // texts, set when the window is translated: no language is loaded yet here.
        action->setToolTip(QString::fromUtf8(info.caption));
        if (info.icon)
            action->setIcon(CommandIcon(QString::fromUtf8(info.icon)));
        action->setCheckable(info.checkable);
        // Fills the member this row names, such as miNewL; the menus below read these members, so
        // they are built only after the loop.
        this->*info.member = action;
        // The pair serves TranslateForm and byName.
        m_actions.emplace_back(&info, action);
    }

    // The menus are parented to the window; popupNew offers the two kinds of new item.
    popupNew = new QMenu(window);
    popupNew->addAction(miNewPellora);
    popupNew->addAction(miNewCreditCard);

    FindAllMenu = new QMenu(window);
    FindAllMenu->addAction(miExpiredPasswords);
    FindAllMenu->addAction(miNotUniquePassword);
    miFindAll->setMenu(FindAllMenu);

    GroupByMenu = new QMenu(window);
    GroupByMenu->addAction(miGroupByNone);
    GroupByMenu->addSeparator();
    GroupByMenu->addAction(miGroupByGroupName);
    GroupByMenu->addAction(miGroupByUserName);
    GroupByMenu->addAction(miGroupByNameOnCard);
    miGroupBy->setMenu(GroupByMenu);

    ExportMenu = new QMenu(window);
    // Lets each format's hint from Hint show on hover, since menus hide tooltips by default.
    ExportMenu->setToolTipsVisible(true);
    // The menu order differs from the table's: the text file comes first.
    ExportMenu->addAction(miTextfile);
    ExportMenu->addAction(miXml);
    ExportMenu->addAction(miExcel);
    ExportMenu->addAction(miHtml);
    miExport->setMenu(ExportMenu);

    // Context menu of the lists: copy commands first, Edit last.
    popupView = new QMenu(window);
    popupView->addAction(miCopyUsernametoClipboard);
    popupView->addAction(miCopyPasswordtoClipboard);
    popupView->addAction(miCopyOneTimeCode);
    popupView->addSeparator();
    popupView->addAction(miNewL);
    popupView->addAction(miDeleteL);
    popupView->addSeparator();
    popupView->addAction(miExport);
    popupView->addSeparator();
    popupView->addAction(miFindAll);
    popupView->addAction(miShowAllL);
    popupView->addSeparator();
    popupView->addAction(miOpenL);

    // The quick filter panel is shown and its button down until the settings say otherwise.
    miQuickFilterL->setChecked(true);
    // Both start hidden; LockPellora shows miRestoreWindow and hides miLockPellora when the
    // database is locked.
    miLockPellora->setVisible(false);
    miRestoreWindow->setVisible(false);
}

// Export items hint with text 44 formatted with their format, such as "TXT". Commands without a
// shortcut use the caption alone; the others append the shortcut as the platform writes it, such
// as " (Ctrl+N)" on Windows.
QString TMainCommands::Hint(const CommandInfo& info, const QString& caption)
{
    if (info.kind == CaptionKind::ExportItem)
        return GetLangTextFmt(44, QString::fromUtf8(info.argument));
    if (info.shortcut.isEmpty())
        return caption;
    return QStringLiteral("%1 (%2)").arg(caption, info.shortcut.toString(QKeySequence::NativeText));
}

void TMainCommands::TranslateForm()
{
    // Covers every action the constructor made; calling it again after a language change refreshes
    // all texts.
    for (const auto& [info, action] : m_actions) {
        const QString caption = Caption(*info);
        // A single & would be taken as a mnemonic marker and vanish, so it is doubled and "A & B"
        // shows as written; the hint gets the caption unchanged.
        action->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setToolTip(Hint(*info, caption));
    }
}

// A linear search over all actions by object name, which is the table's name field; null when no
// action has that name.
QAction* TMainCommands::byName(const QString& name) const
{
    for (const auto& [info, action] : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}
