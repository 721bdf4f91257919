#pragma once

// The steps of the main process's start, in the order in which main() takes them.

/// Before the application object is made.
void prepareApplication();

void installTranslations();

/// Opens the log, and fixes the data paths of the current environment. `withQtMessages` sends Qt's own there too.
void startLogging(bool withQtMessages);

/// Loads the installation's settings meanwhile; whoever reads them first waits.
void openSettings();

/// The fonts, the scroll bars and the tool tips of all windows.
void applyLook();

/// Creates the business objects, which have to exist before the login that they are to hear of.
void platformStartup();
