#include "ui/file_dialog.h"

#include <QFileSystemModel>

namespace rfid {

FileDialog::FileDialog(QWidget *parent) : QFileDialog(parent) {
  // Our dialogs are drawn by Qt itself, so the folder is listed by the dialog's own model.
  setOption(QFileDialog::DontUseNativeDialog);
  model_ = findChild<QFileSystemModel *>();
}

void FileDialog::setVisible(bool visible) {
  if (model_ != nullptr && visible && !isVisible() &&
      model_->testOption(QFileSystemModel::DontWatchForChanges)) {
    model_->setOption(QFileSystemModel::DontWatchForChanges, false);
    // The model lists a folder again, and watches it again, only once its root has moved away:
    // the folder may have changed while nobody watched it. The dialog takes no note of the
    // round trip (its "Back" list would gain two stops).
    const bool followed = QObject::disconnect(model_, SIGNAL(rootPathChanged(QString)), this,
                                              SLOT(_q_pathChanged(QString)));
    const QString folder = model_->rootPath();
    model_->setRootPath(QString());
    model_->setRootPath(folder);
    if (followed) {
      QObject::connect(model_, SIGNAL(rootPathChanged(QString)), this,
                       SLOT(_q_pathChanged(QString)));
    }
  }
  QFileDialog::setVisible(visible);
  if (model_ != nullptr && !visible) model_->setOption(QFileSystemModel::DontWatchForChanges, true);
}

QFileDialog *LazyFileDialog::get() {
  if (dialog_ == nullptr) {
    dialog_ = new FileDialog(parent_);
    dialog_->setObjectName(QString::fromLatin1(name_));
    setup_(*dialog_);
  }
  return dialog_;
}

}  // namespace rfid
