/*
 * Turns protocol error codes into the error answers sent back to the extension. ErrorText maps
 * each code to its fixed English text. ErrorAnswer puts the action, the numeric code and that text
 * into one JSON object, and ErrorAnswerBytes serialises the object for the wire.
 */
#include "integration/browser/BrowserProtocol.h"

#include <QJsonDocument>

namespace BrowserProtocol {

const char* const kVersion = "2.7.0";

namespace {

// The texts the extension expects beside the codes; it shows its own translation of most of them.
QString ErrorText(Error code)
{
    switch (code) {
    case DatabaseNotOpened:
        return QStringLiteral("Database not opened");
    case ClientPublicKeyNotReceived:
        return QStringLiteral("Client public key not received");
    case CannotDecryptMessage:
        return QStringLiteral("Cannot decrypt message");
    case ActionCancelledOrDenied:
        return QStringLiteral("Action cancelled or denied");
    case AssociationFailed:
        return QStringLiteral("Association failed");
    case KeyChangeFailed:
        return QStringLiteral("Key change was not successful");
    case EncryptionKeyUnrecognized:
        return QStringLiteral("Encryption key is not recognized");
    case IncorrectAction:
        return QStringLiteral("Incorrect action");
    case EmptyMessageReceived:
        return QStringLiteral("Empty message received");
    case NoUrlProvided:
        return QStringLiteral("No URL provided");
    case NoLoginsFound:
        return QStringLiteral("No logins found");
    case NoGroupsFound:
        return QStringLiteral("No groups found");
    case CannotCreateNewGroup:
        return QStringLiteral("Cannot create new group");
    case NoValidUuidProvided:
        return QStringLiteral("No valid UUID provided");
    case MessageTooLarge:
        return QStringLiteral("Message too large");
    }
    // A value outside the enumerators gets an empty text, while its number still goes out in
    // "errorCode".
    return QString();
}

} // namespace

QJsonObject ErrorAnswer(const QString& action, Error code)
{
    QJsonObject answer;
    answer.insert(QStringLiteral("action"), action);
    // The code goes out as its number, for example MessageTooLarge as 20. The numbering has gaps
    // (2, 5, 7, 11, 19 have no enumerator), so the values cannot be derived by counting.
    answer.insert(QStringLiteral("errorCode"), int(code));
    answer.insert(QStringLiteral("error"), ErrorText(code));
    return answer;
}

QByteArray ErrorAnswerBytes(const QString& action, Error code)
{
    // Compact output has no spaces or line breaks, so each answer is a single line of JSON.
    return QJsonDocument(ErrorAnswer(action, code)).toJson(QJsonDocument::Compact);
}

} // namespace BrowserProtocol
