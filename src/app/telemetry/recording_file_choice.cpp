#include "app/telemetry/recording_file_choice.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <utility>

namespace zendrov {
namespace {

QString defaultRecordingName() {
    return QDateTime::currentDateTime().toString(
        QStringLiteral("'zendrov-fahrt-'yyyy-MM-dd-HH-mm-ss'.csv'"));
}

}  // namespace

RecordingFileChoice::RecordingFileChoice(QWidget& window, QString documentsFolder,
                                         std::function<void(const QString& path)> chosen)
    : window_(window), documentsFolder_(std::move(documentsFolder)), chosen_(std::move(chosen)) {}

void RecordingFileChoice::open() {
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    QString folder = documentsFolder_;
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    auto* dialog = new QFileDialog(&window_, QStringLiteral("Fahrt aufzeichnen"),
                                   QDir(folder).filePath(defaultRecordingName()),
                                   QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // Qt's own dialog (where the desktop offers none) speaks German too, in its main words.
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Speichern"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog's own question about an existing file runs a loop of its own, which would stop
    // the frames; this one asks without.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, &RecordingFileChoice::askToReplace);
    dialog_ = dialog;
    // Without a loop of its own: the frames go on while the user picks the file.
    dialog->open();
}

void RecordingFileChoice::askToReplace(const QString& path) {
    if (!QFileInfo::exists(path)) {
        chosen_(path);
        return;
    }
    auto* question = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Fahrt aufzeichnen"),
        QStringLiteral("„%1“ gibt es schon. Ersetzen?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No, &window_);
    question->button(QMessageBox::Yes)->setText(QStringLiteral("Ersetzen"));
    question->button(QMessageBox::No)->setText(QStringLiteral("Abbrechen"));
    question->setDefaultButton(QMessageBox::No);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, [this, path](int answer) {
        if (answer == QMessageBox::Yes) {
            chosen_(path);
        }
    });
    question->open();
}

}  // namespace zendrov
