#pragma once

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class CAddImageButton;
class CContactInputWidget;
class CProblemOptionButton;
class CSubmitButton;
class CTextInputWidget;
class QLabel;
class QToolButton;

// The feedback form: one of six problem types, a text of up to 400
// characters, up to three screenshots and a contact. On submit each
// screenshot is uploaded to the cloud storage with an upload token of its
// own (the uploads run one after another off the GUI thread, in the order
// the screenshots were added), then one record goes to the app API. The form
// closes on the API's answer, whatever it is. What the user typed is sent as
// typed and never logged. GUI thread only.
class CFeedbackWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxImages = 3;

    explicit CFeedbackWidget(QWidget *parent = nullptr);
    ~CFeedbackWidget() override;

    int imageCount() const { return m_imagePaths.size(); }
    QStringList imagePaths() const { return m_imagePaths; }
    QList<CProblemOptionButton *> problemOptions() const { return m_options; }
    CTextInputWidget *textInput() const { return m_textInput; }
    CContactInputWidget *contactInput() const { return m_contactInput; }
    CSubmitButton *submitButton() const { return m_submitButton; }
    CAddImageButton *addImageButton() const { return m_addImageButton; }
    QLabel *countLabel() const { return m_countLabel; }
    bool isSubmitted() const { return m_submitted; }

    // The record as it would be posted now, with these upload keys.
    QJsonObject buildRecord(const QStringList &keys) const;
    void addImage(const QString &path);

    // Test seam: what the add-image button asks for a file (null: the file dialog).
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooserForTesting(FileChooser chooser);

signals:
    void signalClose();

public slots:
    void slotOnProblemInputTextChanged(int length);
    void slotOnAddImage();
    void slotOnSubmit();
    void slotOnGetQiniuyunImageToken2Reply(QJsonObject reply);
    void slotOnPostUserFeedbackInfoReply(QJsonObject reply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Upload
    {
        int index;
        QString token;
    };
    void layoutEnglishLabels();
    void post(const QStringList &keys);
    void startNextUpload();
    void onUploadDone(int index, const QString &key);

    QList<CProblemOptionButton *> m_options;
    QLabel *m_labels[6] = {}; // text, count, screenshot, screenshot hint, contact, contact hint
    QLabel *m_countLabel = nullptr;
    CTextInputWidget *m_textInput;
    CAddImageButton *m_addImageButton;
    CContactInputWidget *m_contactInput;
    CSubmitButton *m_submitButton;
    QToolButton *m_closeButton;

    QVector<QPixmap> m_images;
    QStringList m_imagePaths;
    QStringList m_keys;
    QList<Upload> m_pendingUploads;
    int m_uploadIndex = 0;   // the next screenshot that a token goes to
    int m_uploadsDone = 0;
    bool m_uploading = false;
    bool m_submitted = false;
    bool m_posted = false;
    bool m_tokenPopupShown = false;
};
