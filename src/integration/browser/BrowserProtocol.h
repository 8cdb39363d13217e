#pragma once

#include <QJsonObject>
#include <QString>

// The fixed parts of the browser protocol: error codes and texts as the extension knows them, and the
// form of an error answer.
namespace BrowserProtocol {

// The protocol level we serve; the extension compares it to decide which requests it may send.
extern const char* const kVersion;
// Largest message a client may send, in bytes.
constexpr int kMaxMessageBytes = 1024 * 1024;

enum Error
{
    DatabaseNotOpened = 1,
    ClientPublicKeyNotReceived = 3,
    CannotDecryptMessage = 4,
    ActionCancelledOrDenied = 6,
    AssociationFailed = 8,
    KeyChangeFailed = 9,
    EncryptionKeyUnrecognized = 10,
    IncorrectAction = 12,
    EmptyMessageReceived = 13,
    NoUrlProvided = 14,
    NoLoginsFound = 15,
    NoGroupsFound = 16,
    CannotCreateNewGroup = 17,
    NoValidUuidProvided = 18,
    MessageTooLarge = 20,
};

// {"action": action, "errorCode": code, "error": text}: errors are never encrypted and carry nothing of
// the database.
QJsonObject ErrorAnswer(const QString& action, Error code);
QByteArray ErrorAnswerBytes(const QString& action, Error code);

} // namespace BrowserProtocol
