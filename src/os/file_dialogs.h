#pragma once

#include "os/replaceable.h"

#include <QStringList>

class QWidget;

namespace os {

struct FileDialog {
    enum class Kind { OpenFile, OpenFiles, ChooseFolder, Save };

    Kind kind = Kind::OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    /// The folder to start in, or the path to suggest.
    QString start;
    QString filter;
};

/// Shows the desktop's modal dialog, on the GUI thread. The result is empty when the user cancels.
extern Replaceable<QStringList(const FileDialog&)> runFileDialog;

/// runFileDialog, for the kinds that give one path.
QString choosePath(const FileDialog& dialog);

} // namespace os
