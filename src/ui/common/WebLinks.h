#pragma once

#include <QString>
#include <QUrl>

// Addresses the program opens in the user's browser or mail program, and the manual beside it.

// A link typed by a user as a web address: http, https and ftp pass, a bare host gets "http://",
// every other scheme (file, javascript, a program's own scheme...) gives an invalid address.
QUrl WebAddressFromText(const QString& text);
// Opens a web address in the default browser; false (and nothing opened) for anything else. When no
// browser can be started, a message shows the address for the user to copy.
bool OpenWebAddress(const QString& text);

// The manual shipped beside the program (help/index.html); empty when it is missing.
QString HelpFilePath();
// Opens the manual; nothing happens when it is missing. Without a program to open it, a message names it.
void OpenHelpFile();

// "mailto:" to the support mailbox with the subject and body the support team expects.
QString FeedbackMailAddress();
// Opens the mail program; without one, a message shows the support address.
void SendFeedback();

QString HomePageAddress();
QString TechSupportAddress();
QString SocialPageAddress();
QString EngineProjectAddress();
