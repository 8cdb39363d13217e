#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Phone calls are handed to whatever program the desktop has for "tel:" links.

// "tel:" followed by the digits of the number (blanks, brackets, dashes and a leading "+" dropped);
// invalid when the number holds no digit.
QUrl PhoneCallAddress(const QString& number);
// True when the desktop names a program for "tel:" links.
bool HasPhoneCallHandler();
// Starts the call; false when nothing handles "tel:" links or the number holds no digit.
bool CallPhoneNumber(const QString& number);

// Tests decide whether a program handles "tel:" links; an empty function restores the desktop's answer.
void SetPhoneCallHandlerCheck(std::function<bool()> check);
