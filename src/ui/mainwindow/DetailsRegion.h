#pragma once

#include <QStackedWidget>
#include <vector>

class DragValueLabel;
class ItemListModel;
class LinkLabel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TOneTimeCodePanel;

// The right-hand region of the main window: the details of the focused password entry, or of the
// focused credit card. Every value can be copied with its button or dragged into another program;
// both, and the Show buttons, decrypt the stored column at that moment, never the masked text.
class TDetailsRegion : public QStackedWidget
{
    Q_OBJECT
public:
    explicit TDetailsRegion(QWidget* parent = nullptr);

    // Entry panel.
    QWidget* pDetails = nullptr;
    QLabel* lTitle = nullptr;
    QLabel* img_ItemDetails = nullptr;
    LinkLabel* lURL = nullptr;
    QToolButton* bUsernameToClipboard = nullptr;
    DragValueLabel* lUsername = nullptr;
    QToolButton* bPasswordToClipboard = nullptr;
    DragValueLabel* lPassword = nullptr;
    QPushButton* bShowPassword = nullptr;
    TOneTimeCodePanel* pOneTimeCode = nullptr;
    LinkLabel* lHistory = nullptr;
    QLabel* lNotes = nullptr;
    QPlainTextEdit* memoComment = nullptr;
    // Shown below the notes while they are shown in part.
    QPushButton* bShowAllNotes = nullptr;

    // Card panel.
    QWidget* pDetailsCard = nullptr;
    QLabel* lCardName = nullptr;
    QLabel* img_ItemDetailsCard = nullptr;
    DragValueLabel* lCardNumber = nullptr;
    DragValueLabel* lPIN = nullptr;
    QPushButton* bShowPIN = nullptr;
    QPushButton* bShowSecurityCode = nullptr;
    DragValueLabel* lNameOnCard = nullptr;
    DragValueLabel* lSecurityCode = nullptr;
    DragValueLabel* lExpirationMonth = nullptr;
    DragValueLabel* lExpirationYear = nullptr;
    DragValueLabel* lAddress1 = nullptr;
    DragValueLabel* lAddress2 = nullptr;
    DragValueLabel* lCity = nullptr;
    DragValueLabel* lState = nullptr;
    DragValueLabel* lZip = nullptr;
    DragValueLabel* lCountry = nullptr;
    QToolButton* bCardNumberToClipboard = nullptr;
    QToolButton* bPINToClipboard = nullptr;
    QToolButton* bNameOnCardToClipboard = nullptr;
    QToolButton* bSecurityCodeToClipboard = nullptr;
    QToolButton* bExpirationMonthToClipboard = nullptr;
    QToolButton* bExpirationYearToClipboard = nullptr;
    QToolButton* bAddress1ToClipboard = nullptr;
    QToolButton* bAddress2ToClipboard = nullptr;
    QToolButton* bCityToClipboard = nullptr;
    QToolButton* bStateToClipboard = nullptr;
    QToolButton* bZipToClipboard = nullptr;
    QToolButton* bCountryToClipboard = nullptr;

    void showCardDetails(bool cards);
    bool showsCards() const;
    void TranslateForm();

    // ShowItemDetails: fills the entry panel from a row of the entry list, or the card panel from a
    // row of the card list; row -1 (or a closed list) shows the empty view's title.
    void ShowEntry(const ItemListModel* list, int row);
    void ShowCard(const ItemListModel* list, int row);
    // Lays out the whole notes of the shown entry (up to the notes limit).
    void bShowAllNotesClick();
    // Empties both panels and forgets the row: nothing decrypted stays on show (locking).
    void Clear();

    // The copy buttons and commands: the stored column of the shown row, decrypted, to the
    // clipboard. The user name and password copies show the one-time notice about dragging.
    void bUsernameToClipboardClick();
    void bPasswordToClipboardClick();
    void bShowPasswordClick();
    void bShowPINClick();
    void bShowSecurityCodeClick();
    void lURLClick();
    // Copy One-Time Code: false when the shown entry has no working code.
    bool CopyOneTimeCode();

Q_SIGNALS:
    // The history line was clicked: the entry with this key is to be opened at its history.
    void historyRequested(int key);

private:
    void showHistorySummary();
    struct Value
    {
        DragValueLabel* label;
        QToolButton* button;
        const char* column;        // the stored column read for copy, drag and Show
        QLabel* caption = nullptr; // cards: the label in front of the value
        int captionId = 0;
    };
    void copyValue(const char* column, int noticeText);
    QString storedValue(const char* column) const;
    void enableButtons();
    void buildEntryPanel();
    void buildCardPanel();
    void translateCardPanel();
    void showCardRows();

    std::vector<Value> m_entryValues;
    std::vector<Value> m_cardValues;
    const ItemListModel* m_entries = nullptr;
    int m_entryRow = -1;
    const ItemListModel* m_cards = nullptr;
    int m_cardRow = -1;
};
