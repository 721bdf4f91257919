#pragma once

// The frame that the installer's two windows share.

class QBoxLayout;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace updates {

/// The "×" in the card's corner.
QPushButton* makeCloseButton();
/// A centred picture above a centred heading.
QWidget* makeHeader(const QString& pictureName, const QString& file, int side, QLabel* heading);
/// Makes the window a white card with the close button and the content, and gives its layout for what goes below.
QBoxLayout* setInstallerCard(QWidget* window, const QString& cardName, int height, QPushButton* closeButton,
                             QBoxLayout* content);

} // namespace updates
