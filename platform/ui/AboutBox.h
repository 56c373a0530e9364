#pragma once
// The about box of the server and the client: the program's title and version, a description,
// a link to the maker's web site and the system-information program. Shown modally.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace orvo::ui {

struct AboutInfo {
    QString caption;  // "关于 Veltracon ORVO Server" / "关于 Veltracon ORVO"
    QString title;    // the program's title
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString webSiteAddress;     // opened by the web link
    bool clientLayout = false;  // the client places the title and version labels a little lower
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const AboutInfo& info, QWidget* parent = nullptr);

    // "版本 " followed by major.minor.revision.
    static QString versionText(int major, int minor, int revision);

    // Starts the system-information program that the machine store names; when none can be
    // started, says so.
    void startSysInfo();
    // Reads one value of the machine store as text into keyVal; false (keyVal emptied) when the
    // key cannot be opened with read and write access or the value is not there.
    static bool getKeyValue(const QString& keyName, const QString& subKeyRef, QString& keyVal);

    void openWebLink();

    QLabel* titleLabel() const { return m_title; }
    QLabel* versionLabel() const { return m_version; }
    QLabel* webLink() const { return m_link; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* sysInfoButton() const { return m_sysInfo; }

private:
    AboutInfo m_info;
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_link = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_sysInfo = nullptr;
};

}  // namespace orvo::ui
