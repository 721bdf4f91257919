#include "os/file_dialogs.h"

#include <QFileDialog>

namespace os {
namespace {

QStringList listOf(const QString& path) {
    return path.isEmpty() ? QStringList() : QStringList(path);
}

QStringList showDialog(const FileDialog& dialog) {
    const auto& [kind, parent, caption, start, filter] = dialog;
    // "*.*" means every file elsewhere, but here it would hide the names without a dot.
    const QString patterns = QString(filter).replace("*.*", "*");
    switch (kind) {
    case FileDialog::Kind::OpenFile:
        return listOf(QFileDialog::getOpenFileName(parent, caption, start, patterns));
    case FileDialog::Kind::OpenFiles:
        return QFileDialog::getOpenFileNames(parent, caption, start, patterns);
    case FileDialog::Kind::ChooseFolder:
        return listOf(QFileDialog::getExistingDirectory(parent, caption, start));
    case FileDialog::Kind::Save:
        return listOf(QFileDialog::getSaveFileName(parent, caption, start, patterns));
    }
    return {};
}

} // namespace

Replaceable<QStringList(const FileDialog&)> runFileDialog(showDialog);

QString choosePath(const FileDialog& dialog) {
    return runFileDialog(dialog).value(0);
}

} // namespace os
