#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: name and version, the active translation, notices and the legal warning.
class TAbout_frm : public QDialog
{
    Q_OBJECT
public:
    explicit TAbout_frm(QWidget* parent = nullptr);

    QLabel* lbl_AppNameVer = nullptr;
    QLabel* lbl_Translation = nullptr;
    QLabel* lbl_Translator = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblUiNotice = nullptr;
    QLabel* lbl_warning[5] = {};
    QPushButton* cmd_OK = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

    // "Powered by ..." with the version of the database engine in use.
    static QString EngineNotice();

public Q_SLOTS:
    void cmd_OKClick();
    void Button2Click();
    void Button1Click();
    void Image3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Image3 = nullptr;
};
