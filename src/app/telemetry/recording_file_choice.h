#pragma once

// Asks the user for the file of a drive recording: Qt's file dialog in the documents folder, with
// a name of the date and time, then, for a file that exists, whether to replace it. Neither runs
// a loop of its own, so the frames go on while the user chooses.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace zendrov {

class RecordingFileChoice final : public QObject {
  public:
    /// `chosen` takes the path once the user has picked it (and agreed to replace the file).
    RecordingFileChoice(QWidget& window, QString documentsFolder,
                        std::function<void(const QString& path)> chosen);

    /// Opens the dialog, or brings it to the front when it is open already.
    void open();

  private:
    void askToReplace(const QString& path);

    QWidget& window_;
    QString documentsFolder_;
    std::function<void(const QString&)> chosen_;
    QPointer<QWidget> dialog_;
};

}  // namespace zendrov
