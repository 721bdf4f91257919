#pragma once

// Modal file dialogs that remember their folder. For the GUI thread; a cancelled one gives an empty result.

#include <QStringList>

class QWidget;

QString browseFolderDialog(QWidget* parent, bool forceDocuments = false);
QString browseFolderDialogFrom(QWidget* parent, const QString& startFolder);

/// The suggested name may be a whole path.
QString saveFileDialog(QWidget* parent, const QString& suggestedName, const QString& caption = {},
                       const QString& startFolder = {});

QStringList openFileDialog(QWidget* parent, bool multiple, const QString& filter = {}, const QString& caption = {});
